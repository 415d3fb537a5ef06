// --fit through the real main loop: the page sized to the window (rows and bytes a row), every
// page move, search, click and selection on a page of that size, the screen at 80x25 the same
// as without it, the screen without it the 80-column one on any window, and a resize that lays
// the page out again with the cursor kept on its byte.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "base/keys.h"
#include "editing/byte_text.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;
using Step = std::variant<keystroke, MouseReport>;

// A page at 200x50: 32 bytes a row, 41 rows (50 less the four rows above, the four of key help
// and the own keys' row), 1312 (0x520) bytes.
constexpr file_offset page_200x50 = 0x520;

struct Reached {
  file_offset offset = -1;
  file_offset page_start = -1;
  int ascii_column = -1;
  std::string page_field;
  bool operator==(const Reached&) const = default;
};
void PrintTo(const Reached& r, std::ostream* os) {
  *os << "{offset 0x" << std::hex << r.offset << ", page 0x" << r.page_start << std::dec
      << ", ascii_column " << r.ascii_column << ", \"" << r.page_field << "\"}";
}

struct FitRun {
  Reached reached;   // as the last step left it
  Console screen;    // the last screen presented before the closing Esc
  std::string sent;  // what went to the terminal (a copy's OSC 52 string)
};

// Runs `steps` at `columns` x `rows` with `args` ahead of the file's name on a file of `bytes`,
// answering prompts from `input`, then Esc (and N).
FitRun run_on(const std::string& path, int columns, int rows, const std::vector<std::string>& args,
              const std::vector<Step>& steps, const std::string& input = "") {
  Session s;
  s.host.columns = columns;
  s.host.rows = rows;
  s.stdin_text(input);
  for (const Step& step : steps) {
    if (const keystroke* k = std::get_if<keystroke>(&step))
      s.host.ui.push_key(*k);
    else
      s.host.ui.push_mouse(std::get<MouseReport>(step));
  }
  FitRun r;
  const int last = static_cast<int>(steps.size());
  s.host.ui.before_key = [&](int taken) {
    if (taken != last) return;
    const Editor& e = s.editor;
    r.reached = {e.st.cursor.offset, e.doc.page().start, s.ascii_column(),
                 page_field(s.host.ui.screen)};
    r.screen = s.host.ui.screen;
  };
  s.keys({esc, from_char('N')});
  std::vector<std::string> line = args;
  line.push_back(path);
  EXPECT_EQ(s.run(line), 0);
  r.sent = s.host.terminal_raw;
  return r;
}

FitRun run_at(int columns, int rows, const std::vector<std::string>& args, const std::string& bytes,
              const std::vector<Step>& steps, const std::string& input = "") {
  TempFile f(bytes);
  return run_on(f.path(), columns, rows, args, steps, input);
}

std::vector<Step> typed(std::vector<Step> steps, int times, keystroke k) {
  for (int n = 0; n < times; ++n) steps.push_back(k);
  return steps;
}

MouseReport click(int column, int row) {
  return {MouseReport::Kind::press, 0, column, row};
}

TEST(Fit, At200x50APageHoldsFortyOneRowsOfThirtyTwoBytes) {
  const FitRun r = run_at(200, 50, {"--fit"}, counting_bytes(5000), {});
  const Console& c = r.screen;
  ASSERT_EQ(c.columns(), 200);
  ASSERT_EQ(c.rows(), 50);
  // The column header labels all 32 hex columns and the characters twice over.
  EXPECT_EQ(row_text(c, 4, 9, 103),
            "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A "
            "1B 1C 1D 1E 1F");
  EXPECT_EQ(row_text(c, 4, 107, 138), "0123456789ABCDEF0123456789ABCDEF");
  EXPECT_EQ(row_text(c, 5, 1, 8), "00000000");
  EXPECT_EQ(row_text(c, 5, 102, 104), "1F ");
  EXPECT_EQ(row_text(c, 6, 107, 109), " !\"");   // bytes 20 to 22 as characters
  EXPECT_EQ(row_text(c, 45, 1, 8), "00000500");  // the 41st row
  EXPECT_EQ(row_text(c, 46, 1, 8), "Help: F1");
  EXPECT_EQ(row_text(c, 49, 1, 17), "      End of File");
  EXPECT_EQ(row_text(c, 50, 1, 10), "More keys:");
  EXPECT_EQ(row_text(c, 2, 55, 63), "Page:0000");
  // The header fields stay where they are.
  EXPECT_EQ(row_text(c, 1, 31, 35), "Size:");
  EXPECT_EQ(row_text(c, 1, 60, 67), "Offset:0");
}

