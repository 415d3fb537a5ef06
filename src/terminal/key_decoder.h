#pragma once
// Terminal input bytes -> BIOS keystroke words. Pure and table-driven: the table holds the
// byte sequences of the named keys (from terminfo first, then the common xterm, rxvt and
// linux-console sequences); decode() looks at the start of the bytes read so far and says
// which key they make, that they make nothing (an unknown sequence, consumed whole), or that
// more bytes are needed to tell.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/keystroke.h"

namespace pemzo::terminal {

struct KeySequence {
  std::string bytes;
  keystroke key;
};

struct Decoded {
  enum Kind { need_more, key, ignored };
  Kind kind = need_more;
  keystroke word = 0;
  std::size_t used = 0;  // bytes consumed (0 with need_more)
};

// The sequences that terminals commonly send for the named keys, whatever their terminfo
// entry says. Used after the terminfo entries, so that a terminal's own entry wins.
std::vector<KeySequence> fallback_sequences();

class KeyDecoder {
 public:
  // Earlier entries win over later ones with the same bytes; empty sequences are dropped.
  explicit KeyDecoder(std::vector<KeySequence> table);

  // Decode the start of `input`. With `more_may_come` false (nothing arrived within the
  // escape delay) an incomplete start is settled: a lone Esc is the Esc key, Esc and a letter
  // or digit is Alt+that key, anything else is dropped. never returns need_more then, unless
  // `input` is empty.
  Decoded decode(std::string_view input, bool more_may_come) const;

 private:
  std::vector<KeySequence> table_;
};

}  // namespace pemzo::terminal
