#include "terminal/key_decoder.h"

#include <algorithm>
#include <cctype>

#include "base/keys.h"

namespace pemzo::terminal {
namespace {

constexpr char esc = '\x1b';
constexpr unsigned char bel = 0x07, can = 0x18, sub = 0x1A;

using pc_keys::alt_f;
using pc_keys::ctrl_f;
using pc_keys::f;
using pc_keys::shift_f;

// The families, as the entries name them.
constexpr const char* all = "xterm, rxvt, linux, vt220, screen, tmux";
constexpr const char* xterm = "xterm, tmux";
constexpr const char* rxvt = "rxvt, rxvt-unicode";
constexpr const char* linux_console = "linux";
constexpr const char* ss3_cursor = "xterm, screen, tmux (application cursor mode)";
constexpr const char* keypad = "xterm, rxvt, linux, vt100, screen, tmux (application keypad)";

// An Alt key that came as Esc and a key, `used` bytes.
Decoded alt_by_esc(keystroke word, std::size_t used) {
  Decoded d{Decoded::key, word, used};
  d.esc_prefixed = true;
  return d;
}

// An old-style mouse report: Esc [ M and three bytes, each 0x20 or above (the button and the
// column and row, each plus 32), sent by a terminal with mode 1000 but not 1006 (the Linux
// console with gpm). A byte below 0x20 among them ends the Esc [ M, and what follows is keys.
// Settled before its end, the report's bytes still missing may yet come: the caller goes on
// dropping them (resume with old_mouse).
Decoded old_mouse_report(std::string_view s, bool more_may_come) {
  constexpr std::size_t length = 6;
  for (std::size_t i = 3; i < std::min(s.size(), length); ++i)
    if (static_cast<unsigned char>(s[i]) < 0x20) return {Decoded::ignored, 0, 3};
  if (s.size() >= length) return {Decoded::ignored, 0, length};
  if (more_may_come) return {};
  Decoded d{Decoded::ignored, 0, s.size(), Decoded::Inside::old_mouse};
  d.missing = length - s.size();
  return d;
}

// The rest of an old mouse report: up to `missing` bytes, each 0x20 or above.
Decoded drop_mouse_rest(std::string_view s, std::size_t missing, bool more_may_come) {
  std::size_t i = 0;
  while (i < missing && i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20) ++i;
  if (i == missing || i < s.size() || !more_may_come) return {Decoded::ignored, 0, i};
  Decoded d{Decoded::ignored, 0, i, Decoded::Inside::old_mouse};
  d.missing = missing - i;
  return d;
}

// A control sequence (Esc [) ends with a byte from 0x40 to 0x7E; parameters and intermediates
// lie in 0x20 to 0x3F. Scans `s` from `from` for that end: the whole sequence is dropped, up
// to a byte that cannot belong to it (the sequence is broken there), or as far as it goes.
Decoded drop_csi(std::string_view s, std::size_t from, bool more_may_come) {
  for (std::size_t i = from; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b >= 0x40 && b <= 0x7E) return {Decoded::ignored, 0, i + 1};
    if (b < 0x20 || b > 0x3F) return {Decoded::ignored, 0, i};
  }
  if (!more_may_come) return {Decoded::ignored, 0, s.size()};
  return {Decoded::ignored, 0, s.size(), Decoded::Inside::csi};
}

// A string (an operating-system command, or a device control, application program, privacy
// message or start-of-string string) from `from` to its end.
Decoded drop_string(std::string_view s, std::size_t from, Decoded::Inside kind,
                    bool more_may_come) {
  for (std::size_t i = from; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b == bel && kind == Decoded::Inside::osc) || b == can || b == sub)
      return {Decoded::ignored, 0, i + 1};
    if (b != esc) continue;
    if (i + 1 < s.size()) return {Decoded::ignored, 0, s[i + 1] == '\\' ? i + 2 : i};
    // An Esc at the end: the start of ST, or of what comes after the string.
    if (!more_may_come) return {Decoded::ignored, 0, i};
    if (i == 0) return {};
    return {Decoded::ignored, 0, i, kind};
  }
  if (!more_may_come) return {Decoded::ignored, 0, s.size()};
  return {Decoded::ignored, 0, s.size(), kind};
}

