// Placeholder until this layer is written.
#include "screen/glyphs.h"

namespace pemzo {
const char* cp437_utf8(std::uint8_t) {
  return " ";
}
char32_t cp437_codepoint(std::uint8_t b) {
  return b;
}
char cp437_ascii(std::uint8_t) {
  return '.';
}
}  // namespace pemzo
