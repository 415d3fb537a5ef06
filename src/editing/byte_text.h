#pragma once
// Bytes as text for the clipboard: hex pairs, a C array, base64, and the check that bytes are
// UTF-8 text as they stand.

#include <cstdint>
#include <span>
#include <string>

namespace pemzo {

// "DE AD BE EF": upper-case pairs with one blank between, 16 to a line, lines ended by "\n"
// except the last.
std::string hex_pairs_text(std::span<const std::uint8_t> bytes);
// "unsigned char data[4] = { 0xDE, 0xAD, 0xBE, 0xEF };" on one line for up to 16 bytes; more
// take one line for the head, 16 values to a line indented by two blanks, and "};".
std::string c_array_text(std::span<const std::uint8_t> bytes);
// Base64 (RFC 4648, with = padding) on one line.
std::string base64_text(std::span<const std::uint8_t> bytes);
// Whether the bytes are UTF-8 text: well-formed UTF-8 (no overlong forms, surrogates or code
// points past U+10FFFF) without control characters other than tab, line feed and carriage
// return (C0, DEL and the C1 range are refused).
bool is_utf8_text(std::span<const std::uint8_t> bytes);

}  // namespace pemzo
