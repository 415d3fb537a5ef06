// The cursor model. The cursor marks one byte of the displayed page, either on one of its two
// hex digits (ascii_column 0) or on its character (ascii_column = the character area's first
// column + the byte's column in its row). Moves within the page change only the cursor state;
// page turns reload page_buffer and draw it.

#include "commands/navigation.h"

#include <algorithm>
#include <cstddef>

#include "commands/editor.h"
#include "commands/page_display.h"
#include "screen/layout.h"

namespace pemzo {
namespace {

constexpr file_offset bytes_per_row = layout::bytes_per_row;

bool in_char_area(const EditorState& s) {
  return s.ascii_column != 0;
}

// The offset a move may stop at when it would pass the file's end: the last byte, or 0 in an
// empty file, so that the cursor never becomes negative.
file_offset last_stop(const EditorState& s) {
  return std::max<file_offset>(s.last_offset, 0);
}

void clear_standing_message(Editor& e) {
  if (e.st.message_shown) clear_message(e);
}

// Turn to the page starting at `start`, keeping the cursor's row, column and area.
void page_turn(Editor& e, file_offset start) {
  EditorState& s = e.st;
  const bool chars = in_char_area(s);
  if (chars) s.ascii_column = e.view.columns.ascii_first();
  const file_offset place_in_page = s.cursor_offset - s.page_start;
  s.low_nibble = 0;
  s.cursor_offset = show_page(e, start) + place_in_page;
  // Only Down can get here with a place past the end of a short last page (PgDn refuses
  // that turn); the cursor then stops on the file's last byte.
  if (s.cursor_offset > s.last_offset) s.cursor_offset = std::max(last_stop(s), start);
  if (chars) s.ascii_column += static_cast<int>(s.cursor_offset % bytes_per_row);
}

}  // namespace

void page_forward(Editor& e) {
  clear_standing_message(e);
  page_turn(e, page_of(e, e.st.cursor_offset + e.st.page_size));
}

void page_backward(Editor& e) {
  clear_standing_message(e);
  page_turn(e, page_of(e, std::max<file_offset>(e.st.cursor_offset - e.st.page_size, 0)));
}

// Refused whenever the same place on the next page would lie past the last byte.
void key_page_down(Editor& e) {
  if (e.st.last_offset - e.st.cursor_offset < e.st.page_size) return;
  page_forward(e);
}

void key_page_up(Editor& e) {
  if (e.st.page_number == 0) return;
  page_backward(e);
}

// On the page's last row Down turns a whole page, keeping row and column.
void key_down(Editor& e) {
  EditorState& s = e.st;
  if (s.last_offset - s.cursor_offset < bytes_per_row) return;
  clear_standing_message(e);
  if (s.cursor_offset % s.page_size >= s.page_size - bytes_per_row) {
    page_forward(e);
  } else {
    s.cursor_offset += bytes_per_row;
  }
}

// On the page's first row Up turns a whole page back, keeping row and column.
void key_up(Editor& e) {
  EditorState& s = e.st;
  if (s.cursor_offset - bytes_per_row < 0) return;
  clear_standing_message(e);
  if (s.cursor_offset % s.page_size < bytes_per_row) {
    key_page_up(e);
  } else {
    s.cursor_offset -= bytes_per_row;
  }
}

void key_right(Editor& e) {
  EditorState& s = e.st;
  if (in_char_area(s)) {
    if (s.ascii_column - e.view.columns.ascii_first() >= 15) return;
    if (s.cursor_offset >= s.last_offset) return;
    ++s.ascii_column;
    ++s.cursor_offset;
    return;
  }
  if (s.low_nibble == 0) {
    s.low_nibble = 1;
    return;
  }
  const file_offset j = s.cursor_offset % bytes_per_row;
  if (j < 15 && s.cursor_offset + 1 <= s.last_offset) {
    s.low_nibble = 0;
    ++s.cursor_offset;
    return;
  }
  // The row's last byte or the file's last byte: on to the row's first character.
  s.cursor_offset -= j;
  s.ascii_column = e.view.columns.ascii_first();
  s.low_nibble = 0;
}

void key_left(Editor& e) {
  EditorState& s = e.st;
  if (in_char_area(s)) {
    if (s.ascii_column == e.view.columns.ascii_first()) {
      // Back to the low digit of the row's last byte, or of the file's last byte.
      s.cursor_offset = std::min(s.cursor_offset + 15, last_stop(s));
      s.ascii_column = 0;
      s.low_nibble = 1;
    } else {
      --s.ascii_column;
      --s.cursor_offset;
    }
    return;
  }
  if (s.low_nibble == 1) {
    s.low_nibble = 0;
  } else if (s.cursor_offset % bytes_per_row > 0) {
    s.low_nibble = 1;
    --s.cursor_offset;
  }
}

void key_home(Editor& e) {
  EditorState& s = e.st;
  s.low_nibble = 0;
  s.cursor_offset -= s.cursor_offset % bytes_per_row;
  if (in_char_area(s)) s.ascii_column = e.view.columns.ascii_first();
}

void key_end(Editor& e) {
  EditorState& s = e.st;
  s.low_nibble = 0;
  const file_offset row_start = s.cursor_offset - s.cursor_offset % bytes_per_row;
  s.cursor_offset = std::min(row_start + 15, std::max(last_stop(s), row_start));
  if (in_char_area(s)) {
    s.ascii_column =
        e.view.columns.ascii_first() + static_cast<int>(s.cursor_offset % bytes_per_row);
  }
}

void key_switch_area(Editor& e) {
  EditorState& s = e.st;
  if (in_char_area(s)) {
    s.ascii_column = 0;
  } else {
    s.ascii_column =
        e.view.columns.ascii_first() + static_cast<int>(s.cursor_offset % bytes_per_row);
  }
  s.low_nibble = 0;
}

// Refused on the first page, even when the cursor is not at offset 0.
void key_file_start(Editor& e) {
  EditorState& s = e.st;
  if (s.page_number == 0) return;
  s.low_nibble = 0;
  clear_standing_message(e);
  if (in_char_area(s)) s.ascii_column = e.view.columns.ascii_first();
  s.cursor_offset = 0;
  load_page(e, 0);  // the first page is never given up, even when the file is now empty
  draw_loaded_page(e, 0);
}

// To the first byte of the last page. low_nibble is kept as it was.
void key_file_end(Editor& e) {
  EditorState& s = e.st;
  follow_file_length(e);
  if (s.last_offset - s.cursor_offset <= s.page_size) return;
  clear_standing_message(e);
  if (in_char_area(s)) s.ascii_column = e.view.columns.ascii_first();
  s.cursor_offset = show_page(e, page_of(e, s.last_offset));
}

}  // namespace pemzo
