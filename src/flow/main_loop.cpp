#include "flow/main_loop.h"

#include <array>

#include "commands/byte_entry.h"
#include "editing/change_journal.h"
#include "commands/navigation.h"
#include "commands/editor.h"
#include "flow/exit_report.h"
#include "commands/key_reading.h"
#include "screen/fields.h"
#include "screen/page_view.h"
#include "screen/popup.h"
#include "commands/go_to_page.h"
#include "commands/search.h"

namespace pemzo {
namespace {

void show_help_window(Editor& e) {
  PopupContext c = e.popup_context();
  show_help_screen(c, 2);
  // Any key closes the window; an extended key is consumed whole.
  read_command_key(e);
  close_popup(c);
}

using key_handler = void (*)(Editor&);

// The key table: code -> handler. Codes without a row go to byte entry.
constexpr std::array<key_handler, 256> make_key_table() {
  std::array<key_handler, 256> t{};
  t[27] = exit_handler;        // Esc (also Ctrl+[ and Alt+])
  t[59] = show_help_window;    // F1
  t[60] = undo_change;         // F2
  t[61] = go_to_page;          // F3
  t[62] = key_switch_area;     // F4
  t[63] = search_text;         // F5
  t[64] = search_hex;          // F6
  t[67] = toggle_extended;     // F9
  t[68] = exit_handler;        // F10
  t[71] = key_home;            // Home
  t[72] = key_up;              // Up
  t[73] = key_page_up;         // PgUp
  t[75] = key_left;            // Left
  t[77] = key_right;           // Right
  t[79] = key_end;             // End
  t[80] = key_down;            // Down
  t[81] = key_page_down;       // PgDn
  t[88] = repeat_search_text;  // Shift+F5
  t[89] = repeat_search_hex;   // Shift+F6
  t[117] = key_file_end;       // Ctrl+End
  t[118] = key_file_end;       // Ctrl+PgDn
  t[119] = key_file_start;     // Ctrl+Home
  t[132] = key_file_start;     // Ctrl+PgUp
  return t;
}

constexpr std::array<key_handler, 256> key_table = make_key_table();

}  // namespace

void place_cursor(Editor& e) {
  const EditorState& s = e.st;
  const int row = static_cast<int>((s.cursor_offset % s.page_size) / 16) + 4;
  const int column = s.ascii_column != 0 ? s.ascii_column
                                         : static_cast<int>(s.cursor_offset % 16) * 3 +
                                               s.low_nibble + e.columns.hex_start() - 1;
  e.console.gotoxy(column + 1, row + 1);
}

void dispatch_key(Editor& e, int code) {
  if (!e.keys.key_is_ascii && code >= 0 && code < 256 && key_table[code] != nullptr) {
    key_table[code](e);
    return;
  }
  enter_byte(e, code);
}

void run_main_loop(Editor& e) {
  EditorState& s = e.st;
  journal_reset(e.journal);
  e.console.clrscr();
  draw_name_field(e);
  draw_size_field(e);
  s.page_end = s.page_size;
  draw_page(e, s.page_buffer.data(), s.bytes_in_page, 0);

  while (!s.quit_requested) {
    if (s.cursor_offset == 0 || s.cursor_offset != e.fields.last_shown_offset) {
      e.fields.last_shown_offset = s.cursor_offset;
      draw_offset_field(e);
    }
    if (e.journal.change_count != e.fields.last_shown_changes) {
      e.fields.last_shown_changes = e.journal.change_count;
      draw_changes_field(e);
    }
    place_cursor(e);
    const int code = read_command_key(e);
    if (e.keys.input_ended) break;
    dispatch_key(e, code);
    if (e.keys.input_ended) break;
  }
}

}  // namespace pemzo
