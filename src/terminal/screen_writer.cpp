#include "terminal/screen_writer.h"

#include <string_view>
#include <utility>

#include "screen/glyphs.h"

namespace pemzo::terminal {
namespace {

// ESC [ digits-and-semicolons m, with at least one parameter: such sequences can be joined.
bool plain_sgr(std::string_view s) {
  if (s.size() < 4 || s[0] != '\x1b' || s[1] != '[' || s.back() != 'm') return false;
  for (char c : s.substr(2, s.size() - 3))
    if (!(c == ';' || (c >= '0' && c <= '9'))) return false;
  return true;
}

}  // namespace

ScreenWriter::ScreenWriter(TerminalStrings strings) : t_(std::move(strings)) {}

void ScreenWriter::invalidate() {
  known_ = false;
  pen_known_ = false;
  at_known_ = false;
  cursor_shown_ = -1;
}

ScreenWriter::Pen ScreenWriter::pen_for(std::uint8_t attr) const {
  const CellStyle s = style_for(attr, t_.depth);
  Pen p;
  if (t_.depth != ColourDepth::none) {
    p.fg = s.fg;
    p.bg = s.bg;
  }
  p.bold = s.bold;
  p.reverse = s.reverse;
  p.underline = s.underline;
  return p;
}

std::string ScreenWriter::glyph(std::uint8_t ch) const {
  if (t_.utf8) return cp437_utf8(ch);
  return std::string(1, cp437_ascii(ch));
}

void ScreenWriter::set_pen(const Pen& want, std::string& out) {
  if (pen_known_ && want == pen_) return;
  std::vector<std::string_view> parts;
  // Attributes can only be switched off all together, and with them the colours.
  if (!pen_known_ || (pen_.bold && !want.bold) || (pen_.reverse && !want.reverse) ||
      (pen_.underline && !want.underline) || (want.fg < 0 && pen_.fg >= 0) ||
      (want.bg < 0 && pen_.bg >= 0)) {
    parts.push_back(t_.sgr0);
    pen_ = Pen{};
  }
  if (want.bold && !pen_.bold) parts.push_back(t_.bold);
  if (want.reverse && !pen_.reverse) parts.push_back(t_.reverse);
  if (want.underline && !pen_.underline) parts.push_back(t_.underline);
  if (want.fg >= 0 && want.fg != pen_.fg) parts.push_back(t_.fg[static_cast<std::size_t>(want.fg)]);
  if (want.bg >= 0 && want.bg != pen_.bg) parts.push_back(t_.bg[static_cast<std::size_t>(want.bg)]);
  // Neighbouring plain SGR sequences go out as one: ESC[30m ESC[46m is ESC[30;46m.
  std::string joined;
  for (std::string_view p : parts) {
    if (!plain_sgr(p)) {
      out += joined;
      joined.clear();
      out += p;
    } else if (joined.empty()) {
      joined = p;
    } else {
      joined.back() = ';';
      joined.append(p.substr(2));
    }
  }
  out += joined;
  pen_ = want;
  pen_known_ = true;
}

void ScreenWriter::move_to(int row, int column, const std::vector<Cell>& cells, std::string& out) {
  if (at_known_ && row_ == row && column_ == column) return;
  std::string best = t_.cup(row, column);
  if (at_known_ && row_ == row) {
    if (t_.hpa) {
      std::string s = t_.hpa(column);
      if (s.size() < best.size()) best = std::move(s);
    }
    if (column > column_ && t_.cuf) {
      std::string s = t_.cuf(column - column_);
      if (s.size() < best.size()) best = std::move(s);
    }
    // Cells between that the terminal already shows in the current style can simply be
    // written again, which is often shorter than a move.
    if (column > column_ && pen_known_ && !painting_all_) {
      std::string through;
      bool ok = true;
      for (int c = column_; c < column && ok; ++c) {
        const std::size_t i = static_cast<std::size_t>(row * columns_ + c);
        ok = cells[i] == screen_[i] && pen_for(cells[i].attr) == pen_;
        if (ok) through += glyph(cells[i].ch);
        ok = ok && through.size() < best.size();
      }
      if (ok) best = std::move(through);
    }
  }
  out += best;
  row_ = row;
  column_ = column;
  at_known_ = true;
}

void ScreenWriter::frame(const std::vector<Cell>& cells, int rows, int columns, int cursor_row,
                         int cursor_column, bool cursor_visible, std::string& out) {
  if (rows <= 0 || columns <= 0 || cells.size() < static_cast<std::size_t>(rows * columns)) return;
  bool paint_all = false;
  if (!known_ || rows != rows_ || columns != columns_) {
    rows_ = rows;
    columns_ = columns;
    screen_.assign(static_cast<std::size_t>(rows * columns), Cell{' ', 0x07});
    out += t_.sgr0;
    pen_ = Pen{};
    pen_known_ = true;
    if (t_.clear.empty()) {
      paint_all = true;
    } else {
      // With back-colour erase (or no colour at all) the clear leaves blanks that look like
      // the page's own, so those need not be sent; otherwise every cell is.
      const bool blank_baseline = t_.depth == ColourDepth::none || t_.bce;
      if (blank_baseline) set_pen(pen_for(0x07), out);
      paint_all = !blank_baseline;
      out += t_.clear;
      row_ = column_ = 0;
      at_known_ = true;
    }
    known_ = true;
  }
  painting_all_ = paint_all;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const std::size_t i = static_cast<std::size_t>(r * columns + c);
      if (!paint_all && cells[i] == screen_[i]) continue;
      if (t_.last_cell_scrolls && r == rows - 1 && c == columns - 1) continue;
      move_to(r, c, cells, out);
      set_pen(pen_for(cells[i].attr), out);
      out += glyph(cells[i].ch);
      screen_[i] = cells[i];
      // Past the last column the cursor waits for a wrap, where terminals differ.
      if (++column_ >= columns) at_known_ = false;
    }
  }
  painting_all_ = false;
  if (cursor_visible) {
    const int r = cursor_row < 0 ? 0 : cursor_row >= rows ? rows - 1 : cursor_row;
    const int c = cursor_column < 0 ? 0 : cursor_column >= columns ? columns - 1 : cursor_column;
    move_to(r, c, cells, out);
    if (cursor_shown_ != 1) out += t_.cnorm;
    cursor_shown_ = 1;
  } else {
    if (cursor_shown_ != 0) out += t_.civis;
    cursor_shown_ = 0;
  }
}

}  // namespace pemzo::terminal
