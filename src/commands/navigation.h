#pragma once
// The cursor model: page turns and the cursor keys.

namespace pemzo {

struct Editor;

void page_forward(Editor& e);
void page_backward(Editor& e);

void key_page_down(Editor& e);
void key_page_up(Editor& e);
void key_down(Editor& e);
void key_up(Editor& e);
void key_right(Editor& e);
void key_left(Editor& e);
void key_home(Editor& e);
void key_end(Editor& e);
void key_switch_area(Editor& e);  // F4
void key_file_start(Editor& e);   // Ctrl+Home, Ctrl+PgUp
void key_file_end(Editor& e);     // Ctrl+End, Ctrl+PgDn

}  // namespace pemzo
