// F12 through the real main loop: the inspector's window at 80x25 (its values, "-" at the last
// byte, the screen given back), the live panel beside the screen at 120x30 following a move and
// an edit while the editor's own screen stays as it is, the panel below at 80x36, and the
// panel leaving when the terminal is made narrower.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/keys.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

// 01 02 at offset 0 (u16 513 / 258); 00 00 80 3F at offset 2 (f32 LE 1).
const std::string fixed_bytes("\x01\x02\x00\x00\x80\x3F", 6);

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The words of the inspector line for `type` within columns from..to: "u16 513 258", or for a
// type shown one byte order a line, "f32 LE 1" and the "BE ..." line after it as one.
std::vector<std::string> line_of(const Console& c, const std::string& type, int from, int to) {
  for (int row = 1; row <= c.rows(); ++row) {
    std::vector<std::string> w = words(row_text(c, row, from, to));
    if (w.empty() || w[0] != type) continue;
    if (w.size() > 1 && w[1] == "LE") {
      const std::vector<std::string> next = words(row_text(c, row + 1, from, to));
      w.insert(w.end(), next.begin(), next.end());
    }
    return w;
  }
  return {};
}

using W = std::vector<std::string>;

bool same_cells(const Console& a, const Console& b, int columns, int rows) {
  for (int row = 1; row <= rows; ++row)
    for (int column = 1; column <= columns; ++column)
      if (!(a.cell(column, row) == b.cell(column, row))) return false;
  return a.cursor_row() == b.cursor_row() && a.cursor_column() == b.cursor_column();
}

TEST(InspectorWindow, ValuesAtTheCursorAndTheScreenGivenBack) {
  TempFile f(fixed_bytes);
  Session s;
  Screens seen(s);
  s.keys({f12, enter, right, right, right, right, f12, from_char('x'), end, f12, f4, esc});
  ASSERT_EQ(s.run({f.path()}), 0);
  ASSERT_EQ(seen.at_key.size(), 12u);
  const Console& at_0 = seen.at_key[1];
  EXPECT_EQ(at_0.cell(3, 5).ch, 0xC9) << "the frame's top-left corner";
  EXPECT_EQ(row_text(at_0, 6, 5, 18), "Data inspector");
  EXPECT_EQ(line_of(at_0, "u16", 5, 77), (W{"u16", "513", "258", "00000001"}));
  EXPECT_EQ(line_of(at_0, "u8", 5, 77), (W{"u8", "1", "00000000"}));
  EXPECT_EQ(line_of(at_0, "u32", 5, 77), (W{"u32", "513", "16908288"}));
  // Any key closes it: the screen is the one before F12, cell for cell, with the cursor.
  EXPECT_TRUE(same_cells(seen.at_key[2], seen.at_key[0], 80, 25));

  EXPECT_EQ(line_of(seen.at_key[7], "f32", 5, 77)[1], "1");
  EXPECT_EQ(line_of(seen.at_key[10], "u8", 5, 77), (W{"u8", "63", "00000005"}));
  EXPECT_EQ(line_of(seen.at_key[10], "u16", 5, 77), (W{"u16", "-", "-", "00111111"}));
  EXPECT_EQ(line_of(seen.at_key[10], "f64", 5, 77), (W{"f64", "-", "-"}));
  // The key that closes the window does nothing else: x typed nothing, F4 kept the area.
  EXPECT_EQ(s.editor.doc.change_count(), 0);
  EXPECT_EQ(s.ascii_column(), 0);
}

TEST(InspectorWindow, EmptyFileShowsNoValue) {
  TempFile f("");
  Session s;
  Screens seen(s);
  s.keys({f12, esc, esc});
  ASSERT_EQ(s.run({f.path()}), 0);
  ASSERT_EQ(seen.at_key.size(), 3u);
  EXPECT_EQ(line_of(seen.at_key[1], "u8", 5, 77), (W{"u8", "-", "00000000"}));
  EXPECT_EQ(line_of(seen.at_key[1], "s8", 5, 77), (W{"s8", "-", "Binary"}));
}

