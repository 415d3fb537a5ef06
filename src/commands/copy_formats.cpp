#include "commands/copy_formats.h"

#include "editing/byte_text.h"

namespace pemzo {
namespace {

std::optional<std::string> as_hex(std::span<const std::uint8_t> bytes, std::string&) {
  return hex_pairs_text(bytes);
}

std::optional<std::string> as_c_array(std::span<const std::uint8_t> bytes, std::string&) {
  return c_array_text(bytes);
}

std::optional<std::string> as_base64(std::span<const std::uint8_t> bytes, std::string&) {
  return base64_text(bytes);
}

// The bytes as they stand, when they are UTF-8 text.
std::optional<std::string> as_text(std::span<const std::uint8_t> bytes, std::string& refused) {
  if (!is_utf8_text(bytes)) {
    refused = "Not UTF-8 text: use H, C, B or F";
    return std::nullopt;
  }
  return std::string(bytes.begin(), bytes.end());
}

// "unsigned char data[N] = {", then " 0xDE" and a comma between values (a line end and two
// blanks before each sixteenth from the second line on), and " };" or "\n};".
constexpr std::uint64_t c_array_length(std::uint64_t n) {
  if (n == 0) return 0;
  std::uint64_t digits = 1;
  for (std::uint64_t v = n; v >= 10; v /= 10) ++digits;
  const std::uint64_t lines = n <= 16 ? 0 : (n + 15) / 16;
  return 24 + digits + 5 * n + (n - 1) + 2 * lines + 3;
}

constexpr CopyFormat formats[] = {
    {'H', "Hex", "hex", [](std::uint64_t n) { return n == 0 ? 0 : 3 * n - 1; }, as_hex},
    {'C', "C array", "C array", c_array_length, as_c_array},
    {'B', "Base64", "base64", [](std::uint64_t n) { return (n + 2) / 3 * 4; }, as_base64},
    {'T', "Text", "text", [](std::uint64_t n) { return n; }, as_text},
};

}  // namespace

std::span<const CopyFormat> copy_formats() {
  return formats;
}

const CopyFormat* copy_format_for(int key) {
  for (const CopyFormat& f : formats)
    if (f.letter == key) return &f;
  return nullptr;
}

std::string copy_format_choices() {
  std::string text;
  for (const CopyFormat& f : formats) {
    if (!text.empty()) text += ", ";
    text += f.choice;
  }
  return text;
}

}  // namespace pemzo
