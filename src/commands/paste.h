#pragma once
// Text the terminal marked as pasted, entered at the cursor as one unit: all of it or nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pemzo {

struct Editor;
struct InputEvent;

// The bytes that pasted hex text stands for: pairs of hex digits, with blanks, tabs, line
// breaks, commas, colons and 0x prefixes between the pairs. nullopt, with the reason in *why,
// for a digit without its pair or any other character.
std::optional<std::vector<std::uint8_t>> bytes_of_hex_text(std::string_view text, std::string* why);

// Enter a paste in the area the cursor is in, from the cursor's byte on across the rows, up to
// the file's last byte: hex text in the hex area, printable characters in the character area.
// Text either area cannot take, or more bytes than the journal has room for, enters nothing
// and says why on the message line. The cursor ends on the byte after the last one entered
// (on the last byte, at the file's end), in the same area.
void enter_paste(Editor& e, const InputEvent& paste);

}  // namespace pemzo