// Beside the screen: the panel follows the cursor and the unsaved changes, and the editor's
// 80 columns are those of the same keys without the panel.
TEST(InspectorPanel, BesideFollowsMovesAndEdits) {
  const std::vector<keystroke> moves = {right,          right, right,         right,
                                        from_char('7'), esc,   from_char('N')};
  auto run = [&](bool panel, Screens& seen) {
    TempFile f(fixed_bytes);
    Session s;
    s.host.rows = 30;
    s.host.columns = 120;
    seen.attach(s);
    if (panel) s.keys({f12});
    for (keystroke k : moves) s.keys({k});
    EXPECT_EQ(s.run({f.path()}), 0);
    EXPECT_EQ(f.contents(), fixed_bytes) << "nothing written";
  };
  Screens plain, with_panel;
  run(false, plain);
  run(true, with_panel);
  ASSERT_EQ(with_panel.at_key.size(), plain.at_key.size() + 1);

  const Console& at_0 = with_panel.at_key[1];
  ASSERT_GE(at_0.columns(), 112);
  EXPECT_EQ(row_text(at_0, 1, 82, 96), "Offset 00000000");
  EXPECT_EQ(line_of(at_0, "u16", 82, at_0.columns()), (W{"u16", "513", "258"}));
  EXPECT_EQ(line_of(at_0, "f32", 82, at_0.columns()),
            (W{"f32", "LE", "7.19e-43", "BE", "2.387723e-38"}));
  EXPECT_EQ(row_attrs(at_0, 3, 82, 112), std::string(31, 'c')) << "the column titles";

  const Console& at_2 = with_panel.at_key[5];  // moved to offset 2
  EXPECT_EQ(row_text(at_2, 1, 82, 96), "Offset 00000002");
  EXPECT_EQ(line_of(at_2, "f32", 82, at_2.columns())[2], "1");
  EXPECT_EQ(line_of(at_2, "u16", 82, at_2.columns()), (W{"u16", "0", "0"}));

  const Console& edited = with_panel.at_key[6];  // 7 typed into the high digit of offset 2
  EXPECT_EQ(line_of(edited, "u8", 82, edited.columns()), (W{"u8", "112"}));
  EXPECT_EQ(line_of(edited, "u16", 82, edited.columns()), (W{"u16", "112", "28672"}));

  // Cell for cell but for the name field, since the two runs' files have different paths.
  for (std::size_t k = 0; k < plain.at_key.size(); ++k) {
    Console a = with_panel.at_key[k + 1], b = plain.at_key[k];
    for (int column = 1; column <= 30; ++column) a.set_cell(column, 1, b.cell(column, 1));
    EXPECT_TRUE(same_cells(a, b, 80, 30)) << "key " << k;
  }
  for (int row = 1; row <= 30; ++row) EXPECT_EQ(at_0.cell(81, row).ch, ' ') << row;
}

TEST(InspectorPanel, BelowOnATallTerminal) {
  TempFile f(fixed_bytes);
  Session s;
  s.host.rows = 36;
  Screens seen(s);
  s.keys({f12, right, right, f12, esc});
  ASSERT_EQ(s.run({f.path()}), 0);
  ASSERT_EQ(seen.at_key.size(), 5u);
  const Console& at_0 = seen.at_key[1];
  ASSERT_EQ(at_0.columns(), 80);
  EXPECT_EQ(trimmed_row(at_0, 25), own_keys_line);
  EXPECT_EQ(row_text(at_0, 26, 5, 17), "little-endian");
  EXPECT_EQ(line_of(at_0, "u16", 1, 80), (W{"u16", "513", "258", "00000001"}));
  EXPECT_EQ(line_of(seen.at_key[3], "u16", 1, 80), (W{"u16", "2", "512", "00000010"}));
  // F12 again: the rows below are as they were before the first F12.
  for (int row = 26; row <= 36; ++row)
    for (int column = 1; column <= 80; ++column)
      EXPECT_EQ(seen.at_key[4].cell(column, row), seen.at_key[0].cell(column, row)) << row;
}

// Made narrower than 112 columns, the terminal shows the screen alone; F12 then switches the
// panel off, and the next F12 opens the window.
TEST(InspectorPanel, LeavesWhenTheTerminalNarrows) {
  TempFile f(fixed_bytes);
  Session s;
  s.host.rows = 30;
  s.host.columns = 120;
  std::vector<Console> seen;
  s.host.ui.before_key = [&](int n) {
    seen.push_back(s.host.ui.screen);
    if (n == 1) s.host.columns = 100;
  };
  s.keys({f12, right, f12, f12, enter, esc});
  ASSERT_EQ(s.run({f.path()}), 0);
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_GE(seen[1].columns(), 112);
  EXPECT_EQ(seen[2].columns(), 80);
  EXPECT_EQ(seen[3].columns(), 80);
  EXPECT_NE(seen[3].cell(3, 5).ch, 0xC9) << "F12 switched the panel off, no window";
  EXPECT_EQ(seen[4].cell(3, 5).ch, 0xC9) << "the window";
  EXPECT_FALSE(s.editor.inspector.panel);
}

}  // namespace
}  // namespace pemzo::test
