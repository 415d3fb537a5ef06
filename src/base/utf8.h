#pragma once
// Characters in text: printable ASCII, and UTF-8 read one character at a time. The one place
// that decodes UTF-8 and says which bytes are printable.

#include <cstddef>
#include <string_view>

namespace pemzo {

// Whether `c` is a printable ASCII character (0x20 to 0x7E).
constexpr bool printable(int c) {
  return c >= 0x20 && c <= 0x7E;
}

// The length of the valid UTF-8 sequence starting at s[i], with its code point in *out, or 0
// when the bytes there are not one (a stray or missing continuation byte, an overlong form, a
// surrogate, a value past U+10FFFF).
inline std::size_t utf8_sequence(std::string_view s, std::size_t i, char32_t* out) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    *out = lead;
    return 1;
  }
  std::size_t more = 0;
  char32_t c = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2, c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3, c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + more >= s.size()) return 0;
  for (std::size_t k = 1; k <= more; ++k) {
    const unsigned char b = byte(i + k);
    if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  *out = c;
  return more + 1;
}

// The bytes that the character starting at s[i] takes as a terminal sends it, well-formed or
// not: a lead byte's sequence up to its first missing continuation byte; any other byte (a
// stray continuation byte, C0, C1, F5 to FF) alone.
inline std::size_t utf8_extent(std::string_view s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  const std::size_t want = lead >= 0xF0 && lead <= 0xF4   ? 4
                           : lead >= 0xE0 && lead <= 0xEF ? 3
                           : lead >= 0xC2 && lead <= 0xDF ? 2
                                                          : 1;
  std::size_t n = 1;
  while (n < want && i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

}  // namespace pemzo
