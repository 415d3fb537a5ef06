// Placeholder until this layer is written.
#include "search/line_input.h"
#include "flow/editor.h"

namespace pemzo {
void read_line(Editor&, std::string& b) {
  b.clear();
}
}  // namespace pemzo
