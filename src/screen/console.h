#pragma once
// The virtual PC text screen: cells of (character byte, attribute byte), a current window,
// attribute and cursor, and the console and BIOS video operations on them. Pure: no I/O.
// Console positions are 1-based and relative to the current window; BIOS positions are
// 0-based screen positions.

#include <cstdint>
#include <vector>

namespace pemzo {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// The console's record of window, attributes, screen size and cursor.
struct text_info {
  int winleft = 1, wintop = 1, winright = 80, winbottom = 25;  // screen, 1-based
  std::uint8_t attribute = 0x07;
  std::uint8_t normattr = 0x07;
  int currmode = 3;  // 80-column colour text
  int screenheight = 25, screenwidth = 80;
  int curx = 1, cury = 1;  // window-relative, 1-based
};

class Console {
 public:
  // A screen of `columns` x `rows` blank cells in attribute `start_attr` (blink bit cleared),
  // the window the whole screen, the cursor at the top left.
  explicit Console(int rows = 25, int columns = 80, std::uint8_t start_attr = 0x07);

  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // Accepted only when 1 <= left <= right <= width and 1 <= top <= bottom <= height;
  // the cursor then goes to the window's top-left.
  void window(int left, int top, int right, int bottom);
  // Ignored when (x, y) lies outside the current window.
  void gotoxy(int x, int y);
  int wherex() const;  // window-relative cursor column
  int wherey() const;  // window-relative cursor row
  // Write at the cursor in the current attribute. CR, LF, BS and BEL act; every other code is
  // its glyph. Wraps after the window's right edge, scrolls the window up past its bottom row.
  void cputs(const char* text);
  void putch(int c);
  void textattr(int attr);
  void textcolor(int n);       // attribute = (attribute & 0x70) | (n & 0x8F)
  void textbackground(int n);  // attribute = (attribute & 0x8F) | ((n << 4) & 0x70)
  std::uint8_t attribute() const { return info_.attribute; }
  // The window becomes blanks in the current attribute; cursor to its top-left.
  void clrscr();
  // Copy the screen rectangle (1-based, inclusive) row by row, two bytes per cell (character,
  // attribute). Return false and copy nothing when it lies outside the screen.
  bool gettext(int left, int top, int right, int bottom, std::uint8_t* dest) const;
  bool puttext(int left, int top, int right, int bottom, const std::uint8_t* src);
  void gettextinfo(text_info* info) const;

  bool directvideo = true;

  // BIOS video services, 0-based screen positions, display page 0.
  void bios_set_cursor(int row, int column);                 // 02h
  void bios_read_cursor(int* row, int* column) const;        // 03h
  void bios_write_char(std::uint8_t ch, std::uint8_t attr);  // 09h: count 1, cursor unmoved

  // A beep was asked for (BEL). The display rings the terminal's bell and clears this.
  int pending_beeps = 0;

  // Cells, 1-based screen coordinates; out-of-range reads give a blank cell.
  Cell cell(int column, int row) const;
  void set_cell(int column, int row, Cell c);
  // Recolour a cell in place: its character stays.
  void set_attribute(int column, int row, std::uint8_t attr);
  // The hardware cursor, 0-based screen position.
  int cursor_row() const { return cur_row_; }
  int cursor_column() const { return cur_col_; }
  // Whether the hardware cursor should be shown (false while a usage window is drawn etc.).
  bool cursor_visible = true;

 private:
  void scroll_window_up();
  void advance_line();

  int rows_, columns_;
  std::vector<Cell> cells_;
  text_info info_;
  int cur_row_ = 0, cur_col_ = 0;  // hardware cursor, 0-based screen
};

}  // namespace pemzo
