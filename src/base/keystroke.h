#pragma once
// The keystroke word every layer passes keys as.

#include <cstdint>

namespace pemzo {

// A BIOS keystroke word: scan code in the high byte, character in the low byte.
using keystroke = std::uint16_t;

}  // namespace pemzo
