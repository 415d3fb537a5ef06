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

constexpr CopyFormat formats[] = {
    {'H', "hex", [](std::uint64_t n) { return 3 * n - 1; }, as_hex},
    // "0xDE, " or its like for each byte.
    {'C', "C array", [](std::uint64_t n) { return 6 * n; }, as_c_array},
    {'B', "base64", [](std::uint64_t n) { return (n + 2) / 3 * 4; }, as_base64},
    {'T', "text", [](std::uint64_t n) { return n; }, as_text},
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
    text += std::string(1, f.letter) + " " + f.name;
  }
  return text;
}

}  // namespace pemzo
