#pragma once
// BIOS keystroke words (scan code << 8 | character) of the keys the editor knows by name.
// The terminal keyboard produces them; tests script them.

#include "base/keystroke.h"

namespace pemzo::keys {

inline constexpr keystroke enter = 0x1C0D;
inline constexpr keystroke backspace = 0x0E08;
inline constexpr keystroke tab = 0x0F09;
inline constexpr keystroke shift_tab = 0x0F00;
inline constexpr keystroke esc = 0x011B;
inline constexpr keystroke f1 = 0x3B00, f2 = 0x3C00, f3 = 0x3D00, f4 = 0x3E00, f5 = 0x3F00,
                           f6 = 0x4000, f7 = 0x4100, f8 = 0x4200, f9 = 0x4300, f10 = 0x4400,
                           f11 = 0x8500, f12 = 0x8600;
inline constexpr keystroke shift_f1 = 0x5400, shift_f5 = 0x5800, shift_f6 = 0x5900,
                           shift_f10 = 0x5D00;
inline constexpr keystroke ctrl_f1 = 0x5E00, alt_f1 = 0x6800;
inline constexpr keystroke up = 0x48E0, down = 0x50E0, left = 0x4BE0, right = 0x4DE0;
inline constexpr keystroke home = 0x47E0, end = 0x4FE0, page_up = 0x49E0, page_down = 0x51E0,
                           insert = 0x52E0, del = 0x53E0;
inline constexpr keystroke keypad_up = 0x4800;  // the keypad's Up, without the 0xE0 marker
inline constexpr keystroke ctrl_home = 0x77E0, ctrl_end = 0x75E0, ctrl_page_up = 0x84E0,
                           ctrl_page_down = 0x76E0;
inline constexpr keystroke ctrl_left = 0x73E0, ctrl_right = 0x74E0;
inline constexpr keystroke ctrl_break = 0x0000;
inline constexpr keystroke alt_close_bracket = 0x1B00;  // Alt+] : scan code 0x1B, no character

// Ctrl+letter keys (the letter's scan byte, the control code) and the Alt keys that share
// their codes with them: a command is bound to the key's whole word, so that Alt+E (scan code
// 0x12) and Ctrl+R (code 18), or Shift+Tab and Ctrl+O, stay apart.
inline constexpr keystroke ctrl_b = 0x3002, ctrl_c = 0x2E03, ctrl_d = 0x2004, ctrl_f = 0x2106,
                           ctrl_g = 0x2207, ctrl_k = 0x250B, ctrl_n = 0x310E, ctrl_o = 0x180F,
                           ctrl_p = 0x1910, ctrl_r = 0x1312, ctrl_t = 0x1414, ctrl_u = 0x1615,
                           ctrl_w = 0x1117, ctrl_x = 0x2D18, ctrl_y = 0x1519, ctrl_z = 0x2C1A;
inline constexpr keystroke alt_e = 0x1200;
inline constexpr keystroke ctrl_e = 0x1205;
inline constexpr keystroke ctrl_l = 0x260C, alt_p = 0x1900;

// Not a key: the word that tells the editor's main loop that a mouse report came (scan code
// 0xFE, which no key of the PC keyboard has; 0xFF00 is the terminal layer's key that does
// nothing). The report itself comes from the user interface.
inline constexpr keystroke mouse_report = 0xFE00;

// The keystroke word of a printable ASCII character or control code (scan byte of its
// US-keyboard key; 0 where there is none).
keystroke from_char(unsigned char c);
// Alt+letter: the key's scan byte, character 0. Alt+1 to Alt+0, Alt+- and Alt+= have the
// PC's own words, 0x7800 to 0x8300.
keystroke alt(unsigned char c);

}  // namespace pemzo::keys