// Esc and one of ] ^ _ P X: a terminal's string when its end is in the input; otherwise, once
// settled (or when an Esc that starts something else comes first), the two keys' own.
Decoded string_or_keys(std::string_view s, bool more_may_come) {
  const auto second = static_cast<unsigned char>(s[1]);
  const bool osc = second == ']';
  for (std::size_t i = 2; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b == bel && osc) || b == can || b == sub) return {Decoded::ignored, 0, i + 1};
    if (b != esc) continue;
    if (i + 1 < s.size()) {
      if (s[i + 1] == '\\') return {Decoded::ignored, 0, i + 2};
      more_may_come = false;  // no end before the next key's Esc
    }
    break;
  }
  if (more_may_come) return {};
  if (osc) return {Decoded::key, keys::alt_close_bracket, 2};
  if (second == 'P' || second == 'X') return alt_by_esc(keys::alt(second), 2);
  return {Decoded::ignored, 0, 2};
}

std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

}  // namespace

std::vector<KeySequence> fallback_sequences() {
  namespace k = keys;
  namespace pc = pc_keys;
  return {
      // Cursor and editing keys.
      {"\x1b[A", k::up, all},
      {"\x1b[B", k::down, all},
      {"\x1b[C", k::right, all},
      {"\x1b[D", k::left, all},
      {"\x1bOA", k::up, ss3_cursor},
      {"\x1bOB", k::down, ss3_cursor},
      {"\x1bOC", k::right, ss3_cursor},
      {"\x1bOD", k::left, ss3_cursor},
      {"\x1b[H", k::home, "xterm"},
      {"\x1b[F", k::end, "xterm"},
      {"\x1bOH", k::home, ss3_cursor},
      {"\x1bOF", k::end, ss3_cursor},
      {"\x1b[1~", k::home, "vt220, linux, screen, tmux"},
      {"\x1b[4~", k::end, "vt220, linux, screen, tmux"},
      {"\x1b[7~", k::home, rxvt},
      {"\x1b[8~", k::end, rxvt},
      {"\x1b[2~", k::insert, all},
      {"\x1b[3~", k::del, all},
      {"\x1b[5~", k::page_up, all},
      {"\x1b[6~", k::page_down, all},
      {"\x1b[Z", k::shift_tab, "xterm, rxvt, screen, tmux"},
      // Shift with a cursor or editing key is that key, as on the PC.
      {"\x1b[1;2A", k::up, xterm},
      {"\x1b[1;2B", k::down, xterm},
      {"\x1b[1;2C", k::right, xterm},
      {"\x1b[1;2D", k::left, xterm},
      {"\x1b[1;2H", k::home, xterm},
      {"\x1b[1;2F", k::end, xterm},
      {"\x1b[2;2~", k::insert, xterm},
      {"\x1b[3;2~", k::del, xterm},
      {"\x1b[5;2~", k::page_up, xterm},
      {"\x1b[6;2~", k::page_down, xterm},
      {"\x1b[a", k::up, rxvt},
      {"\x1b[b", k::down, rxvt},
      {"\x1b[c", k::right, rxvt},
      {"\x1b[d", k::left, rxvt},
      {"\x1b[7$", k::home, rxvt},
      {"\x1b[8$", k::end, rxvt},
      {"\x1b[2$", k::insert, rxvt},
      {"\x1b[3$", k::del, rxvt},
      {"\x1b[5$", k::page_up, rxvt},
      {"\x1b[6$", k::page_down, rxvt},
      // Ctrl with a cursor key: words of their own.
      {"\x1b[1;5A", pc::ctrl_up, xterm},
      {"\x1b[1;5B", pc::ctrl_down, xterm},
      {"\x1b[1;5C", k::ctrl_right, xterm},
      {"\x1b[1;5D", k::ctrl_left, xterm},
      {"\x1b[1;5H", k::ctrl_home, xterm},
      {"\x1b[1;5F", k::ctrl_end, xterm},
      {"\x1b[5;5~", k::ctrl_page_up, xterm},
      {"\x1b[6;5~", k::ctrl_page_down, xterm},
      {"\x1bOa", pc::ctrl_up, rxvt},
      {"\x1bOb", pc::ctrl_down, rxvt},
      {"\x1bOc", k::ctrl_right, rxvt},
      {"\x1bOd", k::ctrl_left, rxvt},
      {"\x1b[7^", k::ctrl_home, rxvt},
      {"\x1b[8^", k::ctrl_end, rxvt},
      {"\x1b[5^", k::ctrl_page_up, rxvt},
      {"\x1b[6^", k::ctrl_page_down, rxvt},
      // Function keys.
      {"\x1bOP", f(1), "xterm, vt100, screen, tmux"},
      {"\x1bOQ", f(2), "xterm, vt100, screen, tmux"},
      {"\x1bOR", f(3), "xterm, vt100, screen, tmux"},
      {"\x1bOS", f(4), "xterm, vt100, screen, tmux"},
      {"\x1b[11~", f(1), "rxvt, rxvt-unicode, older xterm"},
      {"\x1b[12~", f(2), "rxvt, rxvt-unicode, older xterm"},
      {"\x1b[13~", f(3), "rxvt, rxvt-unicode, older xterm"},
      {"\x1b[14~", f(4), "rxvt, rxvt-unicode, older xterm"},
      {"\x1b[[A", f(1), linux_console},
      {"\x1b[[B", f(2), linux_console},
      {"\x1b[[C", f(3), linux_console},
      {"\x1b[[D", f(4), linux_console},
      {"\x1b[[E", f(5), linux_console},
      {"\x1b[15~", f(5), all},
      {"\x1b[17~", f(6), all},
      {"\x1b[18~", f(7), all},
      {"\x1b[19~", f(8), all},
      {"\x1b[20~", f(9), all},
      {"\x1b[21~", f(10), all},
      // F11 and F12; rxvt and the Linux console send Shift+F1 and Shift+F2 the same way.
      {"\x1b[23~", f(11), all},
      {"\x1b[24~", f(12), all},
      // Shift+Fn: xterm's own forms (its F(n+12)).
      {"\x1b[1;2P", shift_f(1), xterm},
      {"\x1b[1;2Q", shift_f(2), xterm},
      {"\x1b[1;2R", shift_f(3), xterm},
      {"\x1b[1;2S", shift_f(4), xterm},
      {"\x1b[15;2~", shift_f(5), xterm},
      {"\x1b[17;2~", shift_f(6), xterm},
      {"\x1b[18;2~", shift_f(7), xterm},
      {"\x1b[19;2~", shift_f(8), xterm},
      {"\x1b[20;2~", shift_f(9), xterm},
      {"\x1b[21;2~", shift_f(10), xterm},
      {"\x1b[23;2~", shift_f(11), xterm},
      {"\x1b[24;2~", shift_f(12), xterm},
      // Shift+Fn as F(n+10), the VT220 numbering of rxvt, rxvt-unicode and the Linux console.
      {"\x1b[25~", shift_f(3), "rxvt, rxvt-unicode, linux"},
      {"\x1b[26~", shift_f(4), "rxvt, rxvt-unicode, linux"},
      {"\x1b[28~", shift_f(5), "rxvt, rxvt-unicode, linux"},
      {"\x1b[29~", shift_f(6), "rxvt, rxvt-unicode, linux"},
      {"\x1b[31~", shift_f(7), "rxvt, rxvt-unicode, linux"},
      {"\x1b[32~", shift_f(8), "rxvt, rxvt-unicode, linux"},
      {"\x1b[33~", shift_f(9), "rxvt, rxvt-unicode, linux"},
      {"\x1b[34~", shift_f(10), "rxvt, rxvt-unicode, linux"},
      {"\x1b[23$", shift_f(11), rxvt},
      {"\x1b[24$", shift_f(12), rxvt},
      // Ctrl+Fn.
      {"\x1b[1;5P", ctrl_f(1), xterm},
      {"\x1b[1;5Q", ctrl_f(2), xterm},
      {"\x1b[1;5R", ctrl_f(3), xterm},
      {"\x1b[1;5S", ctrl_f(4), xterm},
      {"\x1b[15;5~", ctrl_f(5), xterm},
      {"\x1b[17;5~", ctrl_f(6), xterm},
      {"\x1b[18;5~", ctrl_f(7), xterm},
      {"\x1b[19;5~", ctrl_f(8), xterm},
      {"\x1b[20;5~", ctrl_f(9), xterm},
      {"\x1b[21;5~", ctrl_f(10), xterm},
      {"\x1b[23;5~", ctrl_f(11), xterm},
      {"\x1b[24;5~", ctrl_f(12), xterm},
      {"\x1b[11^", ctrl_f(1), rxvt},
      {"\x1b[12^", ctrl_f(2), rxvt},
      {"\x1b[13^", ctrl_f(3), rxvt},
      {"\x1b[14^", ctrl_f(4), rxvt},
      {"\x1b[15^", ctrl_f(5), rxvt},
      {"\x1b[17^", ctrl_f(6), rxvt},
      {"\x1b[18^", ctrl_f(7), rxvt},
      {"\x1b[19^", ctrl_f(8), rxvt},
      {"\x1b[20^", ctrl_f(9), rxvt},
      {"\x1b[21^", ctrl_f(10), rxvt},
      {"\x1b[23^", ctrl_f(11), rxvt},
      {"\x1b[24^", ctrl_f(12), rxvt},
      // Alt+Fn.
      {"\x1b[1;3P", alt_f(1), xterm},
      {"\x1b[1;3Q", alt_f(2), xterm},
      {"\x1b[1;3R", alt_f(3), xterm},
      {"\x1b[1;3S", alt_f(4), xterm},
      {"\x1b[15;3~", alt_f(5), xterm},
      {"\x1b[17;3~", alt_f(6), xterm},
      {"\x1b[18;3~", alt_f(7), xterm},
      {"\x1b[19;3~", alt_f(8), xterm},
      {"\x1b[20;3~", alt_f(9), xterm},
      {"\x1b[21;3~", alt_f(10), xterm},
      {"\x1b[23;3~", alt_f(11), xterm},
      {"\x1b[24;3~", alt_f(12), xterm},
      // The keypad in application mode (keypad transmit, which the editor turns on).
      {"\x1bOp", pc::keypad_0, keypad},
      {"\x1bOq", pc::keypad_1, keypad},
      {"\x1bOr", pc::keypad_2, keypad},
      {"\x1bOs", pc::keypad_3, keypad},
      {"\x1bOt", pc::keypad_4, keypad},
      {"\x1bOu", pc::keypad_5, keypad},
      {"\x1bOv", pc::keypad_6, keypad},
      {"\x1bOw", pc::keypad_7, keypad},
      {"\x1bOx", pc::keypad_8, keypad},
      {"\x1bOy", pc::keypad_9, keypad},
      {"\x1bOn", pc::keypad_dot, keypad},
      {"\x1bOk", pc::keypad_plus, keypad},
      {"\x1bOm", pc::keypad_minus, keypad},
      {"\x1bOj", pc::keypad_star, keypad},
      {"\x1bOo", pc::keypad_slash, keypad},
      {"\x1bOX", pc::keypad_equals, keypad},
      {"\x1bOl", pc::keypad_comma, keypad},
      {"\x1bOM", pc::keypad_enter, keypad},
  };
}