struct MoveCase {
  const char* what;
  std::vector<Step> steps;
  std::string input;
  Reached expected;
};

TEST(Fit, EveryPageMoveWorksOnThePageOfTheWindow) {
  const file_offset p = page_200x50;
  const std::vector<MoveCase> cases = {
      {"PgDn", {page_down}, "", {p, p, 0, "Page:0001"}},
      {"PgDn keeps the place", {right, right, page_down}, "", {p + 1, p, 0, "Page:0001"}},
      // From 0xF60 the same place on the next page would lie past 0x1387: refused.
      {"PgDn refused near the end",
       {page_down, page_down, page_down, page_down},
       "",
       {3 * p, 3 * p, 0, "Page:0003"}},
      {"Down within the page", typed({}, 40, down), "", {40 * 32, 0, 0, "Page:0000"}},
      {"Down past the last row", typed({}, 41, down), "", {p + 40 * 32, p, 0, "Page:0001"}},
      {"Up past the first row", {page_down, right, right, up}, "", {1, 0, 0, "Page:0000"}},
      {"PgUp", {page_down, page_down, page_up}, "", {p, p, 0, "Page:0001"}},
      {"Ctrl+End", {ctrl_end}, "", {3 * p, 3 * p, 0, "Page:0003"}},
      {"Ctrl+End refused within a page of the end",
       {page_down, page_down, page_down, ctrl_end},
       "",
       {3 * p, 3 * p, 0, "Page:0003"}},
      {"Ctrl+Home", {ctrl_end, ctrl_home}, "", {0, 0, 0, "Page:0000"}},
      {"F3 2", {f3}, "2\n", {2 * p, 2 * p, 0, "Page:0002"}},
      {"F3 past the end", {f3}, "ff\n", {3 * p, 3 * p, 0, "Page:0003"}},
      {"End on a row of 32", {end}, "", {31, 0, 0, "Page:0000"}},
      {"F4 End", {f4, end}, "", {31, 0, 106 + 31, "Page:0000"}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run_at(200, 50, {"--fit"}, counting_bytes(5000), c.steps, c.input).reached,
              c.expected);
  }
}

TEST(Fit, ASearchLandsOnThePageOfTheWindowThatHoldsTheMatch) {
  std::string bytes(5000, '\0');
  bytes.replace(0x600, 6, "needle");
  const file_offset p = page_200x50;
  EXPECT_EQ(run_at(200, 50, {"--fit"}, bytes, {f5}, "needle\n").reached,
            (Reached{0x600, p, 106 + 0x600 % 32, "Page:0001"}));
  EXPECT_EQ(run_at(200, 50, {"--fit"}, bytes, {f6}, "6E65\n").reached,
            (Reached{0x600, p, 0, "Page:0001"}));
}

TEST(Fit, AClickFindsItsByteOnARowOfThirtyTwo) {
  struct Case {
    MouseReport at;
    Reached expected;
  };
  const std::vector<Case> cases = {
      {click(9 + 3 * 20 + 1, 7), {2 * 32 + 20, 0, 0, "Page:0000"}},  // a low digit
      {click(107 + 3, 5), {3, 0, 106 + 3, "Page:0000"}},             // a character
      {click(107 + 31, 45), {40 * 32 + 31, 0, 106 + 31, "Page:0000"}},
      {click(106, 5), {0, 0, 0, "Page:0000"}},  // the gap: nothing moves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.column);
    EXPECT_EQ(run_at(200, 50, {"--fit", "--mouse"}, counting_bytes(5000), {c.at}).reached,
              c.expected);
  }
}

