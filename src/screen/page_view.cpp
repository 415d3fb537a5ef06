#include "screen/page_view.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "base/utf8.h"

namespace pemzo {

namespace {

constexpr int bytes_per_row = layout::bytes_per_row;

// The cells of shown byte `i` (its two hex digits and its character) that stand on the screen:
// `recolour` gets each one's attribute to change and says whether it did.
template <typename Recolour>
void recolour_cells_of(Console& c, const layout::DataColumns& columns, int i, Recolour recolour) {
  const int last_column = std::min(c.columns(), layout::screen_columns);
  const int row = layout::data_row(i);
  const int k = layout::place_in_row(i);
  for (const int column :
       {columns.hex_column(k), columns.hex_column(k) + 1, columns.char_column(k)}) {
    if (column > last_column) continue;
    Cell cell = c.cell(column, row);
    if (recolour(cell.attr)) c.set_cell(column, row, cell);
  }
}

}  // namespace

std::uint8_t byte_class_attr(std::uint8_t b) {
  if (b == 0x00) return attr::class_nul;
  if (b == 0x09 || b == 0x0A || b == 0x0D || b == 0x20) return attr::class_space;
  if (b < 0x20 || b == 0x7F) return attr::class_control;
  if (b < 0x7F) return attr::class_text;
  if (b == 0xFF) return attr::class_ff;
  return attr::class_high;
}

bool is_class_attr(std::uint8_t a) {
  for (const std::uint8_t c : {attr::class_nul, attr::class_text, attr::class_space,
                               attr::class_control, attr::class_high, attr::class_ff})
    if (a == c) return true;
  return false;
}

void recolour_byte_classes(Console& c, const layout::DataColumns& columns,
                           const std::uint8_t* bytes, int count, bool on) {
  for (int i = 0; i < count; ++i) {
    const std::uint8_t a = on ? byte_class_attr(bytes[i]) : attr::page_row;
    recolour_cells_of(c, columns, i, [&](std::uint8_t& cell_attr) {
      if (on ? cell_attr != attr::page_row : !is_class_attr(cell_attr)) return false;
      cell_attr = a;
      return true;
    });
  }
}

void mark_differences(Console& c, const layout::DataColumns& columns, const std::uint8_t* bytes,
                      int count, OtherBytes other) {
  if (other.bytes == nullptr) return;
  for (int i = 0; i < count; ++i) {
    if (i < other.count && bytes[i] == other.bytes[i]) continue;
    recolour_cells_of(c, columns, i, [](std::uint8_t& cell_attr) {
      cell_attr = attr::differing;
      return true;
    });
  }
}

void draw_selection_marks(Console& c, const layout::DataColumns& columns, SelectionMarks& marks,
                          int first, int last, int count) {
  marks.first = std::max(first, 0);
  marks.last = std::min({last, count - 1, layout::page_size - 1});
  for (int i = marks.first; i <= marks.last; ++i) {
    int cell = 0;
    recolour_cells_of(c, columns, i, [&](std::uint8_t& cell_attr) {
      const bool hex_digit = cell++ < 2;
      marks.under[static_cast<std::size_t>(3 * i + cell - 1)] = cell_attr;
      if (hex_digit && cell_attr == attr::changed_byte) return false;
      cell_attr = attr::selected;
      return true;
    });
  }
}

void lift_selection_marks(Console& c, const layout::DataColumns& columns, SelectionMarks& marks) {
  for (int i = marks.first; i <= marks.last; ++i) {
    int cell = 0;
    recolour_cells_of(c, columns, i, [&](std::uint8_t& cell_attr) {
      const std::uint8_t before = marks.under[static_cast<std::size_t>(3 * i + cell++)];
      if (cell_attr != attr::selected) return false;
      cell_attr = before;
      return true;
    });
  }
  marks.first = 0;
  marks.last = -1;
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
    if (column >= c.columns()) return;
    c.bios_set_cursor(row - 1, column++);
    c.bios_write_char(static_cast<std::uint8_t>(ch), attr::page_row);
  }
  if (column >= c.columns()) return;
  c.bios_set_cursor(row - 1, column);
  c.bios_write_char(0x00, attr::page_row);
}

