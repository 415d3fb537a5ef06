// Framed pop-ups, the three help screens and the usage rows for standard output, on cells.
#include "screen/popup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/harness.h"

namespace pemzo::test {
namespace {

// A screen whose every cell differs from its neighbours, with control codes and a changed-byte
// attribute on row 20 (the F1 window's shadow row), so that kept and restored cells show.
Console patterned(int rows = 25) {
  // The letter index is (col + 3 * row) % 26, so a step right moves it by 1 and a step down by 3.
  // Cell (1,1) gives 4, 'E'; (2,1) gives 'F' and (1,2) gives 'H'. A cell restored one column or
  // row off therefore shows up as a difference.
  Console c(rows, 80);
  for (int row = 1; row <= rows; ++row)
    for (int col = 1; col <= 80; ++col)
      c.set_cell(col, row, Cell{static_cast<std::uint8_t>('A' + (col + 3 * row) % 26), 0x07});
  const std::uint8_t controls[] = {0x07, 0x0A, 0x0D, 0x08, 0x00, 0x1B, 0xFF};
  // These land in columns 5 to 11 of row 20, inside the F1 window's shadow, which covers columns 2
  // to 80 of that row. The 0x4E attribute differs from the 0x07 around it, so a restore that
  // assumed one attribute for the whole row would be noticed.
  for (int i = 0; i < 7; ++i) c.set_cell(5 + i, 20, Cell{controls[i], 0x4E});
  return c;
}

// Bundles what a pop-up call works on. Members are initialised in the order they are declared, so
// ctx has to stay last: it is built from the ones above it. It is given the address of this
// object's own out, so use a PopupRun in place and do not copy it.
struct PopupRun {
  explicit PopupRun(Console screen, int lines = 25)
      : console(std::move(screen)), scr_lines(lines) {}
  Console console;
  WindowStack windows;
  int scr_lines;
  std::string out;
  PopupContext ctx{console, windows, scr_lines, &out};
};

text_info info_of(const Console& c) {
  text_info i{};
  c.gettextinfo(&i);
  return i;
}

// The order is left, top, right, bottom, 1-based, the same order in which the tests write their
// expected windows.
std::vector<int> window_of(const Console& c) {
  const text_info i = info_of(c);
  return {i.winleft, i.wintop, i.winright, i.winbottom};
}

// Compares characters and attributes row by row over columns 1 to 80, so a failure names the row.
// The ASSERT leaves just this helper when the heights differ; the calling test goes on.
void expect_same_screen(const Console& a, const Console& b) {
  ASSERT_EQ(a.rows(), b.rows());
  for (int row = 1; row <= a.rows(); ++row) {
    EXPECT_EQ(row_text(a, row), row_text(b, row)) << "row " << row;
    EXPECT_EQ(row_attrs(a, row), row_attrs(b, row)) << "row " << row;
  }
}

std::string repeat(std::uint8_t ch, int n) {
  return std::string(static_cast<std::size_t>(n), static_cast<char>(ch));
}

const std::vector<std::string> usage_lines = {
    "",  // the first line, with the credit text, is checked on its own
    " Usage: Pemzo [-hH?] filename.ext [-b]",
    "  -h, -H or -? gives extended help.",
    "  -B or -b after filename.ext forces BIOS video.",
    " Options may use '-' or '/'.",
    " Items in [] are optional.",
};

// Fifteen lines, which fill rows 4 to 18 inside the frame of rows 3 to 19. Other tests index into
// this list, so adding or moving a line also changes the expected window sizes and the line looked
// for on the short screen.
const std::vector<std::string> help_lines = {
    "Pemzo 2.45 (Apr  1 1997) ",
    " Pemzo allows you to edit virtually any DOS file!",
    " The cursor keys operate normally.",
    " F10 and ESC provide the same exit function.",
    " <END> moves to end display line, <HOME> to start of line.",
    " <CTRL><HOME> or <CTRL><PGUP> moves to start of file.",
    " <CTRL><END>  or <CTRL><PGDN> moves to end of file.",
    " In the ASCII portion of the display, ASCII input will change the file.",
    " Changes in the HEX display must be entered as such.",
    " The file will NOT be changed unless you answer 'Y'<CR> at the exit prompt.",
    " Pressing F9 will display the full extended character set in the ASCII area.",
    " When using HEX search: don't include spaces,letters are NOT case sensitive.",
    " 20 changes[bytes/characters] are allowed per session.",
    " If you press F10 (or ESC) and no changes have been made, Pemzo will exit.",
    " Changes to the file will be highlited when the changed page is displayed.",
};

// The extended screen shares the help text but swaps its first line for two of its own and drops
// the last: 2 + 13 = 15 lines, which fit between the frame rows 4 and 20.
std::vector<std::string> extended_lines() {
  std::vector<std::string> l = {"", "Extended usage:"};
  l.insert(l.end(), help_lines.begin() + 1, help_lines.end() - 1);
  return l;
}

// The rectangle is the frame itself, without the shadow, in 1-based screen columns and rows. A
// result of 1 is the exit status of the screens that end the program; an empty one means the
// editor carries on.
struct HelpCase {
  help_kind kind;
  int left, top, right, bottom;
  std::vector<std::string> lines;  // "" = the first line with the credit text
  exit_or_continue result;
};

class HelpScreens : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpScreens, FrameTextAndShadowOverTheScreen) {
  const HelpCase& t = GetParam();
  PopupRun r(patterned());
  // A copy taken before the call is the reference for the shadow, which must keep the old
  // characters, and for the cells around the pop-up, which must not change.
  const Console before = r.console;
  EXPECT_EQ(show_help_screen(r.ctx, t.kind), t.result);
  const Console& c = r.console;
  const int w = t.right - t.left + 1;

