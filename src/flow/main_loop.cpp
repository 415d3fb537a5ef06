#include "flow/main_loop.h"

#include <array>

#include "base/keys.h"
#include "commands/bookmarks.h"
#include "commands/byte_classes.h"
#include "commands/byte_entry.h"
#include "commands/compare.h"
#include "commands/copy_out.h"
#include "commands/data_values.h"
#include "commands/editor.h"
#include "commands/exit_question.h"
#include "commands/go_to_offset.h"
#include "commands/go_to_page.h"
#include "commands/help_window.h"
#include "commands/key_reading.h"
#include "commands/mouse.h"
#include "commands/navigation.h"
#include "commands/page_display.h"
#include "commands/paste.h"
#include "commands/search.h"
#include "commands/selection.h"
#include "commands/window_fit.h"
#include "commands/write_now.h"
#include "screen/key_table.h"
#include "screen/layout.h"

namespace pemzo {
namespace {

using key_handler = void (*)(Editor&);

// The code read_command_key gives for a key: its character for Esc, its scan code for the
// keys that type no character.
constexpr int code_of(keystroke key) {
  const int character = key & 0xFF;
  return character != 0 && character != 0xE0 ? character : key >> 8;
}

struct KeyBinding {
  keystroke key;
  key_handler handler;
};

// The handler of each key of the key table (screen/key_table.h), which says how the key is
// looked up. A key without a handler goes to byte entry.
constexpr KeyBinding key_handlers[] = {
    {keys::esc, exit_handler},  // also Ctrl+[ and Alt+]
    {keys::f1, show_help_window},
    {keys::f2, undo_change},
    {keys::f3, go_to_page},
    {keys::f4, key_switch_area},
    {keys::f5, search_text},
    {keys::f6, search_hex},
    {keys::f9, toggle_extended},
    {keys::f10, exit_handler},
    {keys::home, key_home},
    {keys::up, key_up},
    {keys::page_up, key_page_up},
    {keys::left, key_left},
    {keys::right, key_right},
    {keys::end, key_end},
    {keys::down, key_down},
    {keys::page_down, key_page_down},
    {keys::shift_f5, repeat_search_text},
    {keys::shift_f6, repeat_search_hex},
    {keys::ctrl_end, key_file_end},
    {keys::ctrl_page_down, key_file_end},
    {keys::ctrl_home, key_file_start},
    {keys::ctrl_page_up, key_file_start},

    {keys::ctrl_g, go_to_offset},
    {keys::ctrl_f, search_any_case},
    {keys::ctrl_n, search_next},
    {keys::ctrl_p, search_previous},
    {keys::ctrl_u, undo_newest_change},
    {keys::ctrl_y, redo_change},
    {keys::ctrl_w, write_now},
    {keys::ctrl_o, compare_with_file},
    {keys::ctrl_d, next_difference},
    {keys::ctrl_b, previous_difference},
    {keys::alt_p, previous_difference},
    {keys::ctrl_k, toggle_byte_classes},
    {keys::f11, show_keys_window},
    {keys::f12, data_inspector},
    {keys::ctrl_t, toggle_mark},
    {keys::ctrl_c, copy_bytes},
    {keys::ctrl_e, search_utf16},
    {keys::ctrl_r, replace_matches},
    {keys::ctrl_l, repaint_screen},
    {keys::ctrl_x, bookmarks_window},
    {keys::mouse_report, act_on_mouse},
};

constexpr key_handler handler_of(keystroke key) {
  for (const KeyBinding& b : key_handlers)
    if (b.key == key) return b.handler;
  return nullptr;
}

// How many rows of the key table, and how many handlers, a key has.
constexpr int rows_of(keystroke key) {
  int n = 0;
  for (const KeyRow& r : key_rows) n += r.key == key;
  return n;
}

constexpr int handlers_of(keystroke key) {
  int n = 0;
  for (const KeyBinding& b : key_handlers) n += b.key == key;
  return n;
}

// Every row the editor dispatches has one handler, the terminal's keys none, and every handler
// has its row: a command cannot be bound without being listed, nor listed without being bound.
constexpr bool handlers_match_rows() {
  for (const KeyRow& r : key_rows)
    if (rows_of(r.key) != 1 || handlers_of(r.key) != (r.how == key_dispatch::by_terminal ? 0 : 1))
      return false;
  for (const KeyBinding& b : key_handlers)
    if (rows_of(b.key) != 1) return false;
  return true;
}
static_assert(handlers_match_rows(), "a key of the key table without its handler, or the reverse");

// Pemzo's own keys, looked up by the whole keystroke word.
constexpr int own_key_count() {
  int n = 0;
  for (const KeyRow& r : key_rows) n += r.how == key_dispatch::by_word;
  return n;
}

constexpr std::array<KeyBinding, own_key_count()> make_own_bindings() {
  std::array<KeyBinding, own_key_count()> t{};
  std::size_t i = 0;
  for (const KeyRow& r : key_rows)
    if (r.how == key_dispatch::by_word) t[i++] = KeyBinding{r.key, handler_of(r.key)};
  return t;
}

constexpr std::array<KeyBinding, own_key_count()> own_bindings = make_own_bindings();

key_handler own_command_for(keystroke word) {
  for (const KeyBinding& b : own_bindings)
    if (b.key == word) return b.handler;
  return nullptr;
}

// The help window's keys by code, as the loop looks keys up.
constexpr std::array<key_handler, 256> make_key_table() {
  std::array<key_handler, 256> t{};
  for (const KeyRow& r : key_rows)
    if (r.how == key_dispatch::by_code) t[code_of(r.key)] = handler_of(r.key);
  return t;
}

constexpr std::array<key_handler, 256> key_table = make_key_table();

}  // namespace

void place_cursor(Editor& e) {
  const ScreenPos cell = cursor_cell(e.st.cursor, e.view.columns, e.st.geometry);
  e.console.gotoxy(cell.column, cell.row);
}

void dispatch_key(Editor& e, int code) {
  if (!e.keys.key_is_ascii) {
    if (const key_handler own = own_command_for(e.keys.last_word)) {
      own(e);
      return;
    }
  }
  if (!e.keys.key_is_ascii && code >= 0 && code < 256 && key_table[code] != nullptr) {
    key_table[code](e);
    return;
  }
  enter_byte(e, code);
}

namespace {

// The fields the loop keeps, for the cursor where it stands now.
void update_loop_fields(Editor& e) {
  e.fields.offset.update(e.console, e.fields.title, e.view.columns, e.st.cursor.offset);
  e.fields.changes.update_in_loop(e.console, e.doc.change_count());
  update_compare_notice(e);
  show_selection(e);
  place_cursor(e);
}

// While the loop waits for a key: a file another program has grown or cut is followed, and
// with --fit the window's size.
void follow_while_idle(Editor& e) {
  const bool resized = follow_window_size(e);
  const bool length_changed = !e.doc.sized_by_reading() && follow_file_length(e);
  if (resized || length_changed) update_loop_fields(e);
}

}  // namespace

void follow_window_while_waiting(Editor& e) {
  if (e.keys.mouse_wanted && follow_window_size(e)) update_loop_fields(e);
}

void run_main_loop(Editor& e) {
  EditorState& s = e.st;
  // A file sized by reading learns its length only from reads; waking up would tell nothing.
  const idle_check idle = e.doc.sized_by_reading() && !s.fit ? nullptr : follow_while_idle;
  e.console.clrscr();
  message_line_blanked(s.message, e.console.attribute());
  draw_name_field(e.console, e.fields.title, s.file_name, s.utf8);
  e.fields.size.draw(e.console, e.fields.title, s.last_offset);
  draw_loaded_page(e, 0);  // start-up has read the first page
  start_bookmarks(e);

  while (!s.quit_requested) {
    follow_window_size(e);  // a window resized while a prompt or a window was up
    update_loop_fields(e);
    const int code = read_loop_key(e, idle);
    if (e.keys.input_ended) break;
    if (code == KeyReader::paste_code)
      enter_paste(e, e.keys.paste);
    else
      dispatch_key(e, code);
    if (e.keys.input_ended) break;
  }
}

}  // namespace pemzo
