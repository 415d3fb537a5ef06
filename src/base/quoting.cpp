#include "base/quoting.h"

#include <cstddef>

#include "base/utf8.h"

namespace pemzo {
namespace {

// The length of the printable character that starts at name[at], or 0 when the byte there
// must be escaped: a control character, DEL, or (in UTF-8) a C1 control, an overlong or
// truncated sequence, a surrogate or a code point past U+10FFFF. Outside UTF-8 only ASCII is
// printable.
std::size_t printable_length(std::string_view name, std::size_t at, bool utf8) {
  const auto c = static_cast<unsigned char>(name[at]);
  if (c < 0x80) return printable(c) ? 1 : 0;
  if (!utf8) return 0;
  char32_t code = 0;
  const std::size_t length = utf8_sequence(name, at, &code);
  return code >= 0x80 && code <= 0x9F ? 0 : length;  // U+0080 to U+009F are the C1 controls
}

void append_escape(std::string& out, unsigned char c) {
  static constexpr char named[] = "abtnvfr";  // 7 to 13
  if (c >= 7 && c <= 13) {
    out += '\\';
    out += named[c - 7];
    return;
  }
  out += '\\';
  out += static_cast<char>('0' + (c >> 6));
  out += static_cast<char>('0' + ((c >> 3) & 7));
  out += static_cast<char>('0' + (c & 7));
}

}  // namespace

std::string quote_name(std::string_view name, bool utf8) {
  bool plain = true;
  for (std::size_t at = 0; at < name.size() && plain;) {
    const std::size_t n = printable_length(name, at, utf8);
    plain = n > 0;
    at += n;
  }
  if (plain) return std::string(name);

  // Single-quoted runs of printable characters; each run of other bytes as one $'...' word.
  std::string out = "'";
  bool quoted = true;
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t n = printable_length(name, at, utf8);
    if (n == 0) {
      if (quoted) out += "'";
      out += "$'";
      while (at < name.size() && printable_length(name, at, utf8) == 0)
        append_escape(out, static_cast<unsigned char>(name[at++]));
      out += "'";
      quoted = false;
      continue;
    }
    if (!quoted) out += "'";
    quoted = true;
    if (name[at] == '\'')
      out += "'\\''";
    else
      out.append(name.substr(at, n));
    at += n;
  }
  if (quoted) out += "'";
  return out;
}

}  // namespace pemzo
