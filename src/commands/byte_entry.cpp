// Typing bytes: a hex digit sets one half of the byte under the cursor, a printable character
// the whole byte; both areas show the new value at once. Each change goes through the document,
// which records it in the journal and lays it over the shown page, so that a redraw without a
// reload shows every live change; the file is written by Ctrl+W or the save at exit.

#include "commands/byte_entry.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "base/digits.h"
#include "base/utf8.h"
#include "commands/editor.h"
#include "commands/navigation.h"
#include "commands/page_display.h"
#include "commands/view_only.h"
#include "screen/layout.h"
#include "screen/own_text.h"
#include "screen/page_view.h"

namespace pemzo {
namespace {

// Show `value` in the area the cursor is not in: after a hex digit the byte's character (its
// glyph, in the typed-character colours), after a character the byte's two hex digits (in the
// typed-digit colours). Both areas then show the value that will be written.
void echo_in_other_area(Editor& e, std::uint8_t value) {
  const EditorState& s = e.st;
  const layout::DataColumns& columns = e.view.columns;
  const int k = s.geometry.place_in_row(s.cursor.offset);
  const int row = s.geometry.data_row(s.cursor.offset);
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

// The byte at `offset` as the shown page holds it, when the page holds it.
std::optional<std::uint8_t> shown_byte(const Editor& e, file_offset offset) {
  const LoadedPage& page = e.doc.page();
  const file_offset k = offset - page.start;
  if (page.start < 0 || k < 0 || k >= page.bytes_in_page) return std::nullopt;
  return page.page_buffer[static_cast<std::size_t>(k)];
}

// Both hex digits of the byte under the cursor, from `value`, in the typed-digit colours.
void draw_both_digits(Editor& e, std::uint8_t value) {
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", value);
  e.console.gotoxy(e.view.columns.hex_column(e.st.geometry.place_in_row(e.st.cursor.offset)),
                   e.st.geometry.data_row(e.st.cursor.offset));
  e.console.textattr(attr::typed_hex);
  e.console.cputs(digits);
}

// The cells the echoes wrote keep their typed colours as the byte's look until the page is
// drawn again, under the selection when the byte is selected. `whole_byte`: both digits were
// echoed (a typed character, or a digit merged into a byte another program rewrote).
void keep_echo_looks(Editor& e, bool whole_byte) {
  const Cursor& c = e.st.cursor;
  const int index = static_cast<int>(c.offset - e.doc.page().start);
  const bool typed_low = c.digit == Digit::low;
  for (const ByteCell cell : {ByteCell::high, ByteCell::low}) {
    // A typed digit echoes its own half only, unless the whole byte was drawn.
    if (!whole_byte && (cell == ByteCell::low) != typed_low) continue;
    set_cell_look(e.console, e.view, index, cell, attr::typed_hex);
  }
  set_cell_look(e.console, e.view, index, ByteCell::character, attr::typed_char);
}

// The bell, and the message line says that the journal has no room.
void refuse_for_full_journal(Editor& e) {
  ++e.console.pending_beeps;
  show_notice(e, "Journal full: " + counted(e.doc.capacity(), "change", "changes") +
                     (e.st.view_only ? "; Ctrl+U frees one" : "; Ctrl+W writes"));
}

// After an undo or a redo: the cursor on the step's first byte, in the area it is in, the page
// holding it shown; a step of several bytes says how many it set, and one of a single byte
// says nothing and clears what stood on the line (an earlier step's count, say), which would
// contradict it.
void land_after_step(Editor& e, const StepResult& step, const char* done) {
  land_cursor_on(e, step.first);
  if (step.count > 1)
    show_notice(e, std::to_string(step.count) + " bytes " + done);
  else if (e.st.message.shown)
    clear_message(e);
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
  std::uint8_t bits = static_cast<std::uint8_t>(key), mask = 0xFF;
  if (!s.cursor.in_characters()) {
    const bool low = s.cursor.digit == Digit::low;
    bits = static_cast<std::uint8_t>(low ? digit : digit << 4);
    mask = low ? 0x0F : 0xF0;
  }
  // Another program may have rewritten the byte since the page was read: the page then shows
  // a value the byte no longer held. What the page shows is taken before the edit lays the new
  // value over it.
  const std::optional<std::uint8_t> shown = shown_byte(e, s.cursor.offset);
  const EditResult edit = e.doc.edit_typed(s.cursor.offset, bits, mask);
  const bool page_stale = edit.outcome == ChangeResult::made && shown && *shown != edit.before;
  switch (edit.outcome) {
    case ChangeResult::no_byte:
      // The file's own byte is read afresh for every entry; where the read delivers nothing
      // (an empty file, a byte past the end) there is no byte to change: the key is not taken.
      return;
    case ChangeResult::journal_full:
      // Nothing is changed or echoed, so that the screen never shows a value that will not be
      // written; the bell rings and the message line says why, so the refusal is never silent.
      refuse_for_full_journal(e);
      break;
    case ChangeResult::made:
      // The typed digit or character at the cursor, the new byte in the other area.
      if (s.cursor.in_characters()) {
        e.console.textattr(attr::typed_char);
        e.console.putch(key);
      } else if (page_stale) {
        // The digit merged into the byte the file holds now: its other digit is drawn too.
        draw_both_digits(e, edit.first);
      } else {
        e.console.textattr(attr::typed_hex);
        e.console.putch(digit < 10 ? '0' + digit : 'A' + digit - 10);
      }
      echo_in_other_area(e, edit.first);
      keep_echo_looks(e, s.cursor.in_characters() || page_stale);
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
  s.cursor = cursor_moves::on(s.cursor.offset, CursorArea::hex);
  e.doc.undo(s.cursor.offset);
  redraw_displayed_page(e);
}

void undo_newest_change(Editor& e) {
  const std::optional<StepResult> undone = e.doc.undo_step();
  if (!undone) {
    show_notice(e, "No changes to undo");
    return;
  }
  // The page holding it is shown, with the bytes as they were before the step.
  land_after_step(e, *undone, "undone");
}

void redo_change(Editor& e) {
  const std::optional<StepResult> redone = e.doc.redo_step();
  if (!redone) {
    show_notice(e, "Nothing to redo");
    return;
  }
  if (redone->outcome == ChangeResult::journal_full) {
    refuse_for_full_journal(e);
    return;
  }
  land_after_step(e, *redone, "redone");
}

void toggle_extended(Editor& e) {
  e.st.show_extended = !e.st.show_extended;
  redraw_displayed_page(e);
}

}  // namespace pemzo
