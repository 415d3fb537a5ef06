// The cursor moves. The cursor marks one byte of the displayed page, either on one of its two
// hex digits or on its character (screen/cursor.h). Moves within the page change only the
// cursor; page turns reload the page and draw it.

#include "commands/navigation.h"

#include <algorithm>
#include <cstddef>

#include "commands/editor.h"
#include "commands/page_display.h"
#include "screen/layout.h"

namespace pemzo {
namespace {

constexpr file_offset bytes_per_row = layout::bytes_per_row;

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
  const file_offset place_in_page = s.cursor.offset - e.doc.page().start;
  s.cursor.low_nibble = 0;
  s.cursor.offset = show_page(e, start) + place_in_page;
  // Only Down can get here with a place past the end of a short last page (PgDn refuses
  // that turn); the cursor then stops on the file's last byte.
  if (s.cursor.offset > s.last_offset) s.cursor.offset = std::max(last_stop(s), start);
}

}  // namespace

void page_forward(Editor& e) {
  clear_standing_message(e);
  page_turn(e, page_of(e, e.st.cursor.offset + e.st.page_size));
}

void page_backward(Editor& e) {
  clear_standing_message(e);
  page_turn(e, page_of(e, std::max<file_offset>(e.st.cursor.offset - e.st.page_size, 0)));
}

// Refused whenever the same place on the next page would lie past the last byte.
void key_page_down(Editor& e) {
  if (e.st.last_offset - e.st.cursor.offset < e.st.page_size) return;
  page_forward(e);
}

void key_page_up(Editor& e) {
  if (shown_page_number(e) == 0) return;
  page_backward(e);
}

// On the page's last row Down turns a whole page, keeping row and column.
void key_down(Editor& e) {
  EditorState& s = e.st;
  if (s.last_offset - s.cursor.offset < bytes_per_row) return;
  clear_standing_message(e);
  if (s.cursor.offset % s.page_size >= s.page_size - bytes_per_row) {
    page_forward(e);
  } else {
    s.cursor.offset += bytes_per_row;
  }
}

// On the page's first row Up turns a whole page back, keeping row and column.
void key_up(Editor& e) {
  EditorState& s = e.st;
  if (s.cursor.offset - bytes_per_row < 0) return;
  clear_standing_message(e);
  if (s.cursor.offset % s.page_size < bytes_per_row) {
    key_page_up(e);
  } else {
    s.cursor.offset -= bytes_per_row;
  }
}

void key_right(Editor& e) {
  EditorState& s = e.st;
  const int j = layout::place_in_row(s.cursor.offset);
  if (s.cursor.in_characters()) {
    if (j >= layout::last_place_in_row) return;
    if (s.cursor.offset >= s.last_offset) return;
    ++s.cursor.offset;
    return;
  }
  if (s.cursor.low_nibble == 0) {
    s.cursor.low_nibble = 1;
    return;
  }
  if (j < layout::last_place_in_row && s.cursor.offset + 1 <= s.last_offset) {
    s.cursor.low_nibble = 0;
    ++s.cursor.offset;
    return;
  }
  // The row's last byte or the file's last byte: on to the row's first character.
  s.cursor.offset -= j;
  s.cursor.area = CursorArea::characters;
  s.cursor.low_nibble = 0;
}

void key_left(Editor& e) {
  EditorState& s = e.st;
  if (s.cursor.in_characters()) {
    if (layout::place_in_row(s.cursor.offset) == 0) {
      // Back to the low digit of the row's last byte, or of the file's last byte.
      s.cursor.offset = std::min(s.cursor.offset + layout::last_place_in_row, last_stop(s));
      s.cursor.area = CursorArea::hex;
      s.cursor.low_nibble = 1;
    } else {
      --s.cursor.offset;
    }
    return;
  }
  if (s.cursor.low_nibble == 1) {
    s.cursor.low_nibble = 0;
  } else if (layout::place_in_row(s.cursor.offset) > 0) {
    s.cursor.low_nibble = 1;
    --s.cursor.offset;
  }
}

void key_home(Editor& e) {
  EditorState& s = e.st;
  s.cursor.low_nibble = 0;
  s.cursor.offset -= layout::place_in_row(s.cursor.offset);
}

void key_end(Editor& e) {
  EditorState& s = e.st;
  s.cursor.low_nibble = 0;
  const file_offset row_start = s.cursor.offset - layout::place_in_row(s.cursor.offset);
  s.cursor.offset =
      std::min(row_start + layout::last_place_in_row, std::max(last_stop(s), row_start));
}

void key_switch_area(Editor& e) {
  EditorState& s = e.st;
  s.cursor.area = s.cursor.in_characters() ? CursorArea::hex : CursorArea::characters;
  s.cursor.low_nibble = 0;
}

// Refused on the first page, even when the cursor is not at offset 0.
void key_file_start(Editor& e) {
  EditorState& s = e.st;
  if (shown_page_number(e) == 0) return;
  s.cursor.low_nibble = 0;
  clear_standing_message(e);
  s.cursor.offset = 0;
  load_page(e, 0);  // the first page is never given up, even when the file is now empty
  draw_loaded_page(e, 0);
}

// To the first byte of the last page. low_nibble is kept as it was.
void key_file_end(Editor& e) {
  EditorState& s = e.st;
  follow_file_length(e);
  if (s.last_offset - s.cursor.offset <= s.page_size) return;
  clear_standing_message(e);
  s.cursor.offset = show_page(e, page_of(e, s.last_offset));
}

}  // namespace pemzo
