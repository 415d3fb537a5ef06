#include "base/keys.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

namespace pemzo::keys {
namespace {

// The US-keyboard scan byte of the key that types `c` (shifted or not); 0 when none.
unsigned scan_of(unsigned char c) {
  static const char* const rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`",
                                     "\\zxcvbnm,./"};
  static const char* const shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~",
                                        "|ZXCVBNM<>?"};
  static const unsigned first_scan[] = {0x02, 0x10, 0x1E, 0x2B};
  if (c == ' ') return 0x39;
  for (int r = 0; r < 4; ++r) {
    for (const char* row : {rows[r], shifted[r]}) {
      if (const char* p = std::strchr(row, c); p != nullptr && c != 0)
        return first_scan[r] + static_cast<unsigned>(p - row);
    }
  }
  return 0;
}

}  // namespace

keystroke from_char(unsigned char c) {
  switch (c) {
    case '\r':
    case '\n':
      return enter;
    case 0x08:
    case 0x7F:
      return backspace;
    case '\t':
      return tab;
    case 0x1B:
      return esc;
    default:
      break;
  }
  if (c >= 1 && c <= 26) return static_cast<keystroke>(scan_of('a' + c - 1) << 8 | c);
  if (c < 0x80) return static_cast<keystroke>(scan_of(c) << 8 | c);
  return 0;
}

keystroke alt(unsigned char c) {
  const unsigned scan = scan_of(static_cast<unsigned char>(std::tolower(c)));
  // The top row's keys, 1 to 0, - and = (scan bytes 0x02 to 0x0D), have words of their own
  // with Alt: 0x7800 to 0x8300.
  if (std::strchr("1234567890-=", c) != nullptr && c != 0)
    return static_cast<keystroke>((scan + 0x76) << 8);
  return static_cast<keystroke>(scan << 8);
}

}  // namespace pemzo::keys