  // Frame in the pop-up's 0x30.
  EXPECT_EQ(row_text(c, t.top, t.left, t.right), "\xC9" + repeat(0xCD, w - 2) + "\xBB");
  EXPECT_EQ(row_text(c, t.bottom, t.left, t.right), "\xC8" + repeat(0xCD, w - 2) + "\xBC");
  for (int row = t.top; row <= t.bottom; ++row) {
    // The letter 'c' is how row_attrs writes 0x30. Frame and inside are checked together, so a gap
    // in the background fails here too.
    EXPECT_EQ(row_attrs(c, row, t.left, t.right), std::string(static_cast<std::size_t>(w), 'c'));
    if (row == t.top || row == t.bottom) continue;
    EXPECT_EQ(c.cell(t.left, row).ch, 0xBA);
    EXPECT_EQ(c.cell(t.right, row).ch, 0xBA);
  }

  // The text, one list line per inside row, nothing wrapped.
  ASSERT_EQ(static_cast<int>(t.lines.size()), t.bottom - t.top - 1);
  // The ASSERT above ties the list to the height of the box, for example 17 - 10 - 1 = 6 lines for
  // the usage screen, so each inside row has an entry to be compared with.
  for (int i = 0; i < static_cast<int>(t.lines.size()); ++i) {
    const std::string got = row_text(c, t.top + 1 + i, t.left + 1, t.right - 1);
    if (t.lines[i].empty()) {
      const std::string start = "Pemzo 2.45 (Apr  1 1997) ";
      EXPECT_EQ(got.substr(0, start.size()), start);
      // An all-blank row makes find_last_not_of return npos, and adding 1 turns that into 0, so
      // the next check fails as it should. The fixed start is 25 characters long; with at most 45
      // more the line ends by column 70 of the usage box's 71, and so cannot wrap.
      const std::size_t used = got.find_last_not_of(' ') + 1;
      EXPECT_GT(used, start.size()) << "a credit text follows";
      EXPECT_LE(used, start.size() + 45) << got;
    } else {
      // Comparing the full inside width, padding included, also catches leftovers of the old
      // screen behind the text. A listed line must not be longer than w - 2, or the padding count
      // would wrap around below zero.
      EXPECT_EQ(got, t.lines[i] + std::string(w - 2 - t.lines[i].size(), ' '));
    }
  }

