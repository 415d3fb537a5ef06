#include "terminal/key_decoder.h"

#include <cctype>

#include "base/keys.h"

namespace pemzo::terminal {
namespace {

constexpr char esc = '\x1b';

keystroke word(int scan, int character = 0) {
  return static_cast<keystroke>(scan << 8 | character);
}

// A CSI sequence (Esc [) ends with a byte from 0x40 to 0x7E; parameters and intermediates
// lie in 0x20 to 0x3F. Returns the length of the whole sequence, 0 when it has not ended
// yet, or the length up to a byte that cannot belong to it (the sequence is broken there).
std::size_t csi_length(std::string_view s, bool* complete) {
  for (std::size_t i = 2; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b >= 0x40 && b <= 0x7E) {
      *complete = true;
      return i + 1;
    }
    if (b < 0x20 || b > 0x3F) {
      *complete = true;
      return i;  // broken: drop what came before this byte
    }
  }
  *complete = false;
  return 0;
}

std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

}  // namespace

std::vector<KeySequence> fallback_sequences() {
  std::vector<KeySequence> t = {
      // xterm, tmux, screen (normal and application cursor mode)
      {"\x1b[A", keys::up},
      {"\x1b[B", keys::down},
      {"\x1b[C", keys::right},
      {"\x1b[D", keys::left},
      {"\x1bOA", keys::up},
      {"\x1bOB", keys::down},
      {"\x1bOC", keys::right},
      {"\x1bOD", keys::left},
      {"\x1b[H", keys::home},
      {"\x1b[F", keys::end},
      {"\x1bOH", keys::home},
      {"\x1bOF", keys::end},
      {"\x1b[1~", keys::home},  // VT220 / tmux style
      {"\x1b[4~", keys::end},
      {"\x1b[7~", keys::home},  // rxvt
      {"\x1b[8~", keys::end},
      {"\x1b[2~", keys::insert},
      {"\x1b[3~", keys::del},
      {"\x1b[5~", keys::page_up},
      {"\x1b[6~", keys::page_down},
      {"\x1b[Z", keys::shift_tab},
      {"\x1bOP", keys::f1},
      {"\x1bOQ", keys::f2},
      {"\x1bOR", keys::f3},
      {"\x1bOS", keys::f4},
      {"\x1b[11~", keys::f1},  // rxvt, old xterm
      {"\x1b[12~", keys::f2},
      {"\x1b[13~", keys::f3},
      {"\x1b[14~", keys::f4},
      {"\x1b[[A", keys::f1},  // linux console
      {"\x1b[[B", keys::f2},
      {"\x1b[[C", keys::f3},
      {"\x1b[[D", keys::f4},
      {"\x1b[[E", keys::f5},
      // xterm with modifiers: Ctrl (;5)
      {"\x1b[1;5H", keys::ctrl_home},
      {"\x1b[1;5F", keys::ctrl_end},
      {"\x1b[5;5~", keys::ctrl_page_up},
      {"\x1b[6;5~", keys::ctrl_page_down},
      {"\x1b[1;5D", keys::ctrl_left},
      {"\x1b[1;5C", keys::ctrl_right},
      // rxvt with Ctrl
      {"\x1b[7^", keys::ctrl_home},
      {"\x1b[8^", keys::ctrl_end},
      {"\x1b[5^", keys::ctrl_page_up},
      {"\x1b[6^", keys::ctrl_page_down},
      {"\x1bOd", keys::ctrl_left},
      {"\x1bOc", keys::ctrl_right},
  };
  // Function keys: F1..F4 as SS3 P..S, F5..F12 as CSI n ~; with a modifier xterm sends
  // CSI 1;m P..S and CSI n;m ~ (m = 2 Shift, 5 Ctrl, 3 Alt).
  static const char* const csi_numbers[] = {"15", "17", "18", "19", "20", "21", "23", "24"};
  static const int f11_f12_scan[3][2] = {{0x87, 0x88}, {0x89, 0x8A}, {0x8B, 0x8C}};
  struct Modifier {
    char code;
    int f1_scan;  // scan code of F1 with this modifier; F1..F10 are consecutive
  };
  static const Modifier modifiers[] = {{'0', 0x3B}, {'2', 0x54}, {'5', 0x5E}, {'3', 0x68}};
  for (int m = 0; m < 4; ++m) {
    const Modifier mod = modifiers[m];
    for (int f = 0; f < 12; ++f) {
      int scan = 0;
      if (f < 10)
        scan = mod.f1_scan + f;
      else
        scan = m == 0 ? (f == 10 ? 0x85 : 0x86) : f11_f12_scan[m - 1][f - 10];
      std::string seq;
      if (f < 4) {
        if (m == 0) continue;  // the plain ones are listed above
        seq = std::string("\x1b[1;") + mod.code + static_cast<char>('P' + f);
      } else if (m == 0) {
        seq = std::string("\x1b[") + csi_numbers[f - 4] + "~";
      } else {
        seq = std::string("\x1b[") + csi_numbers[f - 4] + ";" + mod.code + "~";
      }
      t.push_back({seq, word(scan)});
    }
  }
  return t;
}

