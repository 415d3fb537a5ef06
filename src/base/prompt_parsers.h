#pragma once
// What the lines typed at the prompts mean: hex patterns and hex bytes, text as UTF-16, page
// numbers and offsets. Pure functions of the text, in one place.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pemzo {

// The bytes of a hex text (an even number of hex digits, either case), or nullopt when it holds
// anything but hex digits or has an odd length.
std::optional<std::vector<std::uint8_t>> parse_hex_bytes(std::string_view text);

// A hex pattern as people write it: pairs of hex digits (either case) or "??" for any byte,
// with blanks, commas, colons or 0x prefixes between pairs or none, the forms a paste takes.
// `text` is the line with those separators at both ends removed and "0" appended when its last
// pair has one character, so that a last single digit is the high digit of the last byte; it is
// what the pattern is shown as.
struct HexPattern {
  std::string text;
  std::vector<std::uint8_t> bytes;  // 0 where the mask is 0
  std::vector<std::uint8_t> mask;   // 0xFF for a byte, 0x00 for "??"
  std::string error;                // why the line is refused; empty when it is not
  bool any_wildcard() const;
  bool any_fixed() const;  // a byte that is not "??"
};
// `allow_wildcards_alone`: a pattern of "??" pairs only is taken (a replacement that keeps
// every byte); a search needs one byte to look for.
HexPattern parse_hex_pattern(std::string_view line, bool allow_wildcards_alone = false);

// The UTF-16 code units of a UTF-8 text (characters above U+FFFF as surrogate pairs), or
// nullopt when it is not valid UTF-8 (a stray or missing continuation byte, an overlong form, a
// surrogate, a value above U+10FFFF).
std::optional<std::vector<std::uint16_t>> utf16_of(std::string_view utf8);
// The bytes of code units in little-endian or big-endian order.
std::vector<std::uint8_t> utf16_bytes(const std::vector<std::uint16_t>& units, bool big_endian);

// A page number in hex, read as C's "%lx" (strtoul in base 16) reads it: blanks skipped, an
// optional + or -, an optional 0x or 0X, either case, ending at the first character that is
// not a hex digit. nullopt when the line holds no number. A number too large for 64 bits is
// the largest; a negative one wraps (-1 is the largest, so the last page).
std::optional<std::uint64_t> parse_page_number(std::string_view line);

// What the line typed at "Go to offset:" asks for.
struct OffsetInput {
  enum class Form {
    none,      // nothing but blanks: nothing changes
    bad,       // not a number in one of the forms below
    absolute,  // 0x1F0 or 1F0h (hex), 496 (decimal)
    relative,  // +N or -N, N in either form, from the cursor
  };
  Form form = Form::none;
  bool backward = false;    // relative: -N
  std::uint64_t value = 0;  // saturates instead of wrapping
};

// Blanks around the number and after the sign are allowed; hex takes a 0x (or 0X) prefix or an
// h (or H) suffix, and digits of either case; anything else in the line makes it bad.
OffsetInput parse_offset_input(std::string_view line);

}  // namespace pemzo
