#pragma once
// Terminal input bytes -> BIOS keystroke words. Pure and table-driven: the table holds the
// byte sequences of the named keys (from terminfo first, then the sequences that the known
// terminal families send, one table with each entry's family); decode() looks at the start of
// the bytes read so far and says which key they make, that they make nothing (an unknown
// sequence or a terminal's report, consumed whole), or that more bytes are needed to tell.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/keystroke.h"

namespace pemzo::terminal {

// Keystroke words of keys that base/keys.h does not name: the PC's own words for them.
namespace pc_keys {
inline constexpr keystroke keypad_0 = 0x5230, keypad_1 = 0x4F31, keypad_2 = 0x5032,
                           keypad_3 = 0x5133, keypad_4 = 0x4B34, keypad_5 = 0x4C35,
                           keypad_6 = 0x4D36, keypad_7 = 0x4737, keypad_8 = 0x4838,
                           keypad_9 = 0x4939;
inline constexpr keystroke keypad_dot = 0x532E, keypad_plus = 0x4E2B, keypad_minus = 0x4A2D,
                           keypad_star = 0x372A, keypad_slash = 0xE02F, keypad_enter = 0xE00D;
// The PC keypad has no = and no comma: they are the main keyboard's characters.
inline constexpr keystroke keypad_equals = 0x0D3D, keypad_comma = 0x332C;
inline constexpr keystroke ctrl_up = 0x8DE0, ctrl_down = 0x91E0;
// Ctrl+2 (also Ctrl+@): the key whose control code is NUL.
inline constexpr keystroke ctrl_2 = 0x0300;
// Alt with a cursor or editing key: the PC's words, whose scan codes no command takes.
inline constexpr keystroke alt_home = 0x9700, alt_up = 0x9800, alt_page_up = 0x9900,
                           alt_left = 0x9B00, alt_right = 0x9D00, alt_end = 0x9F00,
                           alt_down = 0xA000, alt_page_down = 0xA100, alt_insert = 0xA200,
                           alt_del = 0xA300;
// A key of the terminal's that the PC keyboard has not (xterm's Menu key): a word whose scan
// code no command, byte or answer takes, so that it does nothing, and at a question it is a
// key other than the answers.
inline constexpr keystroke inert_key = 0xFF00;

// Function key n (1 to 12) plain and with Shift, Ctrl or Alt: F1 to F10 are consecutive scan
// codes from 0x3B, 0x54, 0x5E and 0x68; F11 and F12 lie apart.
constexpr keystroke function_key(int n, int f1_scan, int f11_scan) {
  return static_cast<keystroke>((n <= 10 ? f1_scan + n - 1 : f11_scan + n - 11) << 8);
}
constexpr keystroke f(int n) {
  return function_key(n, 0x3B, 0x85);
}
constexpr keystroke shift_f(int n) {
  return function_key(n, 0x54, 0x87);
}
constexpr keystroke ctrl_f(int n) {
  return function_key(n, 0x5E, 0x89);
}
constexpr keystroke alt_f(int n) {
  return function_key(n, 0x68, 0x8B);
}
}  // namespace pc_keys

struct KeySequence {
  std::string bytes;
  keystroke key;
  const char* family = "";  // the terminals that send it ("terminfo" for the entry's own)
};

struct Decoded {
  // paste_start: the terminal's mark that pasted text follows, up to paste_end.
  enum Kind { need_more, key, ignored, paste_start };
  // What the input ended inside of, with `ignored`: the bytes after it still belong there.
  enum class Inside { nothing, csi, osc, control_string, old_mouse };
  Kind kind = need_more;
  keystroke word = 0;
  std::size_t used = 0;  // bytes consumed (0 with need_more)
  Inside inside = Inside::nothing;
  std::size_t missing = 0;  // with Inside::old_mouse: the report's bytes still to come
  // With `key`: an Alt key that came as Esc and a key. A terminal sends Esc and the key alike
  // when Esc is pressed and the key follows within a read, so the word may stand for Esc,
  // then that key: the editor takes it only by its whole word, never for its code.
  bool esc_prefixed = false;
};

// The marks around pasted text, with the terminal's bracketed paste mode on.
inline constexpr std::string_view paste_begin = "\x1b[200~", paste_end = "\x1b[201~";

// The Alt form of a named key, as Esc followed by the key's sequence sends it; 0 when the PC
// has none.
keystroke alt_of(keystroke key);

// The sequences that the known terminal families send for the named keys, whatever their
// terminfo entry says. Used after the terminfo entries, so that a terminal's own entry wins.
std::vector<KeySequence> fallback_sequences();

// Whether `bytes` is what the keypad sends in application mode (Esc O and a letter from j to
// y, M or X): such a sequence is the keypad key, whatever an entry calls it.
bool is_keypad_sequence(std::string_view bytes);

class KeyDecoder {
 public:
  // Earlier entries win over later ones with the same bytes; empty sequences are dropped.
  explicit KeyDecoder(std::vector<KeySequence> table);

  // Decode the start of `input`. With `more_may_come` false (nothing arrived within the
  // escape delay) an incomplete start is settled: a lone Esc is the Esc key, Esc and a letter,
  // a digit, - or = is Alt+that key, a lone Esc ] is Alt+], anything else is dropped; never
  // returns need_more then, unless `input` is empty.
  // Esc followed by a whole key sequence is Alt with that key (alt_of), or nothing. Every Alt
  // key made of Esc and a key is esc_prefixed, but Alt+] (which the editor reads as Esc).
  // Esc [ M and the three bytes after it are an old-style mouse report (mode 1000 without
  // 1006), dropped whole as `ignored`, unless the terminfo entry names Esc [ M as a key; one
  // settled before its end is dropped with `inside` old_mouse and the bytes `missing`.
  // Esc and a whole non-ASCII UTF-8 character (Alt with it) are dropped together.
  // A control sequence (Esc [) is dropped whole; one not ended yet is dropped as far as it
  // goes, with `inside` saying what the following bytes belong to (see resume()).
  // An operating-system command (Esc ]) or another control string (Esc P, Esc X, Esc ^, Esc _)
  // is dropped only when its end (ST, BEL, CAN, SUB) is in the input: until then it waits, and
  // settled without its end it is the two keys' own (Alt+], Alt+P, Alt+X, nothing for the
  // others), the bytes after them keys again.
  Decoded decode(std::string_view input, bool more_may_come) const;
  // Settle the start of a full buffer that decode() wants more of: a control string is dropped
  // as far as it goes (a burst that long is no typing), anything else as decode() settles it.
  Decoded settle_full(std::string_view input) const;

  // Go on dropping a sequence or string that the input before ended inside of: the bytes up to
  // and including its end, or all of them (with `inside` again) when it has not ended yet.
  // A string ends with ST (Esc \), also with BEL for an operating-system command, is cut by
  // CAN or SUB, and ends before an Esc that starts something else. With `more_may_come` false
  // it ends with the input. An old mouse report's rest is its `missing` bytes, each 0x20 or
  // above, as far as they go.
  static Decoded resume(std::string_view input, Decoded::Inside inside, bool more_may_come,
                        std::size_t missing = 0);

 private:
  Decoded decode_alt(std::string_view input, bool more_may_come) const;
  std::vector<KeySequence> table_;
};

}  // namespace pemzo::terminal