KeyDecoder::KeyDecoder(std::vector<KeySequence> table) {
  for (KeySequence& k : table) {
    if (k.bytes.empty()) continue;
    bool seen = false;
    for (const KeySequence& have : table_) seen = seen || have.bytes == k.bytes;
    if (!seen) table_.push_back(std::move(k));
  }
}

Decoded KeyDecoder::decode(std::string_view in, bool more_may_come) const {
  if (in.empty()) return {};
  const auto first = static_cast<unsigned char>(in[0]);

  if (first == esc) {
    // The longest named sequence that the input starts with; or wait when the input is the
    // start of a longer one.
    const KeySequence* best = nullptr;
    bool longer_possible = false;
    for (const KeySequence& k : table_) {
      if (in.starts_with(k.bytes)) {
        if (best == nullptr || k.bytes.size() > best->bytes.size()) best = &k;
      } else if (k.bytes.starts_with(in)) {
        longer_possible = true;
      }
    }
    if (longer_possible && more_may_come) return {};
    if (best != nullptr) return {Decoded::key, best->key, best->bytes.size()};

    if (in.size() == 1) {
      if (more_may_come) return {};
      return {Decoded::key, keys::esc, 1};
    }
    const auto second = static_cast<unsigned char>(in[1]);
    if (second == '[') {
      bool complete = false;
      const std::size_t n = csi_length(in, &complete);
      if (complete) return {Decoded::ignored, 0, n};
      if (more_may_come) return {};
      return {Decoded::ignored, 0, in.size()};
    }
    if (second == 'O') {
      if (in.size() >= 3) return {Decoded::ignored, 0, 3};  // SS3 and one character
      if (more_may_come) return {};
      return {Decoded::key, keys::alt('o'), 2};
    }
    if (std::isalnum(second)) return {Decoded::key, keys::alt(second), 2};
    if (second == esc || second < 0x20) return {Decoded::key, keys::esc, 1};
    return {Decoded::ignored, 0, 2};  // Alt with another character: not a key of the table
  }

  if (first < 0x80) {
    // A NUL (Ctrl+Space, Ctrl+@) has no keystroke word of its own; 0 would read as Ctrl+Break.
    if (first == 0) return {Decoded::ignored, 0, 1};
    const keystroke k = keys::from_char(first);
    if (k == 0) return {Decoded::ignored, 0, 1};
    return {Decoded::key, k, 1};
  }

  // A non-ASCII character: its UTF-8 bytes are taken whole and give the word 0x0000. A stray
  // byte (a single-byte locale, or a broken sequence) is one such character.
  std::size_t n = utf8_length(first);
  std::size_t have = 1;
  while (have < n && have < in.size() && (static_cast<unsigned char>(in[have]) & 0xC0) == 0x80)
    ++have;
  if (have < n && have == in.size() && more_may_come) return {};
  return {Decoded::key, 0, have};
}

}  // namespace pemzo::terminal
