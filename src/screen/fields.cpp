#include "screen/fields.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "commands/editor.h"
#include "screen/layout.h"
#include "screen/popup.h"

namespace pemzo {

namespace {

// Widest name shown whole; a longer one shows "..." and its last name_tail characters, so the
// field ends before the Size field at column 31.
constexpr std::size_t name_room = 29;
constexpr std::size_t name_tail = name_room - 3;

void write_at(Editor& e, int column, int row, std::uint8_t attribute, const char* text) {
  e.console.gotoxy(column, row);
  e.console.textattr(attribute);
  e.console.cputs(text);
}

}  // namespace

void draw_name_field(Editor& e) {
  const std::string& name = e.st.file_name;
  char text[name_room + 1];
  if (name.size() > name_room)
    std::snprintf(text, sizeof text, "...%s", name.c_str() + (name.size() - name_tail));
  else
    std::snprintf(text, sizeof text, "%s", name.c_str());
  // The console acts on these codes (line feed, return, backspace, bell); a name holding one
  // must not move the text off its field.
  for (char* p = text; *p != '\0'; ++p)
    if (*p == '\n' || *p == '\r' || *p == '\b' || *p == '\a') *p = '?';
  write_at(e, layout::name_column, layout::name_row, attr::file_name, text);
}

void draw_size_field(Editor& e) {
  const file_offset last = e.st.last_offset;
  // An empty file's last offset, -1, shows as the 32-bit FFFFFFFF.
  const std::uint64_t shown = last < 0 ? 0xFFFFFFFFu : static_cast<std::uint64_t>(last);
  char text[64];
  const int width =
      std::snprintf(text, sizeof text, "Size:%08" PRIX64 "(%" PRId64 " bytes)", shown, last + 1);
  // A file cut behind the editor's back shows a shorter text: blank what the longer one covered.
  std::snprintf(text + width, sizeof text - width, "%*s",
                std::max(e.fields.size_field_width - width, 0), "");
  write_at(e, layout::size_column, layout::size_row, attr::size_field, text);
  e.fields.last_shown_size = last;
  e.fields.size_field_width = width;
}

void draw_offset_field(Editor& e) {
  // As wide as the row offsets, so the field keeps one width while the cursor moves.
  char text[40];
  std::snprintf(text, sizeof text, "Offset:%0*" PRIX64, e.columns.offset_digits,
                static_cast<std::uint64_t>(e.st.cursor_offset < 0 ? 0 : e.st.cursor_offset));
  write_at(e, layout::offset_column, layout::offset_row, attr::offset_field, text);
}

void draw_page_field(Editor& e) {
  FieldMemory& f = e.fields;
  f.last_shown_page = e.st.page_number;
  char text[40];
  const int width =
      std::snprintf(text, sizeof text, "Page:%04" PRIX64,
                    static_cast<std::uint64_t>(e.st.page_number < 0 ? 0 : e.st.page_number));
  // A long page number moves the field left so that it always ends before the Changes field.
  int column = layout::page_column;
  if (column + width > layout::changes_column) column = layout::changes_column - width;

  // Blank what the previous text covered when the new one does not cover it all.
  if (f.page_field_width > 0 &&
      (column > f.page_field_column || column + width < f.page_field_column + f.page_field_width)) {
    char blanks[40];
    std::snprintf(blanks, sizeof blanks, "%*s", f.page_field_width, "");
    write_at(e, f.page_field_column, layout::page_row, attr::page_field, blanks);
  }
  write_at(e, column, layout::page_row, attr::page_field, text);
  f.page_field_column = column;
  f.page_field_width = width;
}

void draw_changes_field(Editor& e) {
  char text[32];
  std::snprintf(text, sizeof text, "Changes:%02d", e.journal.change_count);
  write_at(e, layout::changes_column, layout::changes_row, attr::changes_field, text);
}

void draw_header(Editor& e) {
  e.fields.header_pending = false;
  char text[81];
  std::snprintf(text, sizeof text, "Pemzo %s %s", pemzo_version, pemzo_build_date);
  write_at(e, 1, layout::version_row, attr::version_row, text);

  // "00 01 ... 0F" over the hex digits, two spaces, "0123456789ABCDEF" over the characters.
  int n = 0;
  for (int k = 0; k < 16; ++k) n += std::snprintf(text + n, sizeof text - n, "%02X ", k);
  n += std::snprintf(text + n, sizeof text - n, "  ");
  for (int k = 0; k < 16; ++k) n += std::snprintf(text + n, sizeof text - n, "%X", k);
  write_at(e, e.columns.hex_start(), layout::header_row, attr::column_header, text);
}

void draw_footer(Editor& e) {
  static constexpr const char* rows[] = {
      "Help: F1           Toggle ASCII/HEX area: F4          Toggle Ext Chars: F9",
      "Search ASCII: F5   Search HEX: F6(Shift+F5/F6:Repeat) Exit: F10: or <ESC>",
      "Goto Page: F3      Undo change under cursor: F2",
      "      End of File: CPGDN or CEND    Top of File: CPGUP or CHOME",
  };
  for (int k = 0; k < 4; ++k)
    write_at(e, 1, layout::footer_row + k, k < 3 ? attr::key_help : attr::key_help_last, rows[k]);
}

}  // namespace pemzo
