#include "screen/fields.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "screen/popup.h"

namespace pemzo {

namespace {

// Widest name shown whole; a longer one shows "..." and its last name_tail characters, so the
// field ends before the Size field at column 31.
constexpr std::size_t name_room = 29;
constexpr std::size_t name_tail = name_room - 3;

void write_at(Console& c, int column, int row, std::uint8_t attribute, const char* text) {
  c.gotoxy(column, row);
  c.textattr(attribute);
  c.cputs(text);
}

}  // namespace

void draw_name_field(Console& c, const std::string& name) {
  char text[name_room + 1];
  if (name.size() > name_room)
    std::snprintf(text, sizeof text, "...%s", name.c_str() + (name.size() - name_tail));
  else
    std::snprintf(text, sizeof text, "%s", name.c_str());
  // The console acts on these codes (line feed, return, backspace, bell); a name holding one
  // must not move the text off its field.
  for (char* p = text; *p != '\0'; ++p)
    if (*p == '\n' || *p == '\r' || *p == '\b' || *p == '\a') *p = '?';
  write_at(c, layout::name_column, layout::name_row, attr::file_name, text);
}

void SizeField::draw(Console& c, file_offset last) {
  // An empty file's last offset, -1, shows as the 32-bit FFFFFFFF.
  const std::uint64_t shown = last < 0 ? 0xFFFFFFFFu : static_cast<std::uint64_t>(last);
  char text[64];
  const int n =
      std::snprintf(text, sizeof text, "Size:%08" PRIX64 "(%" PRId64 " bytes)", shown, last + 1);
  std::snprintf(text + n, sizeof text - n, "%*s", std::max(width - n, 0), "");
  write_at(c, layout::size_column, layout::size_row, attr::size_field, text);
  last_shown = last;
  width = n;
}

void SizeField::update(Console& c, file_offset last) {
  if (last != last_shown) draw(c, last);
}

void OffsetField::draw(Console& c, const layout::DataColumns& columns, file_offset cursor) {
  // As wide as the row offsets, so the field keeps one width while the cursor moves.
  char text[40];
  std::snprintf(text, sizeof text, "Offset:%0*" PRIX64, columns.offset_digits,
                static_cast<std::uint64_t>(cursor < 0 ? 0 : cursor));
  write_at(c, layout::offset_column, layout::offset_row, attr::offset_field, text);
}

void OffsetField::update(Console& c, const layout::DataColumns& columns, file_offset cursor) {
  if (cursor != 0 && cursor == last_shown) return;
  last_shown = cursor;
  draw(c, columns, cursor);
}

void PageField::draw(Console& c, file_offset page_number) {
  last_shown = page_number;
  char text[40];
  const int n = std::snprintf(text, sizeof text, "Page:%04" PRIX64,
                              static_cast<std::uint64_t>(page_number < 0 ? 0 : page_number));
  // A long page number moves the field left so that it always ends before the Changes field.
  int at = layout::page_column;
  if (at + n > layout::changes_column) at = layout::changes_column - n;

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

void ChangesField::draw(Console& c, int change_count) {
  char text[32];
  std::snprintf(text, sizeof text, "Changes:%02d", change_count);
  write_at(c, layout::changes_column, layout::changes_row, attr::changes_field, text);
}

void ChangesField::update_with_page(Console& c, int change_count) {
  if (change_count == last_drawn_with_page) return;
  last_drawn_with_page = change_count;
  draw(c, change_count);
}

void ChangesField::update_in_loop(Console& c, int change_count) {
  if (change_count == last_shown_by_loop) return;
  last_shown_by_loop = change_count;
  draw(c, change_count);
}

void HeaderRows::draw(Console& c, const layout::DataColumns& columns) {
  pending = false;
  char text[81];
  std::snprintf(text, sizeof text, "Pemzo %s %s", pemzo_version, pemzo_build_date);
  write_at(c, 1, layout::version_row, attr::version_row, text);

  // "00 01 ... 0F" over the hex digits, two spaces, "0123456789ABCDEF" over the characters.
  int n = 0;
  for (int k = 0; k < layout::bytes_per_row; ++k)
    n += std::snprintf(text + n, sizeof text - n, "%02X ", k);
  n += std::snprintf(text + n, sizeof text - n, "  ");
  for (int k = 0; k < layout::bytes_per_row; ++k)
    n += std::snprintf(text + n, sizeof text - n, "%X", k);
  write_at(c, columns.hex_start(), layout::header_row, attr::column_header, text);
}

void FooterRows::draw(Console& c) {
  static constexpr const char* rows[] = {
      "Help: F1           Toggle ASCII/HEX area: F4          Toggle Ext Chars: F9",
      "Search ASCII: F5   Search HEX: F6(Shift+F5/F6:Repeat) Exit: F10: or <ESC>",
      "Goto Page: F3      Undo change under cursor: F2",
      "      End of File: CPGDN or CEND    Top of File: CPGUP or CHOME",
  };
  drawn = true;
  for (int k = 0; k < 4; ++k)
    write_at(c, 1, layout::footer_row + k, k < 3 ? attr::key_help : attr::key_help_last, rows[k]);
}

}  // namespace pemzo
