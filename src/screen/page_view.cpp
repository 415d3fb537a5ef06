#include "screen/page_view.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "commands/editor.h"
#include "screen/fields.h"
#include "screen/layout.h"

namespace pemzo {

namespace {

constexpr int bytes_per_row = 16;

int last_screen_row(const Editor& e) {
  return e.st.last_data_row + 1;
}

}  // namespace

std::uint8_t page_glyph(std::uint8_t b, bool show_extended) {
  if (b >= 0x20 && b <= 0x7E) return b;
  if (show_extended && b != 0x00 && b != 0x0A) return b;
  return 0xFA;
}

void bios_write_row(Editor& e, int row, std::string_view text) {
  Console& c = e.console;
  const int first = e.columns.hex_start() - 1;  // 0-based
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

void draw_highlights(Editor& e, file_offset start) {
  const EditorState& s = e.st;
  if (e.journal.change_count <= 0 || s.page_size <= 0) return;
  // Only this page's rows: an end past the page would land on its rows again.
  const file_offset end = start + std::min(s.page_end - start, s.page_size);
  char digits[4];
  for (file_offset offset = start; offset < end; ++offset) {
    const int v = journal_lookup(e.journal, offset);
    if (v == -1) continue;
    const int column = e.columns.hex_column(static_cast<int>(offset % bytes_per_row));
    const int row =
        layout::first_data_row + static_cast<int>((offset % s.page_size) / bytes_per_row);
    std::snprintf(digits, sizeof digits, "%02X", v);
    e.console.gotoxy(column, row);
    e.console.textattr(attr::changed_byte);
    e.console.cputs(digits);
  }
}

void draw_page(Editor& e, const std::uint8_t* bytes, int count, file_offset start) {
  EditorState& s = e.st;
  FieldMemory& f = e.fields;
  s.page_start = start;
  s.page_number = s.page_size > 0 ? start / s.page_size : 0;
  if (s.page_number != f.last_shown_page) draw_page_field(e);
  if (s.last_offset != f.last_shown_size) {
    // The file was cut meanwhile. A long Size text reaches the Offset field's first cells:
    // that field is drawn again on the next pass.
    draw_size_field(e);
    f.last_shown_offset = -1;
  }
  if (e.journal.change_count != f.last_drawn_changes) {
    f.last_drawn_changes = e.journal.change_count;
    draw_changes_field(e);
  }
  if (f.header_pending) draw_header(e);

  const int last_row = last_screen_row(e);
  const int rows = last_row - layout::first_data_row + 1;
  count = std::clamp(count, 0, rows * bytes_per_row);

  // Each row: the offset in 0x30, then hex and characters cell by cell in 0x07. A short row
  // keeps its hex area full width with spaces and pads its character area to 17 characters.
  char offset_text[24];
  char text[3 * bytes_per_row + 2 + bytes_per_row + 1];
  int row = layout::first_data_row;
  int i = 0;
  file_offset row_offset = start;
  while (i < count) {
    std::snprintf(offset_text, sizeof offset_text, "%0*" PRIX64, e.columns.offset_digits,
                  static_cast<std::uint64_t>(row_offset));
    e.console.gotoxy(1, row);
    e.console.textattr(attr::row_offset);
    e.console.cputs(offset_text);

    char chars[2 + bytes_per_row + 1] = {' ', ' '};
    int n_hex = 0, n_chars = 2;
    int k = 0;
    for (; k < bytes_per_row && i < count; ++k, ++i, ++row_offset) {
      n_hex += std::snprintf(text + n_hex, sizeof text - n_hex, "%02X ", bytes[i]);
      chars[n_chars++] = static_cast<char>(page_glyph(bytes[i], s.show_extended));
    }
    for (; k < bytes_per_row; ++k) n_hex += std::snprintf(text + n_hex, sizeof text - n_hex, "   ");
    while (n_chars < 17) chars[n_chars++] = ' ';
    std::copy(chars, chars + n_chars, text + n_hex);
    bios_write_row(e, row, std::string_view(text, static_cast<std::size_t>(n_hex + n_chars)));
    ++row;
  }

  char blanks[81];
  const int blank_width = std::min(e.columns.blank_width(), static_cast<int>(sizeof blanks) - 1);
  std::snprintf(blanks, sizeof blanks, "%*s", blank_width, "");
  for (; row <= last_row; ++row) {
    e.console.gotoxy(1, row);
    e.console.textattr(attr::page_row);
    e.console.cputs(blanks);
  }

  if (!f.footer_drawn) {
    f.footer_drawn = true;
    draw_footer(e);
  }

  if (e.last_highlighted_start != s.page_start || s.redraw_highlights) {
    e.last_highlighted_start = s.page_start;
    draw_highlights(e, s.page_start);
    s.redraw_highlights = false;
  }
}

}  // namespace pemzo
