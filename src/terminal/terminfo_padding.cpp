#include "terminal/terminfo_padding.h"

namespace pemzo::terminal {
namespace {

bool digit(char c) {
  return c >= '0' && c <= '9';
}

// The length of the padding marker at the start of `s`, or 0 when none starts there.
std::size_t marker_length(std::string_view s) {
  if (s.size() < 4 || s[0] != '$' || s[1] != '<') return 0;
  std::size_t i = 2;
  bool digits = false, dot = false;
  for (; i < s.size() && (digit(s[i]) || (s[i] == '.' && !dot)); ++i) {
    if (s[i] == '.')
      dot = true;
    else
      digits = true;
  }
  if (!digits) return 0;
  while (i < s.size() && (s[i] == '*' || s[i] == '/')) ++i;
  return i < s.size() && s[i] == '>' ? i + 1 : 0;
}

}  // namespace

std::string without_padding(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (const std::size_t n = marker_length(s.substr(i)); n > 0) {
      i += n;
    } else {
      out += s[i++];
    }
  }
  return out;
}

}  // namespace pemzo::terminal
