#include "terminal/terminfo.h"

#include <curses.h>
#include <langinfo.h>

#include <cstring>
#include <iterator>

#include "base/keys.h"
#include "terminal/terminfo_padding.h"

// Last: it defines macros named after every capability (columns, lines, tab, ...).
#include <term.h>

namespace pemzo::terminal::terminfo {

bool load(const char* term, int fd) {
  use_extended_names(TRUE);
  int err = 0;
  return setupterm(term, fd, &err) == OK;
}

void unload() {
  if (cur_term != nullptr) del_curterm(cur_term);
}

bool capability(const char* name, std::string* out) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return false;
  *out = without_padding(s);
  return true;
}

std::string capability_or_empty(const char* name) {
  std::string s;
  capability(name, &s);
  return s;
}

std::string with_parameters(const std::string& cap, int first, int second) {
  return tiparm(cap.c_str(), first, second);
}

bool locale_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

TerminalStrings painter_strings() {
  TerminalStrings t;
  t.utf8 = locale_is_utf8();
  capability("sgr0", &t.sgr0);
  capability("bold", &t.bold);
  capability("rev", &t.reverse);
  capability("smul", &t.underline);
  capability("clear", &t.clear);
  capability("civis", &t.civis);
  capability("cnorm", &t.cnorm);
  t.bce = tigetflag("bce") > 0;
  t.last_cell_scrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  std::string cup, hpa, cuf, setaf, setab;
  capability("cup", &cup);
  t.cup = [cup](int row, int column) { return with_parameters(cup, row, column); };
  if (capability("hpa", &hpa)) t.hpa = [hpa](int column) { return with_parameters(hpa, column); };
  if (capability("cuf", &cuf)) t.cuf = [cuf](int n) { return with_parameters(cuf, n); };
  const int colours = tigetnum("colors");
  if (capability("setaf", &setaf) && capability("setab", &setab) && colours >= 8) {
    t.depth = colours >= 16 ? ColourDepth::sixteen : ColourDepth::eight;
    const int fgs = t.depth == ColourDepth::sixteen ? 16 : 8;
    for (int i = 0; i < fgs; ++i) t.fg[static_cast<std::size_t>(i)] = with_parameters(setaf, i);
    for (int i = 0; i < 8; ++i) t.bg[static_cast<std::size_t>(i)] = with_parameters(setab, i);
  }
  return t;
}

