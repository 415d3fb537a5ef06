#pragma once
// Digits as typed: the value of one character in a base up to 16.

namespace pemzo {

// The value of `c` as a digit in `base` (2 to 16; the letters a to f in either case), or -1.
constexpr int digit_value(int c, int base = 16) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

}  // namespace pemzo
