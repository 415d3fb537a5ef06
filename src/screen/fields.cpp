#include "screen/fields.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "base/utf8.h"
#include "screen/glyphs.h"
#include "screen/popup.h"

namespace pemzo {

namespace {

void write_at(Console& c, int column, int row, std::uint8_t attribute, const char* text) {
  c.gotoxy(column, row);
  c.textattr(attribute);
  c.cputs(text);
}

// The Size field's text; returns its length.
int size_text(char* text, std::size_t size, file_offset last) {
  // An empty file's last offset, -1, shows as the 32-bit FFFFFFFF.
  const std::uint64_t shown = last < 0 ? 0xFFFFFFFFu : static_cast<std::uint64_t>(last);
  return std::snprintf(text, size, "Size:%08" PRIX64 "(%" PRId64 " bytes)", shown, last + 1);
}

int offset_text(char* text, std::size_t size, const layout::DataColumns& columns,
                file_offset cursor) {
  return std::snprintf(text, size, "Offset:%0*" PRIX64, columns.offset_digits,
                       static_cast<std::uint64_t>(cursor < 0 ? 0 : cursor));
}

}  // namespace

std::string name_cells(std::string_view name, bool utf8) {
  std::string cells;
  for (std::size_t i = 0; i < name.size();) {
    char32_t c = static_cast<unsigned char>(name[i]);
    std::size_t n = 1;  // bytes of the character; 0 when they make none
    if (utf8) {
      n = utf8_sequence(name, i, &c);
    } else if (c > 0x7E) {
      n = 0;  // a byte of some other character set
    }
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    const std::uint8_t glyph = n == 0 || control ? 0 : cp437_byte_of(c);
    cells += glyph != 0 ? static_cast<char>(glyph) : '?';
    i += std::max<std::size_t>(n, 1);
  }
  return cells;
}

std::string message_cells(std::string_view text, bool utf8) {
  std::string cells = name_cells(text, utf8);
  for (char& c : cells)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return cells;
}

TitleRow title_row_for(file_offset last, const layout::DataColumns& columns) {
  char text[64];
  TitleRow title;
  const int offset_width = offset_text(text, sizeof text, columns, 0);
  title.offset_column = std::min(layout::offset_column, layout::screen_columns + 1 - offset_width);
  // A Size text that just meets the Offset field keeps its column (the small-file layout);
  // one that would cover it moves left and keeps a blank before it.
  const int size_width = size_text(text, sizeof text, last);
  if (layout::size_column + size_width > title.offset_column)
    title.size_column = title.offset_column - 1 - size_width;
  return title;
}

void draw_name_field(Console& c, const TitleRow& title, const std::string& name, bool utf8) {
  // The widest name shown whole, in cells; a longer one shows "..." and its last cells, so that
  // the field ends one blank before the Size field.
  const std::size_t room = static_cast<std::size_t>(std::max(title.name_room(), 4));
  std::string cells = name_cells(name, utf8);
  if (cells.size() > room) cells = "..." + cells.substr(cells.size() - (room - 3));
  // Cell by cell through the BIOS: a glyph whose byte is a control code the console acts on
  // (the bullet is BEL, the inverse circle LF) must land in its cell.
  c.gotoxy(layout::name_column, layout::name_row);
  c.textattr(attr::file_name);
  for (std::size_t k = 0; k < cells.size(); ++k) {
    c.bios_set_cursor(layout::name_row - 1, layout::name_column - 1 + static_cast<int>(k));
    c.bios_write_char(static_cast<std::uint8_t>(cells[k]), attr::file_name);
  }
}

void SizeField::draw(Console& c, const TitleRow& title, file_offset last) {
  char text[64];
  const int n = size_text(text, sizeof text, last);
  std::snprintf(text + n, sizeof text - n, "%*s", std::max(width - n, 0), "");
  write_at(c, title.size_column, layout::size_row, attr::size_field, text);
  last_shown = last;
  width = n;
}

void SizeField::update(Console& c, const TitleRow& title, file_offset last) {
  if (last != last_shown) draw(c, title, last);
}

void OffsetField::draw(Console& c, const TitleRow& title, const layout::DataColumns& columns,
                       file_offset cursor) {
  // As wide as the row offsets, so the field keeps one width while the cursor moves.
  char text[40];
  offset_text(text, sizeof text, columns, cursor);
  write_at(c, title.offset_column, layout::offset_row, attr::offset_field, text);
}

void OffsetField::update(Console& c, const TitleRow& title, const layout::DataColumns& columns,
                         file_offset cursor) {
  if (cursor != 0 && cursor == last_shown) return;
  last_shown = cursor;
  draw(c, title, columns, cursor);
}

void PageField::draw(Console& c, file_offset page_number) {
  last_shown = page_number;
  char text[40];
  const int n = std::snprintf(text, sizeof text, "Page:%04" PRIX64,
                              static_cast<std::uint64_t>(page_number < 0 ? 0 : page_number));
  // A page number that would reach the Changes field moves the field left, one blank before
  // Changes; one that just meets it (five digits) stays at its column.
  int at = layout::page_column;
  if (at + n > layout::changes_column) at = layout::changes_column - 1 - n;

  // Blank what the previous text covered when the new one does not cover it all.
  if (width > 0 && (at > column || at + n < column + width)) {
    char blanks[40];
    std::snprintf(blanks, sizeof blanks, "%*s", width, "");
    write_at(c, column, layout::page_row, attr::page_field, blanks);
  }
  write_at(c, at, layout::page_row, attr::page_field, text);
  column = at;
  width = n;
}

void PageField::update(Console& c, file_offset page_number) {
  if (page_number != last_shown) draw(c, page_number);
}

int ChangesField::draw(Console& c, int change_count) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "Changes:%02d", change_count);
  write_at(c, layout::changes_column, layout::changes_row, attr::changes_field, text);
  return n;
}

