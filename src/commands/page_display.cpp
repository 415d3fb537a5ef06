#include "commands/page_display.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "commands/bookmarks.h"
#include "commands/editor.h"
#include "screen/layout.h"
#include "screen/message_line.h"
#include "screen/own_text.h"
#include "screen/page_view.h"

namespace pemzo {

file_offset shown_page_number(const Editor& e) {
  return e.st.page_number_of(e.doc.page().start);
}

file_offset page_of(const Editor& e, file_offset offset) {
  return e.st.geometry.page_start_of(std::max<file_offset>(offset, 0));
}

file_offset load_page(Editor& e, file_offset start) {
  EditorState& s = e.st;
  const int got = e.doc.load_page(start, static_cast<std::size_t>(s.geometry.page_size));
  // Another program may have changed the file's length: it now ends where a short read stops
  // or where its length says, whichever is lower.
  file_offset now_last = e.doc.length() - 1;
  if (got < s.geometry.page_size) now_last = std::min(now_last, start + got - 1);
  if (now_last > s.last_offset) {
    s.last_offset = now_last;  // grown: the last page and the Size field follow
  } else if (now_last < s.last_offset) {
    s.last_offset = std::max<file_offset>(now_last, -1);
    e.doc.keep_page_bytes(
        static_cast<int>(std::clamp<file_offset>(s.last_offset + 1 - start, 0, got)));
    if (e.doc.page().bytes_in_page == 0 && start > 0 && start > s.last_offset)
      return load_page(e, page_of(e, std::max<file_offset>(s.last_offset, 0)));
  }
  return start;
}

namespace {

// A file that has grown past what the row offsets' digits or the title row's columns were set
// for at the start: both are set again for its length and the screen is drawn anew (this page
// and the status fields; the message line is cleared).
void lay_out_again_if_outgrown(Editor& e) {
  const EditorState& s = e.st;
  layout::DataColumns columns = e.view.columns;
  columns.offset_digits = std::max(
      columns.offset_digits, layout::offset_digits_for(std::max<file_offset>(s.last_offset, 0)));
  const TitleRow title = title_row_for(s.last_offset, columns);
  if (columns.offset_digits == e.view.columns.offset_digits &&
      title.size_column >= e.fields.title.size_column &&
      title.offset_column >= e.fields.title.offset_column)
    return;
  e.view.columns = columns;
  e.fields = StatusFields{};
  e.fields.title = title;
  e.fields.offset.last_shown = -1;  // drawn by the next pass of the main loop
  e.console.textattr(attr::page_row);
  e.console.clrscr();
  message_line_blanked(e.st.message, attr::page_row);
  e.legend.standing = false;
  draw_name_field(e.console, e.fields.title, s.file_name, e.st.utf8);
  e.fields.size.draw(e.console, e.fields.title, s.last_offset);
}

}  // namespace

void draw_loaded_page(Editor& e, file_offset start) {
  EditorState& s = e.st;
  lay_out_again_if_outgrown(e);
  if (start == e.view.last_highlighted_start) s.redraw_highlights = true;
  OtherBytes other;
  if (CompareState& c = e.compare; c.other.is_open()) {
    // The second file's bytes at the same offsets, one read, for the marks of the differences.
    c.page.resize(static_cast<std::size_t>(s.geometry.page_size));
    other.bytes = c.page.data();
    other.count = static_cast<int>(c.other.read_at(
        start, c.page.data(), static_cast<std::size_t>(e.doc.page().bytes_in_page)));
  }
  draw_page(e.console, e.view, e.fields, s, e.doc, e.doc.page().page_buffer.data(),
            e.doc.page().bytes_in_page, other);
  draw_bookmark_marks(e);
}

file_offset show_page(Editor& e, file_offset start) {
  const file_offset shown = load_page(e, start);
  draw_loaded_page(e, shown);
  return shown;
}

bool follow_file_length(Editor& e) {
  EditorState& s = e.st;
  const file_offset now_last = std::max<file_offset>(e.doc.length() - 1, -1);
  if (now_last == s.last_offset) return false;
  // The shown page is loaded again: it takes the new length (a page that is gone gives way to
  // the new last page), and its bytes, new ones included, are drawn.
  show_page(e, e.doc.page().start);
  const file_offset last_byte = std::max<file_offset>(s.last_offset, 0);
  if (s.cursor.offset > last_byte || page_of(e, s.cursor.offset) != e.doc.page().start)
    land_cursor_on(e, std::min(s.cursor.offset, last_byte));
  return true;
}

void redraw_displayed_page(Editor& e) {
  draw_loaded_page(e, page_of(e, e.st.cursor.offset));
}

file_offset on_loaded_page(const Editor& e, file_offset page, file_offset offset) {
  const file_offset last_here = page + std::max(e.doc.page().bytes_in_page, 1) - 1;
  return std::clamp(offset, page, last_here);
}

file_offset land_cursor(Editor& e, Cursor target) {
  const file_offset start = show_page(e, page_of(e, target.offset));
  e.st.cursor = cursor_moves::moved_to(target, on_loaded_page(e, start, target.offset));
  return start;
}

void land_cursor_on(Editor& e, file_offset offset, std::optional<CursorArea> area,
                    CursorDigit digit) {
  const Cursor& now = e.st.cursor;
  land_cursor(e, cursor_moves::on(offset, area.value_or(now.area),
                                  digit == CursorDigit::high ? Digit::high : now.digit));
}

void show_message(Editor& e, int row, int column, std::uint8_t attribute, std::string_view text,
                  MessageOwner owner) {
  if (e.st.message.shown) clear_message(e);
  show_message(e.console, e.st.message, row, column, attribute, text, owner);
}

void clear_message(Editor& e) {
  // An own text may reach past the message line's 42 columns, never into the Page field: the
  // cells it took there are given back as they were. A longer text (the not-found message)
  // leaves what it wrote over the fields until they are drawn again.
  put_back_covered(e.console, e.st.message, own_text_room(e.fields.page));
  clear_message(e.console, e.st.message);
}

int own_text_room(const Editor& e) {
  return own_text_room(e.fields.page);
}

void repaint_screen(Editor& e) {
  if (e.ui != nullptr) e.ui->paint_anew();
}

void show_notice(Editor& e, std::string_view text, MessageOwner owner) {
  const auto room = static_cast<std::size_t>(own_text_room(e));
  show_message(e, 1, 0, attr::not_found, text.substr(0, std::min(text.size(), room)), owner);
}

}  // namespace pemzo
