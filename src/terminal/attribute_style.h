#pragma once
// How a PC attribute byte (background in bits 4-6, blink in bit 7, foreground in bits 0-3)
// looks on a terminal with 16, 8 or no colours. Pure: the curses side turns a style into
// colour pairs and video attributes.

#include <cstdint>

namespace pemzo::terminal {

enum class ColourDepth { none, eight, sixteen };

struct CellStyle {
  int fg = 7, bg = 0;  // terminal colour numbers (ANSI order; 8..15 the bright ones)
  bool bold = false, reverse = false, underline = false;
  bool operator==(const CellStyle&) const = default;
};

// The terminal colour (0..7) of a PC colour (0..7): the PC order is black, blue, green,
// cyan, red, magenta, brown, grey; the terminal's black, red, green, yellow, blue, magenta,
// cyan, white.
int terminal_colour(int pc_colour);

// With 16 colours a bright foreground is a bright colour; with 8 it is bold. Without colour:
// a coloured background is reverse video, a bright foreground bold, a red background (changed
// bytes) also underlined, and a dark coloured foreground on black (prompts, the file name)
// underlined, so that the screen's roles stay apart; a green background (the selection) is
// underlined instead of reverse. Blink is not shown.
CellStyle style_for(std::uint8_t attribute, ColourDepth depth);

}  // namespace pemzo::terminal
