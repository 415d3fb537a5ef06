// The cursor's movers: each takes a cursor and gives the one its key leaves, without a page.
#include "screen/cursor.h"

#include <gtest/gtest.h>

#include <ostream>

namespace pemzo {

// gtest prints both cursors through this when an EXPECT_EQ fails. It stands outside the unnamed
// namespace, next to the type it prints, because gtest finds it by argument-dependent lookup and
// would otherwise dump raw bytes.
std::ostream& operator<<(std::ostream& os, const Cursor& c) {
  // std::hex stays set on the stream, so std::dec has to follow the offset or later numbers in the
  // same message would come out in hex. Offset 299 prints as 0x12b.
  return os << "{offset 0x" << std::hex << c.offset << std::dec
            << (c.digit == Digit::low ? ", low" : ", high")
            << (c.in_characters() ? ", characters}" : ", hex}");
}

namespace test {
namespace {

using namespace cursor_moves;

// Short names that keep the case table readable; plain `hex` below is the cursor area, not the
// stream manipulator.
constexpr CursorArea hex = CursorArea::hex, chars = CursorArea::characters;
constexpr Digit high = Digit::high, low = Digit::low;

enum class Move { right, left, row_start, row_end, switch_area, down, up };

// Gives the movers one common signature so that a table row can name its move. `last` reaches only
// right, left and row_end; for the other moves the value in the row has no effect. The table
// passes no geometry, so its expectations rest on the default one with 16 bytes to a row.
Cursor apply(Move m, Cursor c, file_offset last, const layout::PageGeometry& g = {}) {
  switch (m) {
    case Move::right:
      return right(c, last, g);
    case Move::left:
      return left(c, last, g);
    case Move::row_start:
      return row_start(c, g);
    case Move::row_end:
      return row_end(c, last, g);
    case Move::switch_area:
      return switch_area(c);
    case Move::down:
      // The count is in rows and signed: one row down takes offset 7 to 23, and -1 takes 23 back
      // to 7. No file end is passed, so this call cannot stop at it.
      return rows_on(c, 1, g);
    case Move::up:
      return rows_on(c, -1, g);
  }
  // Reached only by a value outside the enumerators. The switch has no default, which lets a
  // compiler warn when a new Move lacks a case.
  return c;
}

TEST(CursorMoves, EachMoverGivesTheCursorItsKeyLeaves) {
  struct Case {
    const char* name;
    Move move;
    Cursor from;
    // 299 makes a file of 300 bytes whose last row starts at 288 and holds only 12, which the
    // short-row cases need; -1 means an empty file.
    file_offset last;  // the file's last offset
    Cursor to;
  } cases[] = {
      {"right: high to low digit", Move::right, on(5, hex), 299, on(5, hex, low)},
      {"right: low digit to the next byte", Move::right, on(5, hex, low), 299, on(6, hex)},
      {"right: the row's last byte to its first character", Move::right, on(0x1F, hex, low), 299,
       on(0x10, chars)},
      {"right: the file's last byte to its row's first character", Move::right, on(299, hex, low),
       299, on(288, chars)},
      {"right: an empty file goes to the character area", Move::right, on(0, hex, low), -1,
       on(0, chars)},
      {"right: characters keep the digit", Move::right, on(3, chars, low), 299, on(4, chars, low)},
      {"right: stops at the row's last character", Move::right, on(0x0F, chars), 299,
       on(0x0F, chars)},
      {"right: stops at the file's last character", Move::right, on(299, chars), 299,
       on(299, chars)},
      {"left: low to high digit", Move::left, on(5, hex, low), 299, on(5, hex)},
      {"left: high digit to the previous low one", Move::left, on(5, hex), 299, on(4, hex, low)},
      {"left: never leaves the row", Move::left, on(0x10, hex), 299, on(0x10, hex)},
      {"left: characters keep the digit", Move::left, on(4, chars, low), 299, on(3, chars, low)},
      {"left: the first character to the row's last low digit", Move::left, on(0x10, chars), 299,
       on(0x1F, hex, low)},
      {"left: on a short row, to the file's last byte", Move::left, on(288, chars), 299,
       on(299, hex, low)},
      {"left: in an empty file, never below 0", Move::left, on(0, chars), -1, on(0, hex, low)},
      {"row start, upper bits kept", Move::row_start, on(0x12345, chars, low), 0xFFFFF,
       on(0x12340, chars)},
      {"row end, full row", Move::row_end, on(0x12341, hex, low), 0xFFFFF, on(0x1234F, hex)},
      {"row end, short row", Move::row_end, on(290, chars), 299, on(299, chars)},
      {"row end, empty file", Move::row_end, on(0, hex), -1, on(0, hex)},
      {"switch to characters, high digit", Move::switch_area, on(7, hex, low), 299, on(7, chars)},
      {"switch back to hex", Move::switch_area, on(7, chars, low), 299, on(7, hex)},
      {"down keeps area and digit", Move::down, on(7, hex, low), 299, on(23, hex, low)},
      {"up keeps area and digit", Move::up, on(23, chars, low), 299, on(7, chars, low)},
  };
  // EXPECT_EQ lets the remaining rows run after a failure, and the name tells which row failed.
  for (const Case& c : cases) EXPECT_EQ(apply(c.move, c.from, c.last), c.to) << c.name;
}

TEST(CursorMoves, F4TwiceComesBackToTheSameByteOnItsHighDigit) {
  // Starting on the low digit matters: the first switch already drops to the high digit, and the
  // way back does not restore the low one.
  EXPECT_EQ(switch_area(switch_area(on(9, hex, low))), on(9, hex));
}

}  // namespace
}  // namespace test
}  // namespace pemzo
