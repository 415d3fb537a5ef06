// Placeholder until this layer is written.
#include "search/go_to_page.h"
#include "flow/editor.h"

namespace pemzo {
void go_to_page(Editor&) {}
}  // namespace pemzo
