/*
 * Keeps the text screen as one row-major array of cells, changed through a cursor, a window and a
 * current attribute. The cursor is stored 0-based on the screen while the window's edges are
 * 1-based, so the methods convert between the two. Text runs from cputs through putch, which
 * stores a cell and calls advance_line, and that scrolls the window once its bottom row is
 * reached. Cell access, rectangle copies and the BIOS calls check against the screen and ignore
 * the window.
 */
#include "screen/console.h"

#include <algorithm>

namespace pemzo {
namespace {

constexpr int bel = 7, bs = 8, lf = 10, cr = 13;

}  // namespace

// Both sizes are raised to at least 1 before cells_ is sized from them, which relies on rows_ and
// columns_ being declared ahead of cells_.
Console::Console(int rows, int columns, std::uint8_t start_attr)
    : rows_(std::max(rows, 1)),
      columns_(std::max(columns, 1)),
      cells_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_),
             Cell{0x20, static_cast<std::uint8_t>(start_attr & 0x7F)}) {
  info_.winleft = 1;
  info_.wintop = 1;
  info_.winright = columns_;
  info_.winbottom = rows_;
  info_.attribute = static_cast<std::uint8_t>(start_attr & 0x7F);
  info_.normattr = info_.attribute;
  info_.screenheight = rows_;
  info_.screenwidth = columns_;
}

void Console::window(int left, int top, int right, int bottom) {
  // A refused rectangle leaves the old window and the cursor as they were.
  if (left < 1 || left > right || right > columns_ || top < 1 || top > bottom || bottom > rows_)
    return;
  info_.winleft = left;
  info_.wintop = top;
  info_.winright = right;
  info_.winbottom = bottom;
  cur_col_ = left - 1;
  cur_row_ = top - 1;
}

void Console::gotoxy(int x, int y) {
  // With winleft 10, x = 3 gives 0-based screen column 11.
  const int col = info_.winleft - 1 + x - 1;
  const int row = info_.wintop - 1 + y - 1;
  if (x < 1 || y < 1 || col > info_.winright - 1 || row > info_.winbottom - 1) return;
  cur_col_ = col;
  cur_row_ = row;
}

int Console::wherex() const {
  // Falls outside the window's range after bios_set_cursor has put the cursor there: 0-based
  // column 4 with winleft 10 gives -4.
  return cur_col_ - (info_.winleft - 1) + 1;
}

int Console::wherey() const {
  return cur_row_ - (info_.wintop - 1) + 1;
}

void Console::cputs(const char* text) {
  if (text == nullptr) return;
  for (; *text != '\0'; ++text) putch(static_cast<unsigned char>(*text));
}

void Console::putch(int c) {
  const int left = info_.winleft - 1, right = info_.winright - 1;
  const int top = info_.wintop - 1, bottom = info_.winbottom - 1;
  // A cursor placed outside the window through the BIOS is brought inside it first, so that
  // console output never lands outside the window.
  cur_col_ = std::clamp(cur_col_, left, right);
  cur_row_ = std::clamp(cur_row_, top, bottom);

  switch (c & 0xFF) {
    case cr:
      cur_col_ = left;
      return;
    case lf:
      // The column stays, so starting a fresh line takes CR as well.
      advance_line();
      return;
    case bs:
      // Moves back without erasing, and stops at the window's left edge rather than going up a
      // row.
      if (cur_col_ > left) --cur_col_;
      return;
    case bel:
      ++pending_beeps;
      return;
    default:
      break;
  }
  cells_[static_cast<std::size_t>(cur_row_) * static_cast<std::size_t>(columns_) +
         static_cast<std::size_t>(cur_col_)] =
      Cell{static_cast<std::uint8_t>(c & 0xFF), info_.attribute};
  // The cursor wraps at once after the last column, so writing the window's bottom-right cell
  // scrolls it.
  if (++cur_col_ > right) {
    cur_col_ = left;
    advance_line();
  }
}

void Console::advance_line() {
  // putch has already clamped the cursor, so failing this test means it is on the bottom row; it
  // stays there while the text moves up.
  if (cur_row_ < info_.winbottom - 1) {
    ++cur_row_;
    return;
  }
  scroll_window_up();
}

