// The cursor moves. The cursor marks one byte of the displayed page, either on one of its two
// hex digits or on its character (screen/cursor.h). Moves within the page change only the
// cursor; page turns reload the page and draw it.

#include "commands/navigation.h"

#include <algorithm>

#include "commands/editor.h"
#include "commands/page_display.h"
#include "screen/layout.h"

namespace pemzo {
namespace {

void clear_standing_message(Editor& e) {
  if (e.st.message.shown) clear_message(e);
}

// Turn to the page starting at `start`, keeping the cursor's row, column and area, on the high
// digit. Only Down can ask for a place past the end of a short last page (PgDn refuses that
// turn); the landing then stops on the file's last byte.
void page_turn(Editor& e, file_offset start) {
  const Cursor& c = e.st.cursor;
  land_cursor(e, cursor_moves::on(start + (c.offset - e.doc.page().start), c.area));
}

}  // namespace

void page_forward(Editor& e) {
  clear_standing_message(e);
  page_turn(e, page_of(e, e.st.cursor.offset + e.st.geometry.page_size));
}

void page_backward(Editor& e) {
  clear_standing_message(e);
  page_turn(e, page_of(e, std::max<file_offset>(e.st.cursor.offset - e.st.geometry.page_size, 0)));
}

// Refused whenever the same place on the next page would lie past the last byte.
void key_page_down(Editor& e) {
  if (e.st.last_offset - e.st.cursor.offset < e.st.geometry.page_size) return;
  page_forward(e);
}

void key_page_up(Editor& e) {
  if (shown_page_number(e) == 0) return;
  page_backward(e);
}

// On the page's last row Down turns a whole page, keeping row and column.
void key_down(Editor& e) {
  EditorState& s = e.st;
  const layout::PageGeometry& g = s.geometry;
  if (s.last_offset - s.cursor.offset < g.bytes_per_row) return;
  clear_standing_message(e);
  if (s.cursor.offset % g.page_size >= g.page_size - g.bytes_per_row) {
    page_forward(e);
  } else {
    s.cursor = cursor_moves::rows_on(s.cursor, 1, g);
  }
}

// On the page's first row Up turns a whole page back, keeping row and column.
void key_up(Editor& e) {
  EditorState& s = e.st;
  const layout::PageGeometry& g = s.geometry;
  if (s.cursor.offset - g.bytes_per_row < 0) return;
  clear_standing_message(e);
  if (s.cursor.offset % g.page_size < g.bytes_per_row) {
    key_page_up(e);
  } else {
    s.cursor = cursor_moves::rows_on(s.cursor, -1, g);
  }
}

void key_right(Editor& e) {
  e.st.cursor = cursor_moves::right(e.st.cursor, e.st.last_offset, e.st.geometry);
}

void key_left(Editor& e) {
  e.st.cursor = cursor_moves::left(e.st.cursor, e.st.last_offset, e.st.geometry);
}

void key_home(Editor& e) {
  e.st.cursor = cursor_moves::row_start(e.st.cursor, e.st.geometry);
}

void key_end(Editor& e) {
  e.st.cursor = cursor_moves::row_end(e.st.cursor, e.st.last_offset, e.st.geometry);
}

void key_switch_area(Editor& e) {
  e.st.cursor = cursor_moves::switch_area(e.st.cursor);
}

// Refused on the first page, even when the cursor is not at offset 0. The first page is never
// given up, even when the file is now empty.
void key_file_start(Editor& e) {
  if (shown_page_number(e) == 0) return;
  clear_standing_message(e);
  land_cursor(e, cursor_moves::on(0, e.st.cursor.area));
}

// To the first byte of the last page. The digit is kept as it was.
void key_file_end(Editor& e) {
  EditorState& s = e.st;
  follow_file_length(e);
  if (s.last_offset - s.cursor.offset <= s.geometry.page_size) return;
  clear_standing_message(e);
  land_cursor(e, cursor_moves::moved_to(s.cursor, page_of(e, s.last_offset)));
}

}  // namespace pemzo
