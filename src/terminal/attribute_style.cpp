/*
 * Splits a PC attribute byte into foreground, background and brightness, then expresses them with
 * whatever the colour depth offers, using the same colour map for both coloured depths.
 */
#include "terminal/attribute_style.h"

namespace pemzo::terminal {

int terminal_colour(int pc_colour) {
  // Swaps bits 0 and 2, since PC colours keep blue in bit 0 and the terminal keeps red there.
  static const int map[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return map[pc_colour & 7];
}

CellStyle style_for(std::uint8_t attribute, ColourDepth depth) {
  const int pc_fg = attribute & 0x0F;
  const int pc_bg = (attribute >> 4) & 0x07;
  const bool bright = (pc_fg & 0x08) != 0;
  CellStyle s;
  switch (depth) {
    case ColourDepth::sixteen:
      // The map drops the bright bit, so it is added back here: 12 maps to 1, giving 9.
      s.fg = terminal_colour(pc_fg) + (bright ? 8 : 0);
      s.bg = terminal_colour(pc_bg);
      break;
    case ColourDepth::eight:
      s.fg = terminal_colour(pc_fg);
      s.bg = terminal_colour(pc_bg);
      s.bold = bright;
      break;
    case ColourDepth::none:
      s.fg = 7;
      s.bg = 0;
      s.bold = bright;
      if (pc_bg == 2) {
        s.underline = true;  // the selection: bold and underlined, no other role's look
      } else if (pc_bg != 0) {
        s.reverse = true;
        s.underline = pc_bg == 4;
      } else {
        // Black and plain grey stay undecorated: 0x03 is underlined, 0x07 is not.
        const int dark = pc_fg & 0x07;
        s.underline = !bright && dark != 0 && dark != 7;
      }
      break;
  }
  return s;
}

}  // namespace pemzo::terminal
