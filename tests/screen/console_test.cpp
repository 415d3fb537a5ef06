// The console's operations on a small screen of cells.
#include "screen/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/harness.h"

namespace pemzo::test {
namespace {

// Small enough that a case can spell out the whole screen as four strings of six characters.
constexpr int kRows = 4, kColumns = 6;

// A 6x4 screen whose cells all hold '.', so that every cell an operation touches shows.
Console dotted() {
  // Filled through set_cell, which leaves the cursor at the top left; printing 24 characters
  // instead would scroll the screen and move the cursor.
  Console c(kRows, kColumns);
  for (int row = 1; row <= kRows; ++row)
    for (int col = 1; col <= kColumns; ++col) c.set_cell(col, row, Cell{'.', 0x07});
  return c;
}

// Characters only: a wrong attribute does not show here and needs row_attrs or cell.
std::vector<std::string> screen_rows(const Console& c) {
  std::vector<std::string> rows;
  for (int row = 1; row <= c.rows(); ++row) rows.push_back(row_text(c, row, 1, c.columns()));
  return rows;
}

// One operation on a dotted screen. The whole screen is compared, so a write outside the expected
// cells fails the case too.
struct OutputCase {
  const char* name;
  std::function<void(Console&)> act;
  std::vector<std::string> rows;  // the whole screen afterwards
  int column, row;                // the hardware cursor afterwards, 1-based screen
};

class Output : public ::testing::TestWithParam<OutputCase> {};

TEST_P(Output, CellsAndCursor) {
  const OutputCase& t = GetParam();
  Console c = dotted();
  t.act(c);
  EXPECT_EQ(screen_rows(c), t.rows);
  // The console counts its cursor from 0 and the table from 1, hence the added 1.
  EXPECT_EQ(c.cursor_column() + 1, t.column);
  EXPECT_EQ(c.cursor_row() + 1, t.row);
}

INSTANTIATE_TEST_SUITE_P(
    Console, Output,
    ::testing::Values(OutputCase{"WindowMovesTheCursorToItsTopLeft",
                                 [](Console& c) { c.window(2, 2, 4, 3); },
                                 {"......", "......", "......", "......"},
                                 2,
                                 2},
                      OutputCase{"TextGoesOnAtTheCursor",
                                 [](Console& c) {
                                   c.gotoxy(3, 2);
                                   c.cputs("ab");
                                 },
                                 {"......", "..ab..", "......", "......"},
                                 5,
                                 2},
                      OutputCase{"CarriageReturnGoesToTheWindowsFirstColumn",
                                 [](Console& c) {
                                   // After "abc" the cursor is in column 5. The carriage return
                                   // takes it to column 2, the window's left edge and not the
                                   // screen's, so X replaces a.
                                   c.window(2, 1, 6, 4);
                                   c.cputs("abc\rX");
                                 },
                                 {".Xbc..", "......", "......", "......"},
                                 3,
                                 1},
                      OutputCase{"LineFeedGoesDownAndKeepsTheColumn",
                                 [](Console& c) { c.cputs("ab\nc"); },
                                 {"ab....", "..c...", "......", "......"},
                                 4,
                                 2},
                      OutputCase{"BackspaceStopsAtTheWindowsLeftEdge",
                                 [](Console& c) {
                                   c.window(2, 1, 6, 4);
                                   // a and b fill columns 2 and 3, and two backspaces return to
                                   // column 2, where c replaces a. Of the next three backspaces
                                   // only the first can move; d then replaces c. Backspace erases
                                   // nothing, so b is still there.
                                   c.cputs("ab\b\bc\b\b\bd");
                                 },
                                 {".db...", "......", "......", "......"},
                                 3,
                                 1},
                      OutputCase{"BellWritesNothing",
                                 [](Console& c) { c.cputs("a\ab"); },
                                 {"ab....", "......", "......", "......"},
                                 3,
                                 1},
                      OutputCase{"WrapsAfterTheWindowsRightEdge",
                                 [](Console& c) {
                                   c.window(2, 2, 4, 3);
                                   // The window is three columns wide: abc fills its first row and
                                   // d starts the second, at screen column 2.
                                   c.cputs("abcd");
                                 },
                                 {"......", ".abc..", ".d....", "......"},
                                 3,
                                 3},
                      OutputCase{"ScrollsOnlyTheWindowOnceItsLastCellIsWritten",
                                 [](Console& c) {
                                   c.window(2, 2, 4, 3);
                                   // Writing f into the window's last cell scrolls at once,
                                   // without waiting for another character: def moves up over abc,
                                   // and the cursor waits at the start of a blank row.
                                   c.cputs("abcdef");
                                 },
                                 {"......", ".def..", ".   ..", "......"},
                                 2,
                                 3},
                      OutputCase{"LineFeedOnTheBottomRowScrolls",
                                 [](Console& c) {
                                   c.window(2, 2, 4, 3);
                                   // The second line feed comes on the window's bottom row, so cd
                                   // moves up and ab is lost. The dot after cd was never written
                                   // and moves with its row, while the row scrolled in is blank.
                                   c.cputs("ab\r\ncd\r\ne");
                                 },
                                 {"......", ".cd...", ".e  ..", "......"},
                                 3,
                                 3},
                      OutputCase{"LastCellOfTheScreenScrollsTheScreen",
                                 [](Console& c) {
                                   // With no window set, the whole screen is the window: z moves
                                   // up to row 3 and row 4 becomes blank.
                                   c.gotoxy(6, 4);
                                   c.putch('z');
                                 },
                                 {"......", "......", ".....z", "      "},
                                 1,
                                 4},
                      OutputCase{"GotoxyOutsideTheWindowIsIgnored",
                                 [](Console& c) {
                                   c.window(2, 2, 4, 3);
                                   // Window-relative (2, 2) is screen column 3, row 3. The window
                                   // is 3 by 2, so x may be 1 to 3 and y 1 or 2; each pair below
                                   // breaks a limit, and the x written last shows that the cursor
                                   // stayed.
                                   c.gotoxy(2, 2);
                                   for (auto [x, y] : std::initializer_list<std::pair<int, int>>{
                                            {0, 1}, {1, 0}, {4, 1}, {1, 3}, {-1, -1}})
                                     c.gotoxy(x, y);
                                   c.putch('x');
                                 },
                                 {"......", "......", "..x...", "......"},
                                 4,
                                 3},
                      OutputCase{"ClrscrBlanksOnlyTheWindow",
                                 [](Console& c) {
                                   c.window(2, 2, 4, 3);
                                   // Moves off the top left first, so that the case also shows
                                   // clrscr bringing the cursor back there.
                                   c.gotoxy(3, 2);
                                   c.clrscr();
                                 },
                                 {"......", ".   ..", ".   ..", "......"},
                                 2,
                                 2},
                      OutputCase{"BiosWriteLeavesTheCursorWhereItIs",
                                 [](Console& c) {
                                   // The BIOS calls take row before column, both from 0 and
                                   // relative to the screen: (2, 4) is column 5, row 3.
                                   c.bios_set_cursor(2, 4);
                                   c.bios_write_char('q', 0x1F);
                                 },
                                 {"......", "......", "....q.", "......"},
                                 5,
                                 3},
                      OutputCase{"BiosCursorOffTheScreenIsIgnored",
                                 [](Console& c) {
                                   // Only this position is valid. Rows run from 0 to 3 and columns
                                   // from 0 to 5, so 4 and 6 are each one too far.
                                   c.bios_set_cursor(1, 1);
                                   c.bios_set_cursor(4, 0);
                                   c.bios_set_cursor(0, 6);
                                   c.bios_set_cursor(-1, 0);
                                   c.bios_write_char('q', 0x07);
                                 },
                                 {"......", ".q....", "......", "......"},
                                 2,
                                 2},
                      OutputCase{"TextAtABiosCursorOutsideTheWindowStaysInsideIt",
                                 [](Console& c) {
                                   // The BIOS cursor ignores the window and can be left outside
                                   // it. The next putch first brings it inside, here from the
                                   // screen's corner to column 3, row 2.
                                   c.window(3, 2, 5, 3);
                                   c.bios_set_cursor(0, 0);
                                   c.putch('x');
                                 },
                                 {"......", "..x...", "......", "......"},
                                 4,
                                 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Console, OtherCodesAreStoredAsTheirBytes) {
  Console c(kRows, kColumns);
  // Six codes fill the first row exactly. Tab and escape are stored like the others, not acted on;
  // only the bell adds to pending_beeps.
  for (int code : {0x00, 0x01, 0x09, 0x1B, 0xFA, 0xFF}) c.putch(code);
  const std::uint8_t expected[] = {0x00, 0x01, 0x09, 0x1B, 0xFA, 0xFF};
  for (int col = 1; col <= 6; ++col) EXPECT_EQ(c.cell(col, 1).ch, expected[col - 1]) << col;
  EXPECT_EQ(c.pending_beeps, 0);
  c.cputs("\a\a");
  EXPECT_EQ(c.pending_beeps, 2);
}

TEST(Console, WrittenAndScrolledInCellsTakeTheCurrentAttribute) {
  Console c(kRows, kColumns);
  c.window(1, 1, 3, 2);
  c.textattr(0x1F);
  // a and b get 0x1F, but they are on the row that scrolls away. What remains was written or
  // scrolled in under 0x4E, shown as H; column 4 lies outside the window and keeps the start
  // attribute.
  c.cputs("ab");
  c.textattr(0x4E);
  c.cputs("cdef");  // the window's last cell: its rows scroll, the new one in 0x4E
  EXPECT_EQ(row_text(c, 1, 1, 3), "def");
  EXPECT_EQ(row_attrs(c, 1, 1, 4), "HHH.");
  EXPECT_EQ(row_text(c, 2, 1, 3), "   ");
  EXPECT_EQ(row_attrs(c, 2, 1, 4), "HHH.");
}

struct AttributeCase {
  std::uint8_t before;
  // A pointer to member lets one table drive all three setters.
  void (Console::*op)(int);
  int n;
  std::uint8_t after;
};

TEST(Console, AttributeOperations) {
  // Bits 0 to 3 are the colour, 4 to 6 the background and 7 the blink. textcolor keeps only the
  // background: 0xBE with colour 1 gives 0x30 + 0x01 = 0x31. textbackground keeps colour and
  // blink: 0x8E with 0x0F gives 0x8E + 0x70 = 0xFE. textattr takes the low byte of n.
  const AttributeCase cases[] = {
      {0x30, &Console::textcolor, 0x0E, 0x3E},
      {0xBE, &Console::textcolor, 0x01, 0x31},       // blink goes with the colour's own bit 7
      {0x30, &Console::textcolor, 0x81, 0xB1},       // colour + blink
      {0x30, &Console::textcolor, 0x7F, 0x3F},       // bits 4 to 6 of n are dropped
      {0x8E, &Console::textbackground, 0x0F, 0xFE},  // only three bits of background
      {0x3E, &Console::textbackground, 1, 0x1E},
      {0x07, &Console::textattr, 0x1F4, 0xF4},
  };
  for (const AttributeCase& t : cases) {
    Console c(kRows, kColumns);
    c.textattr(t.before);
    (c.*t.op)(t.n);
    EXPECT_EQ(c.attribute(), t.after) << std::hex << int(t.before) << " " << t.n;
  }
}

TEST(Console, StartsWithTheWholeScreenAndTheStartAttributeWithoutBlink) {
  // Bit 7 of 0x87 is dropped, so both the current and the normal attribute start as 0x07.
  Console c(25, 80, 0x87);
  text_info i{};
  c.gettextinfo(&i);
  EXPECT_EQ(i.winleft, 1);
  EXPECT_EQ(i.wintop, 1);
  EXPECT_EQ(i.winright, 80);
  EXPECT_EQ(i.winbottom, 25);
  EXPECT_EQ(i.attribute, 0x07);
  EXPECT_EQ(i.normattr, 0x07);
  EXPECT_EQ(i.screenheight, 25);
  EXPECT_EQ(i.screenwidth, 80);
  EXPECT_EQ(i.currmode, 3);
  EXPECT_EQ(i.curx, 1);
  EXPECT_EQ(i.cury, 1);
  EXPECT_EQ(c.cell(80, 25), (Cell{' ', 0x07}));
}

TEST(Console, TextInfoAndCursorAreWindowRelativeViewsOfTheOneCursor) {
  Console c(25, 80);
  c.window(10, 5, 40, 12);
  c.textattr(0x1E);
  c.gotoxy(3, 4);
  text_info i{};
  c.gettextinfo(&i);
  EXPECT_EQ((std::vector<int>{i.winleft, i.wintop, i.winright, i.winbottom, i.curx, i.cury}),
            (std::vector<int>{10, 5, 40, 12, 3, 4}));
  EXPECT_EQ(i.attribute, 0x1E);
  // normattr stays at the start attribute whatever textattr sets later.
  EXPECT_EQ(i.normattr, 0x07);
  int row = -1, column = -1;
  c.bios_read_cursor(&row, &column);
  // Window column 3 is screen column 10 + 3 - 1 = 12, and window row 4 is 5 + 4 - 1 = 8; counted
  // from 0 they are 11 and 7.
  EXPECT_EQ(row, 7);
  EXPECT_EQ(column, 11);

  c.bios_set_cursor(10, 20);  // screen row 11, column 21
  // The way back: 21 - 10 + 1 = 12 and 11 - 5 + 1 = 7.
  EXPECT_EQ(c.wherex(), 12);
  EXPECT_EQ(c.wherey(), 7);
}

TEST(Console, RejectedWindowsChangeNothing) {
  // One broken rule each: left or top below 1, right or bottom past the screen, left after right,
  // top below bottom.
  const int rejected[][4] = {{0, 1, 6, 4}, {1, 0, 6, 4}, {1, 1, 7, 4},
                             {1, 1, 6, 5}, {4, 1, 3, 4}, {1, 3, 6, 2}};
  for (const auto& w : rejected) {
    Console c(kRows, kColumns);
    c.window(2, 2, 5, 4);
    // An accepted window would send the cursor to its top left, so a position away from (1, 1)
    // shows a rejected call leaving it alone.
    c.gotoxy(2, 2);
    c.window(w[0], w[1], w[2], w[3]);
    text_info i{};
    c.gettextinfo(&i);
    EXPECT_EQ((std::vector<int>{i.winleft, i.wintop, i.winright, i.winbottom, i.curx, i.cury}),
              (std::vector<int>{2, 2, 5, 4, 2, 2}))
        << w[0] << "," << w[1] << "," << w[2] << "," << w[3];
  }
}

TEST(Console, GettextAndPuttextCopyRowByRowTwoBytesPerCell) {
  Console c(kRows, kColumns);
  c.set_cell(2, 2, Cell{'a', 0x11});
  c.set_cell(3, 2, Cell{'b', 0x22});
  c.set_cell(2, 3, Cell{'c', 0x33});
  c.set_cell(3, 3, Cell{'d', 0x44});
  std::uint8_t buf[8] = {};
  ASSERT_TRUE(c.gettext(2, 2, 3, 3, buf));
  // Character before attribute, left to right and then down: 2 columns x 2 rows x 2 bytes make 8.
  const std::uint8_t expected[8] = {'a', 0x11, 'b', 0x22, 'c', 0x33, 'd', 0x44};
  EXPECT_TRUE(std::equal(buf, buf + 8, expected));

  ASSERT_TRUE(c.puttext(5, 1, 6, 2, buf));
  EXPECT_EQ(c.cell(5, 1), (Cell{'a', 0x11}));
  EXPECT_EQ(c.cell(6, 1), (Cell{'b', 0x22}));
  EXPECT_EQ(c.cell(5, 2), (Cell{'c', 0x33}));
  EXPECT_EQ(c.cell(6, 2), (Cell{'d', 0x44}));
  EXPECT_EQ(c.cursor_row(), 0);  // the cursor takes no part
  EXPECT_EQ(c.cursor_column(), 0);
}

TEST(Console, RectanglesOffTheScreenCopyNothing) {
  // A rectangle partly on the screen is refused whole, not clipped, and so is the last one, whose
  // left is after its right.
  const int off[][4] = {{0, 1, 2, 2}, {1, 0, 2, 2}, {5, 1, 7, 1}, {1, 4, 1, 5}, {3, 1, 2, 1}};
  for (const auto& r : off) {
    Console c = dotted();
    const Console before = c;
    // The filler shows both failures: gettext must leave it untouched, and puttext must not bring
    // it to the screen.
    std::vector<std::uint8_t> buf(64, 0xAA);
    EXPECT_FALSE(c.gettext(r[0], r[1], r[2], r[3], buf.data()));
    EXPECT_EQ(buf, std::vector<std::uint8_t>(64, 0xAA));
    EXPECT_FALSE(c.puttext(r[0], r[1], r[2], r[3], buf.data()));
    EXPECT_EQ(screen_rows(c), screen_rows(before));
  }
}

TEST(Console, CellsOffTheScreenReadBlankAndIgnoreWrites) {
  Console c(kRows, kColumns);
  for (auto [col, row] :
       std::initializer_list<std::pair<int, int>>{{0, 1}, {7, 1}, {1, 0}, {1, 5}}) {
    // Each position is one step outside an edge; reading it back gives a default cell, not the x.
    c.set_cell(col, row, Cell{'x', 0x4E});
    EXPECT_EQ(c.cell(col, row), Cell{});
  }
  // Also shows that no write spilled into a neighbouring row, as column 7 of row 1 could.
  EXPECT_EQ(screen_rows(c), std::vector<std::string>(kRows, "      "));
}

}  // namespace
}  // namespace pemzo::test