namespace {

// The field, and blanks over what a longer earlier text covered (100 changes, then 99).
void draw_changes(Console& c, int change_count, int* width) {
  const int n = ChangesField::draw(c, change_count);
  if (n < *width) {
    char blanks[32];
    std::snprintf(blanks, sizeof blanks, "%*s", *width - n, "");
    c.cputs(blanks);
  }
  *width = n;
}

}  // namespace

void ChangesField::update_with_page(Console& c, int change_count) {
  if (change_count == last_drawn_with_page) return;
  last_drawn_with_page = change_count;
  draw_changes(c, change_count, &width);
}

void ChangesField::update_in_loop(Console& c, int change_count) {
  if (change_count == last_shown_by_loop) return;
  last_shown_by_loop = change_count;
  draw_changes(c, change_count, &width);
}

void HeaderRows::draw(Console& c, const layout::DataColumns& columns) {
  pending = false;
  char text[81];
  std::snprintf(text, sizeof text, "Pemzo %s %s", pemzo_version, pemzo_build_date);
  write_at(c, 1, layout::version_row, attr::version_row, text);

  // "00 01 ... 0F" (on to the row's last byte: 3F with 64 bytes) over the hex digits, the
  // gap's blanks (two below 15 offset digits), "0123456789ABCDEF" over the characters, once
  // for every 16 of them.
  std::string header;
  char label[12];
  for (int k = 0; k < columns.bytes_per_row; ++k) {
    std::snprintf(label, sizeof label, "%02X ", k);
    header += label;
  }
  header.append(static_cast<std::size_t>(columns.gap()), ' ');
  for (int k = 0; k < columns.bytes_per_row; ++k) header += "0123456789ABCDEF"[k % 16];
  write_at(c, columns.hex_start(), layout::header_row, attr::column_header, header.c_str());
}

const char* const own_keys_line =
    "More keys: F11  Offset: ^G  Write: ^W  Copy: ^C  Compare: ^O  Bookmarks: ^X";

void FooterRows::draw(Console& c, int first_row) {
  static constexpr const char* rows[] = {
      "Help: F1           Toggle ASCII/HEX area: F4          Toggle Ext Chars: F9",
      "Search ASCII: F5   Search HEX: F6(Shift+F5/F6:Repeat) Exit: F10: or <ESC>",
      "Goto Page: F3      Undo change under cursor: F2",
      "      End of File: CPGDN or CEND    Top of File: CPGUP or CHOME",
  };
  drawn = true;
  for (int k = 0; k < 4; ++k)
    write_at(c, 1, first_row + k, k < 3 ? attr::key_help : attr::key_help_last, rows[k]);
  if (c.rows() >= first_row + 4) write_at(c, 1, first_row + 4, attr::key_help, own_keys_line);
}

}  // namespace pemzo
