/*
 * Paints a page of bytes as offsets, hex digits and characters, and remembers in view.looks how
 * each cell looks without the selection. draw_page writes the rows in the plain attribute, then
 * paints classes and differences over them, and lays the changed bytes on last. Later recolouring,
 * echoes and selection moves change only attributes, through paint_byte, which combines the stored
 * look with the selected range. They rely on view.count and view.looks from the latest draw_page.
 */
#include "screen/page_view.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "base/utf8.h"

namespace pemzo {

namespace {

constexpr ByteCell byte_cells[] = {ByteCell::high, ByteCell::low, ByteCell::character};

std::uint8_t& look_of(PageView& view, int index, ByteCell cell) {
  // Relies on the order of ByteCell: the low digit of byte 5 is at 3 * 5 + 1 = 16. The index must
  // be below the count the page was drawn with.
  return view.looks[static_cast<std::size_t>(3 * index + static_cast<int>(cell))];
}

bool selected(const PageView& view, int index) {
  return index >= view.selected_first && index <= view.selected_last;
}

// Paint the cells of shown byte `index` that stand on the screen as they look now: their look,
// or the selection's attribute over it.
void paint_byte(Console& c, PageView& view, int index) {
  const int last_column = c.columns();
  // With 16 bytes per row, index 20 falls on the second data row at place 4.
  const int row = layout::first_data_row + index / view.columns.bytes_per_row;
  const int k = index % view.columns.bytes_per_row;
  const bool in_selection = selected(view, index);
  for (const ByteCell cell : byte_cells) {
    const int column = cell == ByteCell::character
                           ? view.columns.char_column(k)
                           : view.columns.hex_column(k) + (cell == ByteCell::low);
    if (column > last_column) continue;
    const std::uint8_t look = look_of(view, index, cell);
    // Inside the selection only the hex digits of a changed byte keep their look; its character
    // cell takes the selection's attribute.
    const bool keeps_look =
        !in_selection || (cell != ByteCell::character && look == attr::changed_byte);
    c.set_attribute(column, row, keeps_look ? look : attr::selected);
  }
}

}  // namespace

std::uint8_t byte_class_attr(std::uint8_t b) {
  // The order of the tests matters: 0x00 and the whitespace codes are taken out before the range
  // below 0x20, so 0x0A is a space and 0x0B a control code.
  if (b == 0x00) return attr::class_nul;
  if (b == 0x09 || b == 0x0A || b == 0x0D || b == 0x20) return attr::class_space;
  if (b < 0x20 || b == 0x7F) return attr::class_control;
  if (b < 0x7F) return attr::class_text;
  if (b == 0xFF) return attr::class_ff;
  return attr::class_high;
}

bool is_class_attr(std::uint8_t a) {
  // Looks are told apart by attribute value alone, so a class attribute must differ from those of
  // changes and differences for these to survive switching the classes off.
  for (const std::uint8_t c : {attr::class_nul, attr::class_text, attr::class_space,
                               attr::class_control, attr::class_high, attr::class_ff})
    if (a == c) return true;
  return false;
}

void recolour_byte_classes(Console& c, PageView& view, const std::uint8_t* bytes, bool on) {
  for (int i = 0; i < view.count; ++i) {
    for (const ByteCell cell : byte_cells) {
      std::uint8_t& look = look_of(view, i, cell);
      // Tested cell by cell: a byte with one typed digit keeps that digit's look while its other
      // plain cells take the class.
      if (on ? look == attr::page_row : is_class_attr(look))
        look = on ? byte_class_attr(bytes[i]) : attr::page_row;
    }
    paint_byte(c, view, i);
  }
}

void set_cell_look(Console& c, PageView& view, int index, ByteCell cell, std::uint8_t look) {
  if (index < 0 || index >= view.count) return;
  look_of(view, index, cell) = look;
  paint_byte(c, view, index);
}

void select_on_page(Console& c, PageView& view, int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, view.count - 1);
  const int old_first = view.selected_first, old_last = view.selected_last;
  // Stored before the loop, because paint_byte reads the new range from the view.
  view.selected_first = first;
  view.selected_last = last;
  const auto in = [](int i, int from, int to) { return i >= from && i <= to; };
  // Walks the span of both ranges and paints where membership differs: going from 2-5 to 4-8
  // repaints 2, 3, 6, 7 and 8, and leaves 4 and 5 alone.
  for (int i = std::min(first, old_first); i <= std::max(last, old_last); ++i)
    if (in(i, first, last) != in(i, old_first, old_last)) paint_byte(c, view, i);
}

std::uint8_t page_glyph(std::uint8_t b, bool show_extended) {
  if (printable(b)) return b;
  if (show_extended && b != 0x00 && b != 0x0A) return b;
  return 0xFA;
}

void bios_write_row(Console& c, const layout::DataColumns& columns, int row,
                    std::string_view text) {
  const int first = columns.hex_start() - 1;  // 0-based
  int column = first;
  for (const char ch : text) {
    // At the right edge the row is cut, and the closing 0x00 cell is then not written.
    if (column >= c.columns()) return;
    c.bios_set_cursor(row - 1, column++);
    c.bios_write_char(static_cast<std::uint8_t>(ch), attr::page_row);
  }
  if (column >= c.columns()) return;
  c.bios_set_cursor(row - 1, column);
  c.bios_write_char(0x00, attr::page_row);
}

