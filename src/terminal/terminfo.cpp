#include "terminal/terminfo.h"

#include <curses.h>
#include <langinfo.h>

#include <cstring>

#include "base/keys.h"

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
  *out = s;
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

TerminalStrings painter_strings() {
  TerminalStrings t;
  const char* codeset = nl_langinfo(CODESET);
  t.utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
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
      {"kcuu1", keys::up},           {"kcud1", keys::down},
      {"kcub1", keys::left},         {"kcuf1", keys::right},
      {"khome", keys::home},         {"kend", keys::end},
      {"kpp", keys::page_up},        {"knp", keys::page_down},
      {"kich1", keys::insert},       {"kdch1", keys::del},
      {"kcbt", keys::shift_tab},     {"kent", keys::enter},
      {"kHOM5", keys::ctrl_home},    {"kEND5", keys::ctrl_end},
      {"kPRV5", keys::ctrl_page_up}, {"kNXT5", keys::ctrl_page_down},
      {"kLFT5", keys::ctrl_left},    {"kRIT5", keys::ctrl_right},
  };
  // kf1..kf12 plain, kf13..kf24 Shift, kf25..kf36 Ctrl, kf49..kf60 Alt (the xterm numbering).
  static const int f_scan[4][12] = {
      {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x85, 0x86},
      {0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x87, 0x88},
      {0x5E, 0x5F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x89, 0x8A},
      {0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x8B, 0x8C}};
  static const int f_base[4] = {1, 13, 25, 49};
  std::vector<KeySequence> table;
  for (const Named& n : named) {
    std::string seq;
    if (capability(n.cap, &seq)) table.push_back({seq, n.key});
  }
  for (int m = 0; m < 4; ++m) {
    for (int f = 0; f < 12; ++f) {
      const std::string name = "kf" + std::to_string(f_base[m] + f);
      std::string seq;
      if (capability(name.c_str(), &seq))
        table.push_back({seq, static_cast<keystroke>(f_scan[m][f] << 8)});
    }
  }
  // Only sequences that start with Esc are decoded from the table; single control bytes
  // (a kbs of ^H or ^?, a kent of ^M) are the plain characters' business.
  std::erase_if(table, [](const KeySequence& k) { return k.bytes.size() < 2 || k.bytes[0] != 27; });
  return table;
}

}  // namespace pemzo::terminal::terminfo
