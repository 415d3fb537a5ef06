#include "screen/fields.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "screen/popup.h"

namespace pemzo {

namespace {

constexpr int screen_columns = 80;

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

TitleRow title_row_for(file_offset last, const layout::DataColumns& columns) {
  char text[64];
  TitleRow title;
  const int offset_width = offset_text(text, sizeof text, columns, 0);
  title.offset_column = std::min(layout::offset_column, screen_columns + 1 - offset_width);
  // A Size text that just meets the Offset field keeps its column (the small-file layout);
  // one that would cover it moves left and keeps a blank before it.
  const int size_width = size_text(text, sizeof text, last);
  if (layout::size_column + size_width > title.offset_column)
    title.size_column = title.offset_column - 1 - size_width;
  return title;
}

void draw_name_field(Console& c, const TitleRow& title, const std::string& name) {
  // The widest name shown whole; a longer one shows "..." and its last characters, so that the
  // field ends one blank before the Size field.
  const std::size_t room = static_cast<std::size_t>(std::max(title.name_room(), 4));
  std::string text = name.size() > room ? "..." + name.substr(name.size() - (room - 3)) : name;
  // The console acts on these codes (line feed, return, backspace, bell); a name holding one
  // must not move the text off its field.
  for (char& ch : text)
    if (ch == '\n' || ch == '\r' || ch == '\b' || ch == '\a') ch = '?';
  write_at(c, layout::name_column, layout::name_row, attr::file_name, text.c_str());
}

void draw_size_field(Console& c, const TitleRow& title, file_offset last) {
  char text[64];
  size_text(text, sizeof text, last);
  write_at(c, title.size_column, layout::size_row, attr::size_field, text);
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
  // A long page number moves the field left so that one blank stays before the Changes field.
  int at = layout::page_column;
  if (at + n > layout::changes_column - 1) at = layout::changes_column - 1 - n;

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

  // "00 01 ... 0F" over the hex digits, the gap's blanks (two below 15 offset digits),
  // "0123456789ABCDEF" over the characters.
  int n = 0;
  for (int k = 0; k < layout::bytes_per_row; ++k)
    n += std::snprintf(text + n, sizeof text - n, "%02X ", k);
  n += std::snprintf(text + n, sizeof text - n, "%*s", columns.gap(), "");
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
