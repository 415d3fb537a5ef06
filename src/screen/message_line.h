#pragma once
// The message line: columns 1 to 42 of screen row 2, for prompts and notices.

#include <cstdint>
#include <string_view>

#include "screen/console.h"

namespace pemzo {

// Blank the line first when a message stands (`message_shown`); write `text` at the 0-based
// (row, column) in `attribute`, cut at the screen's right edge; row 1 marks the line as in
// use. The cursor stays right after the text.
void show_message(Console& c, bool& message_shown, int row, int column, std::uint8_t attribute,
                  std::string_view text);
// Blank columns 1 to 42 of row 2 in attribute 0x02 and clear `message_shown`, always.
void clear_message(Console& c, bool& message_shown);
// Whether the message line shows `text` from column 1 on (never for an empty text); with
// `alone`, nothing else either: blanks after it up to column 42.
bool message_line_shows(const Console& c, std::string_view text, bool alone = false);

}  // namespace pemzo
