// Placeholder until this layer is written.
#include "screen/fields.h"
#include "flow/editor.h"

namespace pemzo {
void draw_name_field(Editor&) {}
void draw_size_field(Editor&) {}
void draw_offset_field(Editor&) {}
void draw_page_field(Editor&) {}
void draw_changes_field(Editor&) {}
void draw_header(Editor&) {}
void draw_footer(Editor&) {}
}  // namespace pemzo