std::vector<KeySequence> key_sequences() {
  struct Named {
    const char* cap;
    keystroke key;
  };
  static const Named named[] = {
      {"kcuu1", keys::up},
      {"kcud1", keys::down},
      {"kcub1", keys::left},
      {"kcuf1", keys::right},
      {"khome", keys::home},
      {"kend", keys::end},
      {"kpp", keys::page_up},
      {"knp", keys::page_down},
      {"kich1", keys::insert},
      {"kdch1", keys::del},
      {"kcbt", keys::shift_tab},
      {"kent", pc_keys::keypad_enter},
      // Shift with a cursor or editing key is that key.
      {"kri", keys::up},
      {"kUP", keys::up},
      {"kind", keys::down},
      {"kDN", keys::down},
      {"kLFT", keys::left},
      {"kRIT", keys::right},
      {"kHOM", keys::home},
      {"kEND", keys::end},
      {"kPRV", keys::page_up},
      {"kNXT", keys::page_down},
      {"kIC", keys::insert},
      {"kDC", keys::del},
      {"kUP5", pc_keys::ctrl_up},
      {"kDN5", pc_keys::ctrl_down},
      {"kHOM5", keys::ctrl_home},
      {"kEND5", keys::ctrl_end},
      {"kPRV5", keys::ctrl_page_up},
      {"kNXT5", keys::ctrl_page_down},
      {"kLFT5", keys::ctrl_left},
      {"kRIT5", keys::ctrl_right},
  };
  std::vector<KeySequence> table;
  for (const Named& n : named) {
    std::string seq;
    if (capability(n.cap, &seq)) table.push_back({seq, n.key, "terminfo"});
  }

  // The function keys kf1 to kf63, numbered by the terminal's family. xterm's: kf13 to kf24
  // are Shift+F1 to Shift+F12, kf25 to kf36 Ctrl, kf49 to kf60 Alt. The VT220 numbering of
  // rxvt, rxvt-unicode and the Linux console, told by a kf13 of Esc [ 2 5 ~: Shift+Fn is
  // F(n+10), so kf13 to kf20 are Shift+F3 to Shift+F10 and kf21, kf22 Shift+F11, Shift+F12
  // (Shift+F1 and Shift+F2 send F11 and F12; the fixed table has their Ctrl forms).
  const bool vt220_numbering = capability_or_empty("kf13") == "\x1b[25~";
  auto key_of_kf = [&](int n) -> keystroke {
    if (n >= 1 && n <= 12) return pc_keys::f(n);
    if (vt220_numbering) return n >= 13 && n <= 22 ? pc_keys::shift_f(n - 10) : 0;
    if (n >= 13 && n <= 24) return pc_keys::shift_f(n - 12);
    if (n >= 25 && n <= 36) return pc_keys::ctrl_f(n - 24);
    if (n >= 49 && n <= 60) return pc_keys::alt_f(n - 48);
    return 0;
  };
  for (int n = 1; n <= 60; ++n) {
    const keystroke key = key_of_kf(n);
    std::string seq;
    const std::string name = "kf" + std::to_string(n);
    // The keypad's application sequences are the keypad's keys (vt100 calls them F5 to F10).
    if (key != 0 && capability(name.c_str(), &seq) && !is_keypad_sequence(seq))
      table.push_back({seq, key, "terminfo"});
  }
  // Only sequences that start with Esc are decoded from the table; single control bytes
  // (a kbs of ^H or ^?, a kent of ^M) are the plain characters' business.
  std::erase_if(table, [](const KeySequence& k) { return k.bytes.size() < 2 || k.bytes[0] != 27; });
  return table;
}

// What a family sends that means another key there than elsewhere, told by its entry: ahead
// of everything else, so that it wins.
std::vector<KeySequence> family_sequences() {
  std::vector<KeySequence> table;
  // xterm's numbering (Shift+F1 as F13 = Esc [ 1 ; 2 P): Esc [ 2 9 ~ is its Menu key, a key
  // that does nothing.
  // With the VT220 numbering (rxvt, the Linux console) the same bytes are Shift+F6.
  if (capability_or_empty("kf13") == "\x1b[1;2P")
    table.push_back({"\x1b[29~", pc_keys::inert_key, "xterm"});
  // rxvt and rxvt-unicode (Home as Esc [ 7 ~): with NumLock off the keypad in application mode
  // sends Esc O and the digit's letter for its cursor and editing keys.
  if (capability_or_empty("khome") == "\x1b[7~") {
    namespace k = keys;
    const KeySequence keypad[] = {
        {"\x1bOx", k::up, "rxvt"},      {"\x1bOr", k::down, "rxvt"},
        {"\x1bOt", k::left, "rxvt"},    {"\x1bOv", k::right, "rxvt"},
        {"\x1bOw", k::home, "rxvt"},    {"\x1bOq", k::end, "rxvt"},
        {"\x1bOy", k::page_up, "rxvt"}, {"\x1bOs", k::page_down, "rxvt"},
        {"\x1bOp", k::insert, "rxvt"},  {"\x1bOn", k::del, "rxvt"},
    };
    table.insert(table.end(), std::begin(keypad), std::end(keypad));
  }
  return table;
}

std::vector<KeySequence> key_table() {
  std::vector<KeySequence> table = family_sequences();
  for (KeySequence& k : key_sequences()) table.push_back(std::move(k));
  for (KeySequence& k : fallback_sequences()) table.push_back(std::move(k));
  return table;
}

}  // namespace pemzo::terminal::terminfo
