#include "terminal/terminfo.h"

#include <curses.h>
#include <langinfo.h>

#include <cstring>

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
  static const int plain[12] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40,
                                0x41, 0x42, 0x43, 0x44, 0x85, 0x86};
  static const int shifted[12] = {0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
                                  0x5A, 0x5B, 0x5C, 0x5D, 0x87, 0x88};
  static const int ctrl[12] = {0x5E, 0x5F, 0x60, 0x61, 0x62, 0x63,
                               0x64, 0x65, 0x66, 0x67, 0x89, 0x8A};
  static const int alt[12] = {0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D,
                              0x6E, 0x6F, 0x70, 0x71, 0x8B, 0x8C};
  const bool vt220_numbering = capability_or_empty("kf13") == "\x1b[25~";
  auto scan_of_kf = [&](int n) -> int {
    if (n >= 1 && n <= 12) return plain[n - 1];
    if (vt220_numbering) return n >= 13 && n <= 22 ? shifted[n - 11] : 0;
    if (n >= 13 && n <= 24) return shifted[n - 13];
    if (n >= 25 && n <= 36) return ctrl[n - 25];
    if (n >= 49 && n <= 60) return alt[n - 49];
    return 0;
  };
  for (int n = 1; n <= 60; ++n) {
    const int scan = scan_of_kf(n);
    std::string seq;
    const std::string name = "kf" + std::to_string(n);
    // The keypad's application sequences are the keypad's keys (vt100 calls them F5 to F10).
    if (scan != 0 && capability(name.c_str(), &seq) && !is_keypad_sequence(seq))
      table.push_back({seq, static_cast<keystroke>(scan << 8), "terminfo"});
  }
  // Only sequences that start with Esc are decoded from the table; single control bytes
  // (a kbs of ^H or ^?, a kent of ^M) are the plain characters' business.
  std::erase_if(table, [](const KeySequence& k) { return k.bytes.size() < 2 || k.bytes[0] != 27; });
  return table;
}

std::vector<KeySequence> key_table() {
  std::vector<KeySequence> table = key_sequences();
  for (KeySequence& k : fallback_sequences()) table.push_back(std::move(k));
  return table;
}

}  // namespace pemzo::terminal::terminfo
