#pragma once
// How a character byte of the console looks on a real terminal. Every cell goes through
// these tables, so no byte of a file ever reaches the terminal raw.

#include <cstdint>

namespace pemzo {

// The code page 437 glyph of `b` as a UTF-8 string; 0x00 (and 0xFF) paint as a blank.
const char* cp437_utf8(std::uint8_t b);
// The Unicode code point of the same glyph.
char32_t cp437_codepoint(std::uint8_t b);
// The byte whose code page 437 glyph is `c`, or 0 when none is (the blanks 0x00 and 0xFF are
// never given: a space is 0x20).
std::uint8_t cp437_byte_of(char32_t c);
// A printable ASCII stand-in for terminals without UTF-8: frames as + - |, 0xFA as '.',
// other non-ASCII glyphs as a close letter or '.'.
char cp437_ascii(std::uint8_t b);

}  // namespace pemzo