void Console::scroll_window_up() {
  const int left = info_.winleft - 1, top = info_.wintop - 1;
  const int width = info_.winright - info_.winleft + 1;
  const int bottom = info_.winbottom - 1;
  auto row_start = [&](int row) {
    return cells_.begin() + static_cast<std::ptrdiff_t>(row) * columns_ + left;
  };
  // Top to bottom, so that each row is copied up before it is overwritten. A window of one row
  // skips the loop and is only blanked.
  for (int row = top; row < bottom; ++row)
    std::copy(row_start(row + 1), row_start(row + 1) + width, row_start(row));
  std::fill(row_start(bottom), row_start(bottom) + width, Cell{' ', info_.attribute});
}

void Console::textattr(int attr) {
  info_.attribute = static_cast<std::uint8_t>(attr & 0xFF);
}

void Console::textcolor(int n) {
  // The background bits stay, and bit 7 comes from n: 0x1F with n = 0x8E becomes 0x9E.
  info_.attribute = static_cast<std::uint8_t>((info_.attribute & 0x70) | (n & 0x8F));
}

void Console::textbackground(int n) {
  // Bit 7 and the foreground stay. Only the low three bits of n count: 0x1E with n = 4 becomes
  // 0x4E, and n = 12 gives the same.
  info_.attribute = static_cast<std::uint8_t>((info_.attribute & 0x8F) | ((n << 4) & 0x70));
}

void Console::clrscr() {
  for (int row = info_.wintop; row <= info_.winbottom; ++row)
    for (int col = info_.winleft; col <= info_.winright; ++col)
      set_cell(col, row, Cell{' ', info_.attribute});
  cur_col_ = info_.winleft - 1;
  cur_row_ = info_.wintop - 1;
}

bool Console::gettext(int left, int top, int right, int bottom, std::uint8_t* dest) const {
  // The whole rectangle is checked before the first byte is written. The caller's buffer must hold
  // two bytes per cell: 3 columns by 2 rows need 12.
  if (dest == nullptr || left < 1 || left > right || right > columns_ || top < 1 || top > bottom ||
      bottom > rows_)
    return false;
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      const Cell& c = cells_[static_cast<std::size_t>(row - 1) * columns_ + (col - 1)];
      *dest++ = c.ch;
      *dest++ = c.attr;
    }
  }
  return true;
}

// Leaves the cursor alone and takes attributes from src, not the current one.
bool Console::puttext(int left, int top, int right, int bottom, const std::uint8_t* src) {
  if (src == nullptr || left < 1 || left > right || right > columns_ || top < 1 || top > bottom ||
      bottom > rows_)
    return false;
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      Cell& c = cells_[static_cast<std::size_t>(row - 1) * columns_ + (col - 1)];
      c.ch = *src++;
      c.attr = *src++;
    }
  }
  return true;
}

void Console::gettextinfo(text_info* info) const {
  if (info == nullptr) return;
  *info = info_;
  // The stored record's curx and cury are not kept up to date, so they are worked out in the
  // caller's copy.
  info->curx = wherex();
  info->cury = wherey();
}

void Console::bios_set_cursor(int row, int column) {
  // The hardware cursor stays on the screen: a position off it is ignored.
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return;
  cur_row_ = row;
  cur_col_ = column;
}

void Console::bios_read_cursor(int* row, int* column) const {
  if (row != nullptr) *row = cur_row_;
  if (column != nullptr) *column = cur_col_;
}

void Console::bios_write_char(std::uint8_t ch, std::uint8_t attr) {
  // set_cell counts from 1 and the cursor from 0. Control codes are stored as characters here
  // instead of acting as in putch.
  set_cell(cur_col_ + 1, cur_row_ + 1, Cell{ch, attr});
}

Cell Console::cell(int column, int row) const {
  if (column < 1 || column > columns_ || row < 1 || row > rows_) return Cell{};
  return cells_[static_cast<std::size_t>(row - 1) * columns_ + (column - 1)];
}

// Cells off the screen are dropped, so a caller may draw across an edge without clipping first.
void Console::set_cell(int column, int row, Cell c) {
  if (column < 1 || column > columns_ || row < 1 || row > rows_) return;
  cells_[static_cast<std::size_t>(row - 1) * columns_ + (column - 1)] = c;
}

void Console::set_attribute(int column, int row, std::uint8_t attr) {
  if (column < 1 || column > columns_ || row < 1 || row > rows_) return;
  cells_[static_cast<std::size_t>(row - 1) * columns_ + (column - 1)].attr = attr;
}

}  // namespace pemzo
