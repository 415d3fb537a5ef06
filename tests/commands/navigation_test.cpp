// Cursor moves and page turns through the real main loop: each case starts on a fresh file of
// counting bytes, plays its keys and is checked through the cursor state and what the screen
// shows for it (Offset and Page fields, the page's first row offset, the hardware cursor).
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "base/keys.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

Keys times(int n, keystroke k) {
  return Keys(static_cast<std::size_t>(n), k);
}

// What the user sees and what the editor holds once the keys have been handled.
struct Outcome {
  EditorState st;
  Console screen;  // as presented when the closing Esc was read
  int ascii_column = 0;
  file_offset page_start = -1;
};

Outcome play(const std::string& bytes, const Keys& ks) {
  TempFile f(bytes);
  const RunResult run = run_and_leave(f.path(), "", ks);
  EXPECT_EQ(f.contents(), bytes) << "a move changed the file";
  return {run.st, run.last, run.ascii_column, run.page_start};
}

std::string hex(const char* format, long long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

struct MoveCase {
  const char* name;
  std::size_t file_size;
  Keys keys;
  file_offset cursor;
  int low_nibble;
  int ascii_column;  // 0: the hex area
  file_offset page;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name;
}

class Moves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(Moves, CursorStateAndScreen) {
  const MoveCase& c = GetParam();
  const Outcome o = play(counting_bytes(c.file_size), c.keys);
  EXPECT_EQ(o.st.cursor.offset, c.cursor);
  EXPECT_EQ(o.st.cursor.low_nibble(), c.low_nibble);
  EXPECT_EQ(o.ascii_column, c.ascii_column);
  EXPECT_EQ(ScreenState{}.page_number_of(o.page_start), c.page);
  EXPECT_EQ(offset_field(o.screen), offset_field_text(c.cursor));
  EXPECT_EQ(page_field(o.screen), page_field_text(c.page));
  if (c.file_size > 0) {
    EXPECT_EQ(row_text(o.screen, 5, 1, 8), hex("%08llX", c.page * 256));
  }
  const int row = static_cast<int>(c.cursor % 256 / 16) + 5;
  const int column = c.ascii_column != 0 ? c.ascii_column + 1
                                         : 9 + 3 * static_cast<int>(c.cursor % 16) + c.low_nibble;
  EXPECT_EQ(o.screen.cursor_row() + 1, row);
  EXPECT_EQ(o.screen.cursor_column() + 1, column);
}

const MoveCase move_cases[] = {
    // Refusals at offset 0.
    {"up_at_0", 1024, {up}, 0, 0, 0, 0},
    {"left_at_0", 1024, {left}, 0, 0, 0, 0},
    {"page_up_at_0", 1024, {page_up}, 0, 0, 0, 0},
    {"ctrl_home_at_0", 1024, {ctrl_home}, 0, 0, 0, 0},
    {"ctrl_page_up_at_0", 1024, {ctrl_page_up}, 0, 0, 0, 0},
    {"ctrl_home_on_page_0_off_0", 1024, {down, right, ctrl_home}, 16, 1, 0, 0},
    // Up and Down at a page's edge turn a whole page, same row and column, high digit.
    {"up_from_first_row", 1024, {page_down, right, right, right, up}, 1, 0, 0, 0},
    {"down_from_last_row", 1024, Keys{right, right} + times(16, down), 497, 0, 0, 1},
    {"down_within_page", 1024, {right, down}, 16, 1, 0, 0},
    // The page-down test is made from the cursor.
    {"300_page_down_at_50", 300, times(3, down) + times(4, right) + Keys{page_down}, 50, 0, 0, 0},
    {"300_page_down_at_40", 300, times(2, down) + times(16, right) + Keys{page_down}, 296, 0, 0, 1},
    {"257_page_down_from_0", 257, {page_down}, 256, 0, 0, 1},
    {"257_page_down_from_1", 257, {right, right, page_down}, 1, 0, 0, 0},
    {"257_ctrl_end", 257, {ctrl_end}, 0, 0, 0, 0},
    {"257_ctrl_page_down", 257, {ctrl_page_down}, 0, 0, 0, 0},
    {"sum_equals_last_page_down", 300, times(2, down) + times(22, right) + Keys{page_down}, 299, 0,
     0, 1},
    {"sum_equals_last_ctrl_end", 300, times(2, down) + times(22, right) + Keys{ctrl_end}, 43, 0, 0,
     0},
    // A file shorter than one page never turns.
    {"short_page_keys",
     100,
     {page_down, page_up, ctrl_home, ctrl_page_up, ctrl_end, ctrl_page_down},
     0,
     0,
     0,
     0},
    {"short_down_stops", 100, times(10, down), 96, 0, 0, 0},
    {"short_down_up", 100, times(10, down) + times(10, up), 0, 0, 0, 0},
    // A short last row: End, Right and Left stop at the file's last byte.
    {"end_short_row_hex", 20, {down, right, end}, 19, 0, 0, 0},
    {"end_short_row_chars", 20, {f4, down, end}, 19, 0, 58 + 3, 0},
    {"right_off_last_byte_hex", 20, {down, end, right, right}, 16, 0, 58, 0},
    {"right_on_last_byte_chars", 20, {f4, down, end, right}, 19, 0, 58 + 3, 0},
    {"left_from_first_char_short_row", 20, {down, f4, left}, 19, 1, 0, 0},
    {"left_from_first_char_full_row", 1024, {down, f4, left}, 31, 1, 0, 0},
    {"left_never_leaves_row", 1024, {down, left, left}, 16, 0, 0, 0},
    {"right_off_row_end", 1024, {end, right, right}, 0, 0, 58, 0},
    // Home and End above 64 KiB keep the upper bits: the cursor stays on its own row.
    {"home_above_64k", 70000, Keys{ctrl_end, down, down} + times(10, right) + Keys{home}, 0x11120,
     0, 0, 0x111},
    {"end_above_64k", 70000, Keys{ctrl_end, down, down} + times(10, right) + Keys{end}, 0x1112F, 0,
     0, 0x111},
    {"end_above_64k_chars", 70000, {ctrl_end, down, f4, end}, 0x1111F, 0, 73, 0x111},
    // Page turns keep row, column and area; in the hex area they go to the high digit.
    {"page_down_chars", 1024, Keys{f4, down} + times(3, right) + Keys{page_down}, 275, 0, 61, 1},
    {"page_down_up_chars", 1024, Keys{f4, down} + times(3, right) + Keys{page_down, page_up}, 19, 0,
     61, 0},
    {"page_down_low_digit", 1024, {right, right, right, page_down}, 257, 0, 0, 1},
    {"ctrl_end_keeps_low_digit", 1024, {right, right, right, ctrl_end}, 768, 1, 0, 3},
    {"ctrl_end_chars", 1024, Keys{f4} + times(3, right) + Keys{ctrl_end}, 768, 0, 58, 3},
    {"ctrl_home_chars", 1024, {f4, right, page_down, page_down, ctrl_home}, 0, 0, 58, 0},
    {"ctrl_page_up", 1024, {right, page_down, page_down, ctrl_page_up}, 0, 0, 0, 0},
    {"ctrl_end_last_page_short", 600, {ctrl_page_down}, 512, 0, 0, 2},
    // F4 switches area on the same byte; twice brings it back on the high digit.
    {"f4_once", 1024, {right, right, right, f4}, 1, 0, 59, 0},
    {"f4_twice", 1024, {right, right, right, f4, f4}, 1, 0, 0, 0},
    // Down into a short last page stops on the file's last byte, in either area.
    {"down_into_short_page_hex", 300, times(15, down) + times(20, right) + Keys{down}, 299, 0, 0,
     1},
    {"down_into_short_page_chars", 300, Keys{f4} + times(15, down) + times(10, right) + Keys{down},
     299, 0, 58 + 11, 1},
    // An empty file: areas switch, the cursor stays at 0.
    {"empty_moves", 0, {down, up, page_down, page_up, ctrl_end, ctrl_home, end, home}, 0, 0, 0, 0},
    {"empty_left_from_chars", 0, {f4, left}, 0, 1, 0, 0},
    {"empty_right_to_chars", 0, {right, right}, 0, 0, 58, 0},
    {"empty_end_chars", 0, {f4, end, right}, 0, 0, 58, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, Moves, ::testing::ValuesIn(move_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Page turns and jumps blank a standing message first; moves within the page, and moves that
// are refused, leave it. The message comes from F2 in the character area.
TEST(MoveMessages, PageMovesClearAStandingMessage) {
  struct Case {
    Keys before_f2;
    keystroke key;
    bool cleared;
  } cases[] = {
      {{f4}, down, true},
      {{f4, down}, up, true},
      {{f4}, page_down, true},
      {{f4, page_down}, page_up, true},
      {{f4, page_down}, ctrl_home, true},
      {{f4}, ctrl_end, true},
      {{f4}, right, false},
      {{f4, right}, left, false},
      {{f4, right}, home, false},
      {{f4}, end, false},
      {{f4}, f4, false},
      {{f4}, up, false},
      {{f4}, page_up, false},
      {{f4}, ctrl_home, false},
  };
  const std::string& notice = undo_in_ascii_notice;
  for (const Case& c : cases) {
    const Outcome o = play(counting_bytes(1024), c.before_f2 + Keys{f2, c.key});
    const std::string line = row_text(o.screen, 2, 1, 42);
    EXPECT_EQ(line,
              c.cleared ? std::string(42, ' ') : notice + std::string(42 - notice.size(), ' '))
        << std::hex << c.key;
    EXPECT_EQ(o.st.message.shown, !c.cleared) << std::hex << c.key;
  }
}

// Files of 4 GiB and more take wider row offsets, and the character area moves right with them.
TEST(WideLayout, CharacterAreaMovesRightWithTheOffsets) {
  TempFile f("");
  ASSERT_TRUE(make_sparse_file(f.path(), 0x100000010LL));
  struct Case {
    Keys keys;
    file_offset cursor;
    int low_nibble, ascii_column;
  } cases[] = {
      {{f4}, 0, 0, 59},
      {Keys{f4} + times(20, right), 15, 0, 74},
      {{f4, left}, 15, 1, 0},
      {{end, right, right}, 0, 0, 59},
      {{ctrl_end, f4, end}, 0x10000000FLL, 0, 74},
  };
  for (const Case& c : cases) {
    Session s;
    Console last;
    s.host.ui.before_key = [&](int) { last = s.host.ui.screen; };
    for (keystroke k : c.keys) s.keys({k});
    s.keys({esc});
    s.run({f.path()});
    EXPECT_EQ(s.editor.st.cursor.offset, c.cursor);
    EXPECT_EQ(s.editor.st.cursor.low_nibble(), c.low_nibble);
    EXPECT_EQ(s.ascii_column(), c.ascii_column);
    if (c.ascii_column != 0) {
      EXPECT_EQ(last.cursor_column(), c.ascii_column);
    }
  }
}

}  // namespace
}  // namespace pemzo::test
