// pemzo-keys: shows the keystroke word that Pemzo reads for every key pressed, so that users
// can check what their terminal sends. Esc pressed twice in a row ends it.

#include <cctype>
#include <clocale>
#include <cstdio>
#include <string>

#include "base/keys.h"
#include "screen/console.h"
#include "terminal/key_decoder.h"
#include "terminal/standard_descriptors.h"
#include "terminal/terminal_host.h"

namespace {

using pemzo::keystroke;
namespace keys = pemzo::keys;
namespace pc = pemzo::terminal::pc_keys;

// Names a keystroke word in two stages: the table of exact words first, then rules on the word's
// two bytes. A key whose low byte is 1 to 26 needs a table entry, or the rules would call it Ctrl
// and a letter. Every word gets some text, if only a catch-all.
std::string name_of(keystroke k) {
  struct Named {
    keystroke key;
    const char* name;
  };
  static const Named named[] = {
      {keys::enter, "Enter"},
      {keys::backspace, "Backspace"},
      {keys::tab, "Tab"},
      {keys::shift_tab, "Shift+Tab"},
      {keys::esc, "Esc"},
      {keys::f11, "F11"},
      {keys::f12, "F12"},
      {keys::up, "Up"},
      {keys::down, "Down"},
      {keys::left, "Left"},
      {keys::right, "Right"},
      {keys::home, "Home"},
      {keys::end, "End"},
      {keys::page_up, "PgUp"},
      {keys::page_down, "PgDn"},
      {keys::insert, "Ins"},
      {keys::del, "Del"},
      {keys::ctrl_home, "Ctrl+Home"},
      {keys::ctrl_end, "Ctrl+End"},
      {keys::ctrl_page_up, "Ctrl+PgUp"},
      {keys::ctrl_page_down, "Ctrl+PgDn"},
      {keys::ctrl_left, "Ctrl+Left"},
      {keys::ctrl_right, "Ctrl+Right"},
      {pc::ctrl_up, "Ctrl+Up"},
      {pc::ctrl_down, "Ctrl+Down"},
      {pc::ctrl_2, "Ctrl+2 (or Ctrl+Space, Ctrl+@)"},
      {keys::alt_close_bracket, "Alt+] (acts as Esc)"},
      {pc::alt_up, "Alt+Up"},
      {pc::alt_down, "Alt+Down"},
      {pc::alt_left, "Alt+Left"},
      {pc::alt_right, "Alt+Right"},
      {pc::alt_home, "Alt+Home"},
      {pc::alt_end, "Alt+End"},
      {pc::alt_page_up, "Alt+PgUp"},
      {pc::alt_page_down, "Alt+PgDn"},
      {pc::alt_insert, "Alt+Ins"},
      {pc::alt_del, "Alt+Del"},
      {pc::inert_key, "Menu (does nothing)"},
      {pc::keypad_0, "Keypad 0"},
      {pc::keypad_1, "Keypad 1"},
      {pc::keypad_2, "Keypad 2"},
      {pc::keypad_3, "Keypad 3"},
      {pc::keypad_4, "Keypad 4"},
      {pc::keypad_5, "Keypad 5"},
      {pc::keypad_6, "Keypad 6"},
      {pc::keypad_7, "Keypad 7"},
      {pc::keypad_8, "Keypad 8"},
      {pc::keypad_9, "Keypad 9"},
      {pc::keypad_dot, "Keypad ."},
      {pc::keypad_plus, "Keypad +"},
      {pc::keypad_minus, "Keypad -"},
      {pc::keypad_star, "Keypad *"},
      {pc::keypad_slash, "Keypad /"},
      {pc::keypad_enter, "Keypad Enter"},
      {0x0000, "a non-ASCII character"},
  };
  // The first match wins, so if two constants held the same word the earlier name would be shown.
  // The zero word is settled here too and never reaches the rules below.
  for (const Named& n : named)
    if (n.key == k) return n.name;
  // For example, 0x8DE0 splits into scan 0x8D and ch 0xE0.
  const int scan = k >> 8, ch = k & 0xFF;
  if (ch == 0) {
    struct Range {
      int first_scan;
      const char* prefix;
    };
    static const Range f_ranges[] = {
        {0x3B, "F"}, {0x54, "Shift+F"}, {0x5E, "Ctrl+F"}, {0x68, "Alt+F"}};
    // Each range covers ten scans, F1 to F10, and the next begins right after it or later, so none
    // overlap. Word 0x3D00 has scan 0x3D, and 0x3D - 0x3B + 1 gives F3.
    for (const Range& r : f_ranges)
      if (scan >= r.first_scan && scan < r.first_scan + 10)
        return r.prefix + std::to_string(scan - r.first_scan + 1);
    static const char* const f11_f12[] = {"Shift+F11", "Shift+F12", "Ctrl+F11",
                                          "Ctrl+F12",  "Alt+F11",   "Alt+F12"};
    // The bounds keep the index within the six names: scan 0x8A gives index 3, Ctrl+F12.
    if (scan >= 0x87 && scan <= 0x8C) return f11_f12[scan - 0x87];
    // Works backwards: each printable character is put through keys::alt until one yields this
    // word. Only letters, digits, - and = are accepted.
    for (int c = 0x20; c < 0x7F; ++c)
      if (keys::alt(static_cast<unsigned char>(c)) == k &&
          (std::isalnum(c) != 0 || c == '-' || c == '='))
        return std::string("Alt+") + static_cast<char>(std::toupper(c));
    return "a key without a name";
  }
  // The scan byte is ignored from here on. A ch of 0x17 is 23, so 'A' + 22 gives Ctrl+W.
  if (ch >= 1 && ch <= 26) return std::string("Ctrl+") + static_cast<char>('A' + ch - 1);
  if (ch == ' ') return "Space";
  if (ch > 0x20 && ch < 0x7F) return std::string("'") + static_cast<char>(ch) + "'";
  return "a control code";
}

}  // namespace