void draw_highlights(Console& c, const PageView& view, const ScreenState& s, const Document& doc,
                     file_offset start) {
  if (doc.change_count() <= 0) return;
  // Only this page's rows: an end past the page would land on its rows again.
  const file_offset end = s.page_end_of(start);
  char digits[4];
  for (const JournalEntry& change : doc.changes_in(start, end)) {
    std::snprintf(digits, sizeof digits, "%02X", change.new_byte);
    c.gotoxy(view.columns.hex_column(layout::place_in_row(change.offset)),
             layout::data_row(change.offset));
    c.textattr(attr::changed_byte);
    c.cputs(digits);
  }
}

void draw_page(Console& c, PageView& view, StatusFields& fields, ScreenState& s,
               const Document& doc, const std::uint8_t* bytes, int count, OtherBytes other) {
  const file_offset start = doc.page().start;
  fields.page.update(c, ScreenState::page_number_of(start));
  fields.size.update(c, fields.title, s.last_offset);  // the file may have been cut meanwhile
  fields.changes.update_with_page(c, doc.change_count());
  if (fields.header.pending) fields.header.draw(c, view.columns);

  const int last_row = s.last_data_row + 1;
  const int rows = last_row - layout::first_data_row + 1;
  count = std::clamp(count, 0, rows * bytes_per_row);

  // Each row: the offset in 0x30, then hex and characters cell by cell in 0x07. A short row
  // keeps its hex area full width with spaces and pads its character area (the gap's blanks
  // and the characters) to the gap and 15 cells, so its 0x00 cell stands on the 16th.
  const int gap = view.columns.gap();
  const int short_row_chars = gap + bytes_per_row - 1;
  char offset_text[24];
  char text[3 * bytes_per_row + 2 + bytes_per_row + 1];
  int row = layout::first_data_row;
  int i = 0;
  file_offset row_offset = start;
  while (i < count) {
    std::snprintf(offset_text, sizeof offset_text, "%0*" PRIX64, view.columns.offset_digits,
                  static_cast<std::uint64_t>(row_offset));
    c.gotoxy(1, row);
    c.textattr(attr::row_offset);
    c.cputs(offset_text);

    char chars[2 + bytes_per_row] = {' ', ' '};
    int n_hex = 0, n_chars = gap;
    int k = 0;
    for (; k < bytes_per_row && i < count; ++k, ++i, ++row_offset) {
      n_hex += std::snprintf(text + n_hex, sizeof text - n_hex, "%02X ", bytes[i]);
      chars[n_chars++] = static_cast<char>(page_glyph(bytes[i], s.show_extended));
    }
    for (; k < bytes_per_row; ++k) n_hex += std::snprintf(text + n_hex, sizeof text - n_hex, "   ");
    while (n_chars < short_row_chars) chars[n_chars++] = ' ';
    std::copy(chars, chars + n_chars, text + n_hex);
    bios_write_row(c, view.columns, row,
                   std::string_view(text, static_cast<std::size_t>(n_hex + n_chars)));
    ++row;
  }
  if (s.show_byte_classes) recolour_byte_classes(c, view.columns, bytes, count, true);
  mark_differences(c, view.columns, bytes, count, other);

  char blanks[81];
  const int blank_width = std::min(view.columns.blank_width(), static_cast<int>(sizeof blanks) - 1);
  std::snprintf(blanks, sizeof blanks, "%*s", blank_width, "");
  for (; row <= last_row; ++row) {
    c.gotoxy(1, row);
    c.textattr(attr::page_row);
    c.cputs(blanks);
  }

  if (!fields.footer.drawn) fields.footer.draw(c);

  if (view.last_highlighted_start != start || s.redraw_highlights) {
    view.last_highlighted_start = start;
    draw_highlights(c, view, s, doc, start);
    s.redraw_highlights = false;
  }
}

}  // namespace pemzo