  // The shadow keeps every character under it, control codes included, in 0x1F.
  auto expect_shadow = [&](int col, int row) {
    EXPECT_EQ(c.cell(col, row), (Cell{before.cell(col, row).ch, 0x1F})) << col << "," << row;
  };
  // The shadow sits one column right and one row down. For the usage box (1,10)-(73,17) that is
  // column 74 on rows 11 to 18 and row 18 on columns 2 to 74; both loops visit the corner (74,18).
  for (int row = t.top + 1; row <= t.bottom + 1; ++row) expect_shadow(t.right + 1, row);
  for (int col = t.left + 1; col <= t.right + 1; ++col) expect_shadow(col, t.bottom + 1);

  // Around it nothing changes.
  EXPECT_EQ(c.cell(t.right + 1, t.top), before.cell(t.right + 1, t.top));
  // Because of that offset, the cell under the bottom left corner and the one right of the top
  // right corner belong to neither frame nor shadow.
  EXPECT_EQ(c.cell(t.left, t.bottom + 1), before.cell(t.left, t.bottom + 1));
  for (int row : {t.top - 1, t.bottom + 2}) {
    EXPECT_EQ(row_text(c, row), row_text(before, row));
    EXPECT_EQ(row_attrs(c, row), row_attrs(before, row));
  }
  // Just the usage box, ending at column 73, leaves columns beyond its shadow. The other two end
  // at 79 with the shadow in column 80, so there is nothing to the right to compare.
  if (t.right + 2 <= 80) {
    EXPECT_EQ(row_text(c, t.top + 3, t.right + 2), row_text(before, t.top + 3, t.right + 2));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HelpScreens,
    ::testing::Values(HelpCase{help_kind::usage, 1, 10, 73, 17, usage_lines, 1},
                      HelpCase{help_kind::extended_usage, 1, 4, 79, 20, extended_lines(), 1},
                      HelpCase{help_kind::help_window, 1, 3, 79, 19, help_lines, std::nullopt}));

TEST(HelpWindowOpen, StaysOpenWithTheCursorAfterItsText) {
  PopupRun r(patterned());
  ASSERT_EQ(show_help_screen(r.ctx, help_kind::help_window), std::nullopt);
  // The depth is 1 with no pop-up open, so 2 means that one is open and that its saved cells are
  // waiting for close_popup.
  EXPECT_EQ(r.windows.depth, 2);
  EXPECT_EQ(window_of(r.console), (std::vector<int>{2, 4, 78, 18}));
  EXPECT_EQ(r.console.attribute(), 0x30);
  // The BIOS cursor counts from 0 and the window from 1, hence the + 1. The last of the 15 lines
  // stands on row 18, the window's bottom row; a newline after it would have scrolled the first
  // line away.
  EXPECT_EQ(r.console.cursor_row() + 1, 18);
  EXPECT_EQ(r.console.cursor_column() + 1, 2 + static_cast<int>(help_lines.back().size()));
}

// A state to put the console in before the window opens. The setter is a plain function pointer,
// so the lambdas given for it cannot capture anything.
struct StateBefore {
  const char* name;
  void (*set)(Console&);
};

class HelpWindowClosed : public ::testing::TestWithParam<StateBefore> {};

TEST_P(HelpWindowClosed, GivesBackCellsWindowAttributeAndCursor) {
  PopupRun r(patterned());
  // The state has to be set before the copy is taken, since the copy is what the console must look
  // like again after the close.
  GetParam().set(r.console);
  const Console before = r.console;
  const text_info info = info_of(before);
  ASSERT_EQ(show_help_screen(r.ctx, help_kind::help_window), std::nullopt);
  close_popup(r.ctx);

  expect_same_screen(r.console, before);
  const text_info now = info_of(r.console);
  EXPECT_EQ((std::vector<int>{now.winleft, now.wintop, now.winright, now.winbottom, now.curx,
                              now.cury, now.attribute}),
            (std::vector<int>{info.winleft, info.wintop, info.winright, info.winbottom, info.curx,
                              info.cury, info.attribute}));
  // The BIOS position is counted on the whole screen rather than within the window, so it also
  // pins down the case where the cursor stood outside the window.
  EXPECT_EQ(r.console.cursor_row(), before.cursor_row());
  EXPECT_EQ(r.console.cursor_column(), before.cursor_column());
  EXPECT_EQ(r.windows.depth, 1);
  EXPECT_TRUE(r.windows.saved_cells.empty());
  EXPECT_FALSE(r.windows.has_saved_cells());

  close_popup(r.ctx);  // none open: nothing happens
  expect_same_screen(r.console, before);
  EXPECT_EQ(r.windows.depth, 1);
}

INSTANTIATE_TEST_SUITE_P(States, HelpWindowClosed,
                         ::testing::Values(StateBefore{"CursorOnAByte",
                                                       [](Console& c) {
                                                         c.textattr(0x4E);
                                                         // Row and column count from 0 here, so this is
                                                         // screen row 20, column 70: a cell that the open
                                                         // window's shadow covers.
                                                         c.bios_set_cursor(19, 69);
                                                       }},
                                           StateBefore{"InASmallerWindow",
                                                       [](Console& c) {
                                                         c.window(3, 2, 60, 22);
                                                         c.textattr(0x1F);
                                                         // Relative to the window, whose corner is (3,2):
                                                         // column 3 + 5 - 1 = 7 and row 2 + 6 - 1 = 7 of the
                                                         // screen.
                                                         c.gotoxy(5, 6);
                                                       }},
                                           StateBefore{"CursorOutsideTheWindow",
                                                       [](Console& c) {
                                                         c.window(3, 2, 60, 22);
                                                         c.bios_set_cursor(23, 75);
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EndCursorCase {
  help_kind kind;
  int row_at_open;  // 0-based
  int end_row;      // 1-based screen row of the cursor afterwards, column 1
};

TEST(UsageWindows, CursorAfterwardsBelowTheShadowOrOneRowAboveWhereItStood) {
  // The usage box ends at row 17 and its shadow at 18. A cursor opened at 0-based row 17, which is
  // screen row 18, goes to row 19, just below the shadow. One opened at 18, screen row 19, is
  // already past the shadow and ends one row higher, at 18. The extended box moves the same
  // turning point to screen rows 21 and 22.
  const EndCursorCase cases[] = {
      {help_kind::usage, 0, 19},           {help_kind::usage, 17, 19},
      {help_kind::usage, 18, 18},          {help_kind::usage, 23, 23},
      {help_kind::extended_usage, 0, 22},  {help_kind::extended_usage, 20, 22},
      {help_kind::extended_usage, 21, 21}, {help_kind::extended_usage, 23, 23},
  };
  for (const EndCursorCase& t : cases) {
    PopupRun r(patterned());
    r.console.bios_set_cursor(t.row_at_open, 40);
    ASSERT_EQ(show_help_screen(r.ctx, t.kind), 1);
    EXPECT_EQ(r.console.cursor_row() + 1, t.end_row)
        << static_cast<int>(t.kind) << " " << t.row_at_open;
    EXPECT_EQ(r.console.cursor_column(), 0);
    // The window left behind is one row shorter than the 25-row screen, and the pop-up's attribute
    // stays in force.
    EXPECT_EQ(window_of(r.console), (std::vector<int>{1, 1, 80, 24}));
    EXPECT_EQ(r.console.attribute(), 0x30);
    // These screens stay visible after the call and are not closed later, so no saved cells may be
    // left behind.
    EXPECT_TRUE(r.windows.saved_cells.empty());
    EXPECT_FALSE(r.windows.has_saved_cells());
  }
}

TEST(UsageWindows, BottomIsClampedAboveTheLastRowOfAShortScreen) {
  // The row count goes in twice, once as the console's height and once as scr_lines, and the two
  // have to agree. The extended box wants to end at row 20; with 15 rows its bottom becomes 14,
  // which leaves row 15 for the shadow.
  PopupRun r(patterned(15), 15);
  const Console before = r.console;
  ASSERT_EQ(show_help_screen(r.ctx, help_kind::extended_usage), 1);
  const Console& c = r.console;
  EXPECT_EQ(r.windows.last_bottom, 14);
  EXPECT_EQ(c.cell(1, 14).ch, 0xC8);
  EXPECT_EQ(c.cell(79, 14).ch, 0xBC);
  // The shadow takes the last row; the text scrolled inside, its last line at the bottom.
  EXPECT_EQ(c.cell(80, 15), (Cell{before.cell(80, 15).ch, 0x1F}));
  EXPECT_EQ(c.cell(2, 15), (Cell{before.cell(2, 15).ch, 0x1F}));
  EXPECT_EQ(c.cell(1, 15), before.cell(1, 15));
  // Inside rows 5 to 13 hold nine of the fifteen lines, so the first six scroll away and the last
  // line, help_lines[13], stands on row 13. Columns 2 to 20 are 19 characters, hence the substr.
  EXPECT_EQ(row_text(c, 13, 2, 20), help_lines[13].substr(0, 19));
  // The side of the frame is still there on the first inside row, so the scrolling moved the text
  // and not the border.
  EXPECT_EQ(c.cell(1, 5).ch, 0xBA);
  // Below the shadow there is no row left: the cursor stays on the window's last row.
  EXPECT_EQ(c.cursor_row() + 1, 14);
  EXPECT_EQ(c.cursor_column(), 0);
}

// A null corners string stands for a pop-up without a frame. shadow_keeps is looked at just when
// shadow_drawn is true.
struct StyleCase {
  const char* name;
  int left, top, right, bottom;
  popup_frame frame_style;
  popup_shadow shadow_style;
  const char* corners;  // top-left, top-right, bottom-left, bottom-right, horizontal, vertical
  bool shadow_drawn;
  bool shadow_keeps;
};

class PopupStyles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(PopupStyles, DrawThenGiveBack) {
  const StyleCase& t = GetParam();
  PopupRun r(patterned());
  const Console before = r.console;
  EXPECT_EQ(
      open_popup(r.ctx, t.left, t.top, t.right, t.bottom, 14, 4, t.frame_style, t.shadow_style),
      std::nullopt);
  const Console& c = r.console;
  // The background goes in the high four bits and the text colour in the low four: 4 * 16 + 14 =
  // 0x4E.
  const std::uint8_t a = 0x4E;  // text colour 14 on background 4
  if (t.corners != nullptr) {
    // Plain char may be signed, which would make bytes such as 0xDA negative; reading them as
    // std::uint8_t keeps them equal to the cell's character code.
    const auto* k = reinterpret_cast<const std::uint8_t*>(t.corners);
    EXPECT_EQ(c.cell(t.left, t.top), (Cell{k[0], a}));
    EXPECT_EQ(c.cell(t.right, t.top), (Cell{k[1], a}));
    EXPECT_EQ(c.cell(t.left, t.bottom), (Cell{k[2], a}));
    EXPECT_EQ(c.cell(t.right, t.bottom), (Cell{k[3], a}));
    EXPECT_EQ(c.cell(t.left + 1, t.top), (Cell{k[4], a}));
    EXPECT_EQ(c.cell(t.left, t.top + 1), (Cell{k[5], a}));
    // A frame takes one cell on each side, so (10,5)-(20,9) leaves the window (11,6)-(19,8).
    // Without a frame the window is the whole rectangle.
    EXPECT_EQ(window_of(c), (std::vector<int>{t.left + 1, t.top + 1, t.right - 1, t.bottom - 1}));
    EXPECT_EQ(c.cell(t.left + 1, t.top + 1), (Cell{' ', a}));
  } else {
    EXPECT_EQ(c.cell(t.left, t.top), (Cell{' ', a}));
    EXPECT_EQ(window_of(c), (std::vector<int>{t.left, t.top, t.right, t.bottom}));
  }
  EXPECT_EQ(c.wherex(), 1);
  EXPECT_EQ(c.wherey(), 1);
  if (!t.shadow_drawn) {
    EXPECT_EQ(row_text(c, t.bottom + 1), row_text(before, t.bottom + 1)) << "no shadow row";
    EXPECT_EQ(row_attrs(c, t.bottom + 1), row_attrs(before, t.bottom + 1));
  } else {
    // The shadow's corner tells the two styles apart. For the box ending at (20,9) it is cell
    // (21,10), where the pattern has 'A' + 51 % 26 = 'Z': a keeping shadow shows that 'Z' in 0x1F,
    // a blank one a space in 0x1F.
    const std::uint8_t under = before.cell(t.right + 1, t.bottom + 1).ch;
    EXPECT_EQ(c.cell(t.right + 1, t.bottom + 1),
              (Cell{t.shadow_keeps ? under : static_cast<std::uint8_t>(' '), 0x1F}));
  }
  // Nothing outside the pop-up and its shadow is touched.
  EXPECT_EQ(c.cell(t.left - 1, t.top), before.cell(t.left - 1, t.top));
  EXPECT_EQ(c.cell(t.left, t.bottom + 1), before.cell(t.left, t.bottom + 1));
  EXPECT_EQ(row_text(c, t.bottom + 2), row_text(before, t.bottom + 2));

  // The restored area has to take in the shadow as well as the box wherever a shadow was drawn, or
  // its row and column would stay behind in 0x1F.
  close_popup(r.ctx);
  expect_same_screen(r.console, before);
  EXPECT_EQ(window_of(r.console), (std::vector<int>{1, 1, 80, 25}));
}

INSTANTIATE_TEST_SUITE_P(
    Styles, PopupStyles,
    ::testing::Values(StyleCase{"SingleFrameBlankShadow", 10, 5, 20, 9, popup_frame::single_line,
                                popup_shadow::blank, "\xDA\xBF\xC0\xD9\xC4\xB3", true, false},
                      StyleCase{"DoubleFrameForAnyOtherStyle", 10, 5, 20, 9,
                                static_cast<popup_frame>(7), static_cast<popup_shadow>(3),
                                "\xC9\xBB\xC8\xBC\xCD\xBA", true, true},
                      StyleCase{"NoFrameNoShadow", 10, 5, 20, 9, popup_frame::none,
                                popup_shadow::none, nullptr, false, false},
                      // At the right edge there is no room for the shadow column: none is drawn,
                      // and closing gives back exactly the cells that were saved.
                      StyleCase{"ShadowWithoutRoomOnTheRight", 60, 5, 80, 9,
                                popup_frame::double_line, popup_shadow::keeping_characters,
                                "\xC9\xBB\xC8\xBC\xCD\xBA", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening while a pop-up is open leaves the depth at 2 and the saved cells alone. Saving again
// would replace the original screen with one that already shows the help window, and the single
// close below could not bring the first screen back.
TEST(PopupDepth, ASecondOpenDrawsNothingAndOneCloseGivesBackTheFirstScreen) {
  PopupRun r(patterned());
  const Console before = r.console;
  ASSERT_EQ(show_help_screen(r.ctx, help_kind::help_window), std::nullopt);
  const Console open = r.console;
  EXPECT_EQ(open_popup(r.ctx, 10, 5, 30, 10, 0, 3, popup_frame::double_line,
                       popup_shadow::keeping_characters),
            std::nullopt);
  expect_same_screen(r.console, open);
  EXPECT_EQ(window_of(r.console), window_of(open));
  EXPECT_EQ(r.windows.depth, 2);
  EXPECT_EQ(r.windows.last_bottom, 10);  // noted before the depth is looked at
  close_popup(r.ctx);
  expect_same_screen(r.console, before);
  EXPECT_EQ(r.windows.depth, 1);
}

TEST(PopupNoMemory, NothingIsDrawnAndTheScreenStaysAsItWas) {
  for (help_kind kind : {help_kind::usage, help_kind::help_window}) {
    PopupRun r(patterned());
    // A position away from the corner, so that a cursor reset or moved by the failed open would be
    // seen.
    r.console.bios_set_cursor(7, 12);
    const Console before = r.console;
    r.windows.simulate_no_memory = true;
    // The result does not depend on the memory: the usage screen still ends the program with 1 and
    // the help window still lets the editor go on. The explicit exit_or_continue gives both
    // branches of the conditional a common type.
    EXPECT_EQ(show_help_screen(r.ctx, kind),
              kind == help_kind::help_window ? std::nullopt : exit_or_continue(1));
    EXPECT_EQ(r.windows.depth, 1);
    expect_same_screen(r.console, before);
    EXPECT_EQ(window_of(r.console), (std::vector<int>{1, 1, 80, 25}));
    EXPECT_EQ(r.console.cursor_row(), 7);
    EXPECT_EQ(r.console.cursor_column(), 12);
    // With the depth still at 1 there is nothing to give back, so the close must leave the screen
    // alone.
    close_popup(r.ctx);
    expect_same_screen(r.console, before);

    // The failure was the one allocation's: the next open gets its memory.
    EXPECT_FALSE(r.windows.simulate_no_memory);
    show_help_screen(r.ctx, help_kind::help_window);
    EXPECT_EQ(r.windows.depth, 2);
  }
}

TEST(PopupUninitialisedScreen, TwoAbortLinesAndStatusOne) {
  for (help_kind kind : {help_kind::usage, help_kind::extended_usage, help_kind::help_window}) {
    // The console has its 25 rows; the 0 goes in as scr_lines and stands for a row count that was
    // not set.
    PopupRun r(patterned(), 0);
    const Console before = r.console;
    // Even the help window, which otherwise returns an empty result, gives exit status 1 here. The
    // message goes to the output string and the screen is not touched.
    EXPECT_EQ(show_help_screen(r.ctx, kind), 1);
    EXPECT_EQ(r.out,
              "scr_lines NOT initialized! Aborting!\n"
              "To init 'int scr_lines = peekb(0x0040,0x0084)+1;'\n");
    expect_same_screen(r.console, before);
    EXPECT_EQ(r.windows.depth, 1);
  }
}

// Splits at newlines and keeps empty lines: "a\n\nb\n" gives "a", "" and "b". Text after the last
// newline is not returned but fails the check at the end; an empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  EXPECT_EQ(start, text.size()) << "every line ends with a newline";
  return lines;
}

// Repeats a whole string, because the frame characters take several bytes each in UTF-8 and
// repeat() handles single bytes.
std::string times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(UsageRows, PlainTextKeepsThePopUpAndItsShadowWhole) {
  PopupRun r(Console(25, 80));
  ASSERT_EQ(show_help_screen(r.ctx, help_kind::usage), 1);
  // Rows 10 to 17 are the box and 18 is its shadow, which makes nine lines.
  const std::string text = render_rows_for_stdout(r.console, 10, 18, false);
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  const std::vector<std::string> lines = lines_of(text);
  ASSERT_EQ(lines.size(), 9u);
  const std::string h = "\u2550", v = "\u2551";
  EXPECT_EQ(lines[0], "\u2554" + times(h, 71) + "\u2557");
  // The final blank is the shadow in column 74. The top line has none, since the shadow starts one
  // row lower, and the unused columns 75 to 80 are dropped.
  EXPECT_EQ(lines[2], v + usage_lines[1] + std::string(71 - usage_lines[1].size(), ' ') + v + " ");
  EXPECT_EQ(lines[7], "\u255a" + times(h, 71) + "\u255d ");
  EXPECT_EQ(lines[8], std::string(74, ' ')) << "the shadow row's blanks are kept";
}

TEST(UsageRows, ColourRunsInPcColourOrderResetAtEachLineEnd) {
  Console c(3, 8);
  // The PC numbers colours with blue as 1 and red as 4, the terminal the other way round. So 0x1F,
  // bright white on blue, becomes 97;44 and 0x14, red on blue, becomes 31;44. B and C share an
  // attribute and so one escape sequence.
  const Cell row1[] = {{'A', 0x07},  {'B', 0x1F}, {'C', 0x1F}, {'D', 0x30},
                       {0xC9, 0x4E}, {'E', 0x14}, {'F', 0x61}};
  for (int i = 0; i < 7; ++i) c.set_cell(i + 1, 1, row1[i]);
  // A blank with a coloured background is visible, so row 3 is kept up to this column, while the
  // untouched row 2 comes out empty.
  c.set_cell(3, 3, Cell{' ', 0x70});
  const std::string text = render_rows_for_stdout(c, 0, 9, true);  // rows beyond the screen
  EXPECT_EQ(text,
            "\x1b[0mA\x1b[97;44mBC\x1b[30;46mD\x1b[93;41m\u2554\x1b[31;44mE\x1b[34;43mF\x1b[0m\n"
            "\n"
            "\x1b[0m  \x1b[30;47m \x1b[0m\n");
  EXPECT_EQ(render_rows_for_stdout(c, 1, 3, false), "ABCD\u2554EF\n\n   \n");
}

}  // namespace
}  // namespace pemzo::test