TEST(Fit, ASelectionAcrossARowOfThirtyTwoIsCopiedAsHex) {
  // End (0x1F), the mark, Down to 0x3F: bytes 1F to 3F.
  const FitRun r =
      run_at(200, 50, {"--fit"}, counting_bytes(5000), {end, ctrl_t, down, ctrl_c, from_char('H')});
  // The hex copy keeps its lines of 16 bytes, whatever the page's rows hold: what is copied
  // does not depend on the window.
  std::string hex;
  for (int b = 0x1F; b <= 0x3F; ++b) {
    char two[3];
    std::snprintf(two, sizeof two, "%02X", b);
    if (b > 0x1F) hex += (b - 0x1F) % 16 == 0 ? "\n" : " ";
    hex += two;
  }
  EXPECT_NE(r.sent.find("\x1b]52;c;" +
                        base64_text(std::vector<std::uint8_t>(hex.begin(), hex.end())) + "\x07"),
            std::string::npos);
}

bool same_cells(const Console& a, const Console& b) {
  if (a.rows() != b.rows() || a.columns() != b.columns()) return false;
  for (int row = 1; row <= a.rows(); ++row)
    for (int column = 1; column <= a.columns(); ++column)
      if (!(a.cell(column, row) == b.cell(column, row))) {
        ADD_FAILURE() << "cell " << column << "," << row << ": " << int(a.cell(column, row).ch)
                      << "/" << int(a.cell(column, row).attr) << " against "
                      << int(b.cell(column, row).ch) << "/" << int(b.cell(column, row).attr);
        return false;
      }
  return a.cursor_row() == b.cursor_row() && a.cursor_column() == b.cursor_column();
}

TEST(Fit, At80x25TheScreenIsTheOneWithoutIt) {
  const std::vector<std::vector<Step>> runs = {
      {}, {page_down, right}, typed({}, 17, down), {f4, end, ctrl_end}, {f5},
  };
  std::string bytes = counting_bytes(3000);
  bytes.replace(0x234, 2, "ab");
  TempFile f(bytes);
  for (const auto& steps : runs) {
    SCOPED_TRACE(steps.size());
    const FitRun fit = run_on(f.path(), 80, 25, {"--fit"}, steps, "ab\n");
    const FitRun plain = run_on(f.path(), 80, 25, {}, steps, "ab\n");
    EXPECT_TRUE(same_cells(fit.screen, plain.screen));
    EXPECT_EQ(fit.reached, plain.reached);
  }
}

TEST(Fit, WithoutItA200x50WindowShowsThe80ColumnScreen) {
  const std::vector<Step> steps = {page_down, down, right};
  TempFile f(counting_bytes(3000));
  const FitRun wide = run_on(f.path(), 200, 50, {}, steps);
  const FitRun wide_undone = run_on(f.path(), 200, 50, {"--fit", "--no-fit"}, steps);
  const FitRun small = run_on(f.path(), 80, 25, {}, steps);
  EXPECT_EQ(wide.screen.columns(), 80);
  for (int row = 1; row <= 24; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(row_text(wide.screen, row), row_text(small.screen, row));
    EXPECT_EQ(row_attrs(wide.screen, row), row_attrs(small.screen, row));
    EXPECT_EQ(row_text(wide_undone.screen, row), row_text(small.screen, row));
  }
  EXPECT_EQ(wide.reached, small.reached);
}

