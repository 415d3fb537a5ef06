// Placeholder until this layer is written.
#include "search/search.h"
#include "flow/editor.h"

namespace pemzo {
void search_text(Editor&) {}
void search_hex(Editor&) {}
void repeat_search_text(Editor&) {}
void repeat_search_hex(Editor&) {}
}  // namespace pemzo
