// Placeholder until this layer is written.
#include "editing/navigation.h"
#include "flow/editor.h"

namespace pemzo {
// These handlers have empty bodies: a call returns at once, leaves the Editor as it was and
// ignores the offset given to load_page.
void load_page(Editor&, file_offset) {}
void page_forward(Editor&) {}
void page_backward(Editor&) {}
void key_page_down(Editor&) {}
void key_page_up(Editor&) {}
void key_down(Editor&) {}
void key_up(Editor&) {}
void key_right(Editor&) {}
void key_left(Editor&) {}
void key_home(Editor&) {}
void key_end(Editor&) {}
void key_switch_area(Editor&) {}
void key_file_start(Editor&) {}
void key_file_end(Editor&) {}
}  // namespace pemzo