TEST(Fit, TheOptionsFileMayAskForItAndTheCommandLineUndoIt) {
  struct Case {
    std::string file;  // the options file's text
    std::vector<std::string> args;
    int columns;  // the screen's at 200x50
  } cases[] = {
      {"--fit\n", {}, 200},
      {"--fit\n", {"--no-fit"}, 80},
      {"--no-fit\n", {"--fit"}, 200},
      {"--fit\n--no-fit\n", {}, 80},
      {"--fit\n", {"--no-config"}, 80},
  };
  TempFile data(counting_bytes(100));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + (c.args.empty() ? "" : c.args[0]));
    TempFile config(c.file, "config");
    Session s;
    s.host.env = {{"PEMZO_CONFIG", config.path()}};
    s.host.columns = 200;
    s.host.rows = 50;
    s.keys({esc});
    std::vector<std::string> line = c.args;
    line.push_back(data.path());
    EXPECT_EQ(s.run(line), 0);
    EXPECT_EQ(s.screen().columns(), c.columns);
    EXPECT_EQ(s.editor.st.geometry.bytes_per_row, c.columns == 200 ? 32 : 16);
  }
}

// A resize while the editor waits: the console, the page and its rows follow the window, and the
// cursor stays on its byte, on its cell of the new layout.
TEST(Fit, AResizeLaysThePageOutAgainAndKeepsTheCursorOnItsByte) {
  TempFile f(counting_bytes(20000));
  Session s;
  s.host.columns = 300;
  s.host.rows = 60;
  struct Seen {
    int columns, rows;
    file_offset offset, page_start;
    int cursor_column, cursor_row;  // 1-based
    std::string page_field, first_offset, own_keys;
  };
  std::vector<Seen> seen;
  // At 300x60: 64 bytes a row, 51 rows, 3264 bytes a page. PgDn, Down*3, Right: the low digit
  // of byte 3264 + 192.
  s.keys({page_down, down, down, down, right});
  const auto look = [&] {
    const Console& c = s.host.ui.screen;
    seen.push_back({c.columns(), c.rows(), s.editor.st.cursor.offset, s.editor.doc.page().start,
                    c.cursor_column() + 1, c.cursor_row() + 1, page_field(c), row_text(c, 5, 1, 8),
                    row_text(c, c.rows(), 1, 10)});
  };
  s.host.ui.push_pause([&] {
    look();
    s.host.columns = 150;
    s.host.rows = 40;
  });
  s.host.ui.push_pause([&] {
    look();
    s.host.columns = 300;
    s.host.rows = 60;
  });
  s.host.ui.push_pause([&] { look(); });
  s.keys({esc});
  EXPECT_EQ(s.run({"--fit", f.path()}), 0);
  const file_offset at = 3264 + 192;
  ASSERT_EQ(seen.size(), 3u);
  // 300x60: row 5 + 3, column 9 + 3 * 0 + 1.
  EXPECT_EQ(seen[0].columns, 300);
  EXPECT_EQ(seen[0].offset, at);
  EXPECT_EQ(seen[0].page_start, 3264);
  EXPECT_EQ(seen[0].cursor_column, 10);
  EXPECT_EQ(seen[0].cursor_row, 8);
  EXPECT_EQ(seen[0].page_field, "Page:0001");
  EXPECT_EQ(seen[0].own_keys, "More keys:");
  // 150x40: 32 bytes a row, 31 rows, 992 bytes a page; byte 3456 is on page 3 (from 2976), on
  // its row 15 (3456 - 2976 = 480 = 15 * 32), in place 0.
  EXPECT_EQ(seen[1].columns, 150);
  EXPECT_EQ(seen[1].rows, 40);
  EXPECT_EQ(seen[1].offset, at);
  EXPECT_EQ(seen[1].page_start, 2976);
  EXPECT_EQ(seen[1].first_offset, "00000BA0");
  EXPECT_EQ(seen[1].cursor_column, 10);
  EXPECT_EQ(seen[1].cursor_row, 5 + 15);
  EXPECT_EQ(seen[1].page_field, "Page:0003");
  EXPECT_EQ(seen[1].own_keys, "More keys:");
  // Back at 300x60: as it was.
  EXPECT_EQ(seen[2].columns, 300);
  EXPECT_EQ(seen[2].offset, at);
  EXPECT_EQ(seen[2].page_start, 3264);
  EXPECT_EQ(seen[2].cursor_column, 10);
  EXPECT_EQ(seen[2].cursor_row, 8);
  EXPECT_EQ(seen[2].page_field, "Page:0001");
}

}  // namespace
}  // namespace pemzo::test
