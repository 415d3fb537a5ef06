#pragma once
// The cursor model: page loads, page turns and the cursor keys.

#include "screen/editor_state.h"

namespace pemzo {

struct Editor;

// Fill page_buffer and bytes_in_page from the file at `start` (one read) with the journal laid
// over it. Draws nothing, moves nothing, leaves page_end alone. A read that ends before
// last_offset, or a length below it, means another program has shortened the file:
// last_offset comes down to the new end, and a page that is gone entirely gives way to the new
// last page. Returns the start of the page actually loaded.
file_offset load_page(Editor& e, file_offset start);
// The offset nearest to `offset` on the loaded page that still holds a byte (the page's start
// when it holds none).
file_offset on_loaded_page(const Editor& e, file_offset page, file_offset offset);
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
