// Typing bytes: a hex digit sets one half of the byte under the cursor, a printable character
// the whole byte; both areas show the new value at once. Each change goes through the document,
// which records it in the journal and lays it over the shown page, so that a redraw without a
// reload shows every live change; the file is written by Ctrl+W or the save at exit.

#include "commands/byte_entry.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/digits.h"
#include "commands/editor.h"
#include "commands/navigation.h"
#include "commands/page_display.h"
#include "commands/view_only.h"
#include "editing/change_journal.h"
#include "screen/layout.h"
#include "screen/own_text.h"
#include "screen/page_view.h"

namespace pemzo {
namespace {

bool printable(int c) {
  return c >= 0x20 && c <= 0x7E;
}

// Show `value` in the area the cursor is not in: after a hex digit the byte's character (its
// glyph, in the typed-character colours), after a character the byte's two hex digits (in the
// typed-digit colours). Both areas then show the value that will be written.
void echo_in_other_area(Editor& e, std::uint8_t value) {
  const EditorState& s = e.st;
  const layout::DataColumns& columns = e.view.columns;
  const int k = layout::place_in_row(s.cursor.offset);
  const int row = layout::data_row(s.cursor.offset);
  if (s.cursor.in_characters()) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", value);
    e.console.gotoxy(columns.hex_column(k), row);
    e.console.textattr(attr::typed_hex);
    e.console.cputs(digits);
  } else {
    // Cell by cell through the BIOS, as the page view writes it: a control code's glyph must
    // land in its cell, not act.
    e.console.bios_set_cursor(row - 1, columns.char_column(k) - 1);
    e.console.bios_write_char(page_glyph(value, s.show_extended), attr::typed_char);
  }
}

}  // namespace

void enter_byte(Editor& e, int code) {
  EditorState& s = e.st;
  const int key = code & 0xFF;
  int digit = -1;
  if (s.cursor.in_characters()) {
    if (!printable(key)) return;
  } else {
    digit = digit_value(key);
    if (digit < 0) return;
  }

  // A character sets the whole byte, a digit one half of the byte as the user sees it.
  const auto new_value = [&](std::uint8_t current) {
    if (s.cursor.in_characters()) return static_cast<std::uint8_t>(key);
    return static_cast<std::uint8_t>(s.cursor.low_nibble == 1 ? (current & 0xF0) | digit
                                                              : (current & 0x0F) | digit << 4);
  };
  std::uint8_t value = 0;
  switch (e.doc.change_byte(s.cursor.offset, new_value, &value)) {
    case ChangeResult::no_byte:
      // The file's own byte is read afresh for every entry; where the read delivers nothing
      // (an empty file, a byte past the end) there is no byte to change: the key is not taken.
      return;
    case ChangeResult::journal_full:
      // Nothing is changed or echoed, so that the screen never shows a value that will not be
      // written; the bell rings and the message line says why, so the refusal is never silent.
      ++e.console.pending_beeps;
      show_notice(e, "Journal full: " + counted(e.journal.capacity, "change", "changes") +
                         (e.st.view_only ? "; Ctrl+U frees one" : "; Ctrl+W writes"));
      break;
    case ChangeResult::made:
      // The typed digit or character at the cursor, the new byte in the other area.
      if (s.cursor.in_characters()) {
        e.console.textattr(attr::typed_char);
        e.console.putch(key);
      } else {
        e.console.textattr(attr::typed_hex);
        e.console.putch(digit < 10 ? '0' + digit : 'A' + digit - 10);
      }
      echo_in_other_area(e, value);
      tell_view_only_once(e);
      break;
  }
  key_right(e);
}

void undo_change(Editor& e) {
  EditorState& s = e.st;
  if (s.cursor.in_characters()) {
    show_message(e, layout::message_row - 1, 0, attr::prompt, "F2 disabled in ASCII mode!");
    return;
  }
  s.cursor.low_nibble = 0;
  e.doc.undo(s.cursor.offset);
  redraw_displayed_page(e);
}

void undo_newest_change(Editor& e) {
  const JournalEntry* newest = nullptr;
  for (const JournalEntry& c : e.journal.entries)
    if (c.active == 1 && (newest == nullptr || c.recorded > newest->recorded)) newest = &c;
  if (newest == nullptr) {
    show_notice(e, "No changes to undo");
    return;
  }
  const file_offset offset = newest->offset;
  e.doc.undo(offset);
  // The page holding it is shown, with the byte it was changed from.
  land_cursor_on(e, offset);
}

void toggle_extended(Editor& e) {
  e.st.show_extended = !e.st.show_extended;
  redraw_displayed_page(e);
}

}  // namespace pemzo