keystroke alt_of(keystroke key) {
  namespace k = keys;
  namespace pc = pc_keys;
  switch (key) {
    case k::up:
      return pc::alt_up;
    case k::down:
      return pc::alt_down;
    case k::left:
      return pc::alt_left;
    case k::right:
      return pc::alt_right;
    case k::home:
      return pc::alt_home;
    case k::end:
      return pc::alt_end;
    case k::page_up:
      return pc::alt_page_up;
    case k::page_down:
      return pc::alt_page_down;
    case k::insert:
      return pc::alt_insert;
    case k::del:
      return pc::alt_del;
    default:
      break;
  }
  for (int n = 1; n <= 12; ++n)
    if (key == f(n)) return alt_f(n);
  return 0;
}

bool is_keypad_sequence(std::string_view bytes) {
  if (bytes.size() != 3 || bytes[0] != esc || bytes[1] != 'O') return false;
  const char c = bytes[2];
  return (c >= 'j' && c <= 'y') || c == 'M' || c == 'X';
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
    if (in.size() >= 2 && in[1] == esc) return decode_alt(in, more_may_come);
    if (in.starts_with(paste_begin)) return {Decoded::paste_start, 0, paste_begin.size()};
    if (more_may_come && paste_begin.starts_with(in)) return {};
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
    if (in.starts_with("\x1b[M")) return old_mouse_report(in, more_may_come);

    if (in.size() == 1) {
      if (more_may_come) return {};
      return {Decoded::key, keys::esc, 1};
    }
    const auto second = static_cast<unsigned char>(in[1]);
    switch (second) {
      case '[':
        return drop_csi(in, 2, more_may_come);
      case 'O':
        // SS3 and one character; a control code after Esc O (the Esc of the next key, when
        // Alt+O came just before it) is no such character: Esc O is then Alt+O, and the control
        // code starts what comes next.
        if (in.size() >= 3 && static_cast<unsigned char>(in[2]) >= 0x20)
          return {Decoded::ignored, 0, 3};
        if (in.size() < 3 && more_may_come) return {};
        return alt_by_esc(keys::alt('o'), 2);
      case ']':  // an operating-system command; alone, Alt+]
      case '^':  // a privacy message
      case '_':  // an application program command
      case 'P':  // a device control string; alone, Alt+P
      case 'X':  // a start-of-string string; alone, Alt+X
        return string_or_keys(in, more_may_come);
      default:
        break;
    }
    if (std::isalnum(second) || second == '-' || second == '=')
      return alt_by_esc(keys::alt(second), 2);
    if (second < 0x20) return {Decoded::key, keys::esc, 1};
    // Alt with another character: not a key of the table. A non-ASCII character is taken
    // whole, so that none of its bytes is left to reach a prompt.
    if (second >= 0x80) {
      const Decoded c = decode(in.substr(1), more_may_come);
      if (c.kind == Decoded::need_more) return {};
      return {Decoded::ignored, 0, 1 + c.used};
    }
    return {Decoded::ignored, 0, 2};
  }

  if (first < 0x80) {
    // A NUL is the PC's Ctrl+2 (Ctrl+@), which terminals also send for Ctrl+Space: its word
    // has character 0 and scan byte 3, never the 0 of Ctrl+Break.
    if (first == 0) return {Decoded::key, pc_keys::ctrl_2, 1};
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

// Esc Esc: Esc followed by a whole key sequence (rxvt's Alt with a cursor or function key) is
// that key with Alt; otherwise the first Esc is the Esc key.
Decoded KeyDecoder::decode_alt(std::string_view in, bool more_may_come) const {
  const Decoded esc_key{Decoded::key, keys::esc, 1};
  if (in.size() == 2) return more_may_come ? Decoded{} : esc_key;
  if (in[2] != '[' && in[2] != 'O') return esc_key;
  Decoded d = decode(in.substr(1), more_may_come);
  if (d.kind == Decoded::need_more) return {};
  if (d.kind == Decoded::paste_start || d.used < 2) return esc_key;
  d.used += 1;
  if (d.kind == Decoded::key) {
    d.word = alt_of(d.word);
    d.esc_prefixed = d.word != 0;
    if (d.word == 0) d.kind = Decoded::ignored;
  }
  return d;
}

Decoded KeyDecoder::settle_full(std::string_view in) const {
  if (in.size() >= 2 && in[0] == esc) {
    switch (in[1]) {
      case ']':
        return drop_string(in, 2, Decoded::Inside::osc, true);
      case '^':
      case '_':
      case 'P':
      case 'X':
        return drop_string(in, 2, Decoded::Inside::control_string, true);
      default:
        break;
    }
  }
  return decode(in, false);
}

Decoded KeyDecoder::resume(std::string_view in, Decoded::Inside inside, bool more_may_come,
                           std::size_t missing) {
  switch (inside) {
    case Decoded::Inside::old_mouse:
      return drop_mouse_rest(in, missing, more_may_come);
    case Decoded::Inside::csi:
      return drop_csi(in, 0, more_may_come);
    case Decoded::Inside::osc:
    case Decoded::Inside::control_string:
      return drop_string(in, 0, inside, more_may_come);
    case Decoded::Inside::nothing:
      break;
  }
  return {Decoded::ignored, 0, 0};
}

}  // namespace pemzo::terminal
