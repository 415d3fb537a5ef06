#pragma once
// The message line: columns 1 to 42 of screen row 2, for prompts and notices.

#include <cstdint>
#include <string_view>

namespace pemzo {

struct Editor;

// Blank the line first when a message stands; write `text` at the 0-based (row, column) in
// `attribute`; row 1 marks the line as in use. The cursor stays right after the text.
void show_message(Editor& e, int row, int column, std::uint8_t attribute, std::string_view text);
// Blank columns 1 to 42 of row 2 in attribute 0x02 and clear message_shown, always.
void clear_message(Editor& e);

}  // namespace pemzo
