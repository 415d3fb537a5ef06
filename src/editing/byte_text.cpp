/*
 * Turns a span of bytes into text in one pass, building a new string or, for the UTF-8 check, a
 * yes or no. The functions keep no state, and the two hex forms share the digit writer and the
 * line width.
 */
#include "editing/byte_text.h"

#include <cstddef>
#include <string_view>

#include "base/utf8.h"

namespace pemzo {
namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";
constexpr std::size_t per_line = 16;

void append_hex(std::string& out, std::uint8_t b) {
  out += hex_digits[b >> 4];
  out += hex_digits[b & 0x0F];
}

}  // namespace

std::string hex_pairs_text(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The separator goes before a byte, so nothing trails the last one: index 16 gets the line
    // feed, index 15 a blank.
    if (i > 0) out += i % per_line == 0 ? '\n' : ' ';
    append_hex(out, bytes[i]);
  }
  return out;
}

std::string c_array_text(std::span<const std::uint8_t> bytes) {
  const bool one_line = bytes.size() <= per_line;
  std::string out = "unsigned char data[" + std::to_string(bytes.size()) + "] = {";
  // Six characters a value: comma, blank, 0x and two digits. Line breaks add more, for which the
  // string may grow.
  out.reserve(out.size() + bytes.size() * 6 + 8);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ',';
    if (one_line)
      out += ' ';
    else if (i % per_line == 0)
      out += "\n  ";
    else
      out += ' ';
    out += "0x";
    append_hex(out, bytes[i]);
  }
  out += one_line ? " };" : "\n};";
  return out;
}

std::string base64_text(std::span<const std::uint8_t> bytes) {
  static constexpr char alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = unsigned{bytes[i]} << 16 | unsigned{bytes[i + 1]} << 8 | bytes[i + 2];
    for (const int shift : {18, 12, 6, 0}) out += alphabet[(v >> shift) & 0x3F];
  }
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    // Absent bytes count as zero bits: 4D 61 becomes 0x4D6100, indices 19, 22, 4, hence "TWE=".
    unsigned v = unsigned{bytes[i]} << 16;
    if (rest == 2) v |= unsigned{bytes[i + 1]} << 8;
    out += alphabet[(v >> 18) & 0x3F];
    out += alphabet[(v >> 12) & 0x3F];
    out += rest == 2 ? alphabet[(v >> 6) & 0x3F] : '=';
    out += '=';
  }
  return out;
}

bool is_utf8_text(std::span<const std::uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const std::size_t length = utf8_sequence(text, i, &c);
    if (length == 0) return false;
    // Tests the decoded character, not its bytes: C2 85 is U+0085 and refused, C3 85 is U+00C5 and
    // passes.
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c <= 0x9F))
      return false;  // C0 controls but tab, line feed and carriage return; DEL; C1 controls
    i += length;
  }
  return true;
}

}  // namespace pemzo
