#include "commands/page_display.h"

#include <algorithm>
#include <cstddef>

#include "commands/editor.h"
#include "screen/layout.h"
#include "screen/message_line.h"
#include "screen/page_view.h"

namespace pemzo {

file_offset page_of(const Editor& e, file_offset offset) {
  // page_size is a power of two.
  return offset & ~(e.st.page_size - 1);
}

file_offset load_page(Editor& e, file_offset start) {
  EditorState& s = e.st;
  const auto size = static_cast<std::size_t>(s.page_size);
  if (s.page_buffer.size() < size) s.page_buffer.resize(size, 0);
  const std::size_t got = e.doc.read(start, s.page_buffer.data(), size);
  s.bytes_in_page = static_cast<int>(std::min(got, size));
  // Another program may have shortened the file, here or past this page: it now ends where a
  // short read stops or where its length says, whichever is lower. A file that grew keeps the
  // length it was opened with.
  file_offset now_last = e.doc.length() - 1;
  if (s.bytes_in_page < s.page_size) now_last = std::min(now_last, start + s.bytes_in_page - 1);
  if (now_last < s.last_offset) {
    s.last_offset = std::max<file_offset>(now_last, -1);
    s.bytes_in_page =
        static_cast<int>(std::clamp<file_offset>(s.last_offset + 1 - start, 0, s.bytes_in_page));
    if (s.bytes_in_page == 0 && start > 0 && start > s.last_offset)
      return load_page(e, page_of(e, std::max<file_offset>(s.last_offset, 0)));
  }
  return start;
}

void draw_loaded_page(Editor& e, file_offset start) {
  EditorState& s = e.st;
  if (start == s.page_start) s.redraw_highlights = true;
  s.page_start = start;
  s.page_number = s.page_size > 0 ? start / s.page_size : 0;
  s.page_end = start + std::min(s.page_size, s.last_offset + 1 - start);  // no overflow at the end
  OtherBytes other;
  if (CompareState& c = e.compare; c.other.is_open()) {
    // The second file's bytes at the same offsets, one read, for the marks of the differences.
    c.page.resize(static_cast<std::size_t>(s.page_size));
    other.bytes = c.page.data();
    other.count = static_cast<int>(
        c.other.read_at(start, c.page.data(), static_cast<std::size_t>(s.bytes_in_page)));
  }
  draw_page(e.console, e.view, e.fields, s, e.doc, s.page_buffer.data(), s.bytes_in_page, other);
}

file_offset show_page(Editor& e, file_offset start) {
  const file_offset shown = load_page(e, start);
  draw_loaded_page(e, shown);
  return shown;
}

void redraw_displayed_page(Editor& e) {
  draw_loaded_page(e, page_of(e, e.st.cursor_offset));
}

file_offset on_loaded_page(const Editor& e, file_offset page, file_offset offset) {
  const file_offset last_here = page + std::max(e.st.bytes_in_page, 1) - 1;
  return std::clamp(offset, page, last_here);
}

void land_cursor_on(Editor& e, file_offset offset, CursorArea area, CursorDigit digit) {
  EditorState& s = e.st;
  const file_offset start = show_page(e, page_of(e, offset));
  s.cursor_offset = on_loaded_page(e, start, offset);
  if (digit == CursorDigit::high) s.low_nibble = 0;
  const bool characters =
      area == CursorArea::characters || (area == CursorArea::kept && s.ascii_column != 0);
  s.ascii_column = characters ? e.view.columns.ascii_first() +
                                    static_cast<int>(s.cursor_offset % layout::bytes_per_row)
                              : 0;
}

void show_message(Editor& e, int row, int column, std::uint8_t attribute, std::string_view text) {
  show_message(e.console, e.st.message_shown, row, column, attribute, text);
}

void clear_message(Editor& e) {
  clear_message(e.console, e.st.message_shown);
}

void repaint_screen(Editor& e) {
  if (e.ui != nullptr) e.ui->paint_anew();
}

void show_notice(Editor& e, std::string_view text) {
  const auto width = static_cast<std::size_t>(e.console.columns());
  show_message(e, 1, 0, attr::not_found, text.substr(0, std::min(text.size(), width)));
}

}  // namespace pemzo
