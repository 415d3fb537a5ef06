#pragma once
// The clipboard formats of Ctrl+C, one row each: a new format is one row here, its encoder and
// its test. The copy command asks for a format by the rows' letters and names, checks the
// rows' limits and sends what the encoder gives.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pemzo {

struct CopyFormat {
  char letter;         // the key that picks it at the question, in upper case
  const char* choice;  // in the question ("Hex"), its first letter the key
  const char* name;    // in the notices ("4 bytes as hex")
  // The length of the text of `n` bytes (it depends on the count alone), so that a copy too
  // long for the clipboard is refused before anything is read.
  std::uint64_t (*length)(std::uint64_t n);
  // The text of `bytes`, or nullopt with the notice saying why these bytes have none.
  std::optional<std::string> (*encode)(std::span<const std::uint8_t> bytes, std::string& refused);
};

// Every format, in the order the question lists them.
std::span<const CopyFormat> copy_formats();
// The format whose letter is `key` (upper case), or nullptr.
const CopyFormat* copy_format_for(int key);
// "Hex, C array, Base64, Text": each format's choice, in order.
std::string copy_format_choices();

}  // namespace pemzo