void draw_highlights(Console& c, PageView& view, const ScreenState& s, const Document& doc,
                     file_offset start) {
  if (doc.change_count() <= 0) return;
  // Only this page's rows: an end past the page would land on its rows again.
  const file_offset end = s.page_end_of(start);
  char digits[4];
  for (const JournalEntry& change : doc.changes_in(start, end)) {
    std::snprintf(digits, sizeof digits, "%02X", change.new_byte);
    c.gotoxy(view.columns.hex_column(s.geometry.place_in_row(change.offset)),
             s.geometry.data_row(change.offset));
    c.textattr(attr::changed_byte);
    c.cputs(digits);
    const int index = static_cast<int>(change.offset - start);
    // Guards view.looks, which has entries only for the bytes shown. The character cell's look is
    // left as it was.
    if (index >= 0 && index < view.count) {
      look_of(view, index, ByteCell::high) = attr::changed_byte;
      look_of(view, index, ByteCell::low) = attr::changed_byte;
    }
  }
}

void draw_page(Console& c, PageView& view, StatusFields& fields, ScreenState& s,
               const Document& doc, const std::uint8_t* bytes, int count, OtherBytes other) {
  const file_offset start = doc.page().start;
  fields.page.update(c, s.page_number_of(start));
  fields.size.update(c, fields.title, s.last_offset);  // the file may have been cut meanwhile
  fields.changes.update_with_page(c, doc.change_count());
  if (fields.header.pending) fields.header.draw(c, view.columns);

  const int bytes_per_row = s.geometry.bytes_per_row;
  const int last_row = s.geometry.last_page_row();
  // A negative count becomes 0 and a large one is cut to the page, which keeps the row loop within
  // the page's rows.
  count = static_cast<int>(std::clamp<file_offset>(count, 0, s.geometry.page_size));
  view.looks.assign(static_cast<std::size_t>(3 * count), attr::page_row);

  // Each row: the offset in 0x30, then hex and characters cell by cell in 0x07. A short row
  // keeps its hex area full width with spaces and pads its character area (the gap's blanks
  // and the characters) to the gap and 15 cells, so its 0x00 cell stands on the 16th.
  const int gap = view.columns.gap();
  const int short_row_chars = gap + bytes_per_row - 1;
  char offset_text[24];
  // Three cells per byte for hex, one for its character, and two for the gap, which must not be
  // wider: 66 for 16 bytes per row.
  std::string text_buffer(static_cast<std::size_t>(4 * bytes_per_row + 2), ' ');
  std::string chars_buffer(static_cast<std::size_t>(bytes_per_row + 2), ' ');
  char* const text = text_buffer.data();
  const std::size_t text_size = text_buffer.size() + 1;  // with its terminating NUL
  int row = layout::first_data_row;
  int i = 0;
  file_offset row_offset = start;
  while (i < count) {
    std::snprintf(offset_text, sizeof offset_text, "%0*" PRIX64, view.columns.offset_digits,
                  static_cast<std::uint64_t>(row_offset));
    c.gotoxy(1, row);
    c.textattr(attr::row_offset);
    c.cputs(offset_text);

    char* const chars = chars_buffer.data();
    // Characters start after the gap, whose cells stay the spaces the buffer was filled with, row
    // after row.
    int n_hex = 0, n_chars = gap;
    int k = 0;
    for (; k < bytes_per_row && i < count; ++k, ++i, ++row_offset) {
      // snprintf's count leaves out the NUL, so each piece overwrites the one before it; the copy
      // below overwrites the last.
      n_hex += std::snprintf(text + n_hex, text_size - static_cast<std::size_t>(n_hex), "%02X ",
                             bytes[i]);
      chars[n_chars++] = static_cast<char>(page_glyph(bytes[i], s.show_extended));
    }
    for (; k < bytes_per_row; ++k)
      n_hex += std::snprintf(text + n_hex, text_size - static_cast<std::size_t>(n_hex), "   ");
    while (n_chars < short_row_chars) chars[n_chars++] = ' ';
    std::copy(chars, chars + n_chars, text + n_hex);
    bios_write_row(c, view.columns, row,
                   std::string_view(text, static_cast<std::size_t>(n_hex + n_chars)));
    ++row;
  }
  // Each byte's look: its class or the plain attribute, and a difference from the second file
  // (a byte past its end differs) over it. No byte is selected on a page just drawn.
  view.count = count;
  // Emptied before the loop below, or paint_byte would lay the previous page's selection over the
  // new bytes.
  view.selected_first = 0;
  view.selected_last = -1;
  for (int i = 0; i < count; ++i) {
    std::uint8_t look = s.show_byte_classes ? byte_class_attr(bytes[i]) : attr::page_row;
    // The length test comes first so that other.bytes is not read past its end. With 100 bytes
    // against a page of 256, bytes 100 to 255 are marked.
    if (other.bytes != nullptr && (i >= other.count || bytes[i] != other.bytes[i]))
      look = attr::differing;
    for (const ByteCell cell : byte_cells) look_of(view, i, cell) = look;
    // Plain cells are skipped because bios_write_row has already written them in this attribute.
    if (look != attr::page_row) paint_byte(c, view, i);
  }

  // Limited to the screen's width so that a blank row does not run on past the right edge.
  const std::string blanks(
      static_cast<std::size_t>(std::min(view.columns.blank_width(), c.columns())), ' ');
  for (; row <= last_row; ++row) {
    c.gotoxy(1, row);
    c.textattr(attr::page_row);
    c.cputs(blanks.c_str());
  }

  if (!fields.footer.drawn) fields.footer.draw(c, s.geometry.footer_row());

  // Comes last so that changes lie over classes and differences. The rows above have just been
  // rewritten, so a caller drawing the same page again must set redraw_highlights to see its
  // changes marked.
  if (view.last_highlighted_start != start || s.redraw_highlights) {
    view.last_highlighted_start = start;
    draw_highlights(c, view, s, doc, start);
    s.redraw_highlights = false;
  }
}

}  // namespace pemzo
