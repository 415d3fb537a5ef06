#pragma once
// Console cells -> the bytes that make a terminal show them. Pure: the terminal's strings come
// in expanded (or as functions for the ones with parameters), the bytes go out in one string
// per frame, which the caller writes with one write(2). The writer keeps what the terminal
// shows, so a frame carries only the cells that changed, the style changes they need (merged
// into one SGR sequence where the terminal's strings are plain SGR), the cheapest cursor moves
// it knows, and the cursor; nothing else, in particular no attribute reset at the end.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "screen/console.h"
#include "terminal/attribute_style.h"

namespace pemzo::terminal {

struct TerminalStrings {
  ColourDepth depth = ColourDepth::none;
  bool utf8 = true;
  std::string sgr0, bold, reverse, underline;
  std::array<std::string, 16> fg{};  // setaf 0..15 (8..15 used with sixteen colours only)
  std::array<std::string, 8> bg{};   // setab 0..7
  std::string clear;                 // clears the screen and homes the cursor; may be empty
  std::string civis, cnorm;
  bool bce = false;                // erased cells take the current background colour
  bool last_cell_scrolls = false;  // writing the bottom-right cell scrolls (am without xenl)
  std::function<std::string(int row, int column)> cup;  // 0-based; required
  std::function<std::string(int column)> hpa;           // optional: column on the same row
  std::function<std::string(int n)> cuf;                // optional: n columns right
};

class ScreenWriter {
 public:
  explicit ScreenWriter(TerminalStrings strings);

  // What the terminal shows is unknown (start, resize, return from a suspension, a notice
  // drawn over it): the next frame clears the screen and sends every cell it has to.
  void invalidate();

  // Append to `out` the bytes that bring the terminal to `cells` (rows x columns, row-major,
  // 0-based) with the hardware cursor at (cursor_row, cursor_column), or hidden.
  void frame(const std::vector<Cell>& cells, int rows, int columns, int cursor_row,
             int cursor_column, bool cursor_visible, std::string& out);

 private:
  struct Pen {
    int fg = -1, bg = -1;  // -1: the terminal's default
    bool bold = false, reverse = false, underline = false;
    bool operator==(const Pen&) const = default;
  };
  Pen pen_for(std::uint8_t attr) const;
  std::string glyph(std::uint8_t ch) const;
  void set_pen(const Pen& want, std::string& out);
  void move_to(int row, int column, const std::vector<Cell>& cells, std::string& out);

  TerminalStrings t_;
  std::vector<Cell> screen_;  // what the terminal shows, valid while known_
  int rows_ = 0, columns_ = 0;
  bool known_ = false;
  bool painting_all_ = false;  // screen_ holds no real cells yet
  Pen pen_;
  bool pen_known_ = false;
  int row_ = 0, column_ = 0;  // the terminal's cursor, valid while at_known_
  bool at_known_ = false;
  int cursor_shown_ = -1;  // -1 unknown, 0 hidden, 1 shown
};

}  // namespace pemzo::terminal