// Returns 3 if the screen cannot be opened, 128 plus the signal number if a signal stopped the
// host, and 0 otherwise.
int main() {
  pemzo::terminal::open_missing_standard_descriptors();
  std::setlocale(LC_ALL, "");
  pemzo::terminal::TerminalHost host;
  const int rows = host.terminal_rows();
  std::string why;
  pemzo::UserInterface* ui = host.open_screen(rows, &why);
  if (ui == nullptr) {
    host.write_stderr("pemzo-keys: " + why + "\n");
    return 3;
  }
  pemzo::Console console(rows, 80);
  console.textattr(0x30);
  console.cputs(" pemzo-keys: press keys to see their keystroke words; Esc twice ends.        ");
  console.textattr(0x07);
  // The window starts at row 3, so the key lines stay clear of the heading written in row 1.
  console.window(1, 3, 80, rows);
  bool last_was_esc = false;
  for (;;) {
    // Presenting before the wait puts the previous key's line on the screen while the next one is
    // awaited.
    ui->present(console);
    const std::optional<pemzo::InputEvent> in = ui->take_input();
    if (!in) break;
    // Other input is skipped without touching last_was_esc, so it does not break up a pair of
    // Escs.
    if (in->kind != pemzo::InputEvent::Kind::key) continue;
    const std::optional<keystroke> k = in->key;
    // Alt sent as Esc and the key is also what a quick Esc, then the key sends: Pemzo takes it
    // only where it is a command of its own.
    const char* const as_esc = in->esc_prefixed ? " (Esc and a key: types nothing)" : "";
    char line[128];
    std::snprintf(line, sizeof line, "0x%04X %s%s\r\n", *k, name_of(*k).c_str(), as_esc);
    console.cputs(line);
    // Tested before last_was_esc is updated, since it must still describe the key before this one.
    // Esc, x, Esc therefore goes on.
    if (*k == keys::esc && last_was_esc) break;
    last_was_esc = *k == keys::esc;
  }
  host.close_screen();
  const int sig = host.stop_signal();
  return sig != 0 ? 128 + sig : 0;
}
