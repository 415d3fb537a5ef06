// Placeholder until this layer is written.
#include "screen/page_view.h"
#include "flow/editor.h"

namespace pemzo {
void draw_page(Editor&, const std::uint8_t*, int, file_offset) {}
void draw_highlights(Editor&, file_offset) {}
void bios_write_row(Editor&, int, std::string_view) {}
std::uint8_t page_glyph(std::uint8_t b, bool) {
  return b;
}
}  // namespace pemzo
