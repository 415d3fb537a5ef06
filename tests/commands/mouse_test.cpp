// The mouse through the real main loop: a click on a hex digit or a character puts the cursor
// there, the wheel moves as three Ups or Downs, and a report anywhere but the main loop's wait
// for a command does nothing at all.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "base/keys.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;
using Kind = MouseReport::Kind;

MouseReport press(int column, int row, int button = 0) {
  return {Kind::press, button, column, row};
}
MouseReport wheel(Kind kind) {
  return {kind, 0, 40, 10};
}

struct Cursor {
  file_offset offset;
  int ascii_column;
  int low_nibble;
  file_offset page_start;
  bool operator==(const Cursor&) const = default;
};
void PrintTo(const Cursor& c, std::ostream* os) {
  *os << "{offset " << c.offset << ", ascii_column " << c.ascii_column << ", low_nibble "
      << c.low_nibble << ", page_start " << c.page_start << "}";
}

// Runs `keys`, each a key or a mouse report, on a file of `length` bytes and gives the cursor
// as the key after them found it.
Cursor after(file_offset length, const std::vector<std::variant<keystroke, MouseReport>>& steps) {
  TempFile f(counting_bytes(static_cast<std::size_t>(length)));
  Session s;
  for (const auto& step : steps) {
    if (const keystroke* k = std::get_if<keystroke>(&step))
      s.host.ui.push_key(*k);
    else
      s.host.ui.push_mouse(std::get<MouseReport>(step));
  }
  Cursor seen{};
  const int last = static_cast<int>(steps.size());
  s.host.ui.before_key = [&](int k) {
    if (k != last) return;
    const EditorState& st = s.editor.st;
    seen = {st.cursor.offset, s.ascii_column(), st.cursor.low_nibble(), s.editor.doc.page().start};
  };
  s.keys({esc});
  EXPECT_EQ(s.run({"--mouse", f.path()}), 0);
  EXPECT_TRUE(s.host.mouse_captured);
  return seen;
}

// Page 0 of a 0x150-byte file, and its short second page of 0x50 bytes.
TEST(Mouse, AClickPutsTheCursorOnTheDigitOrCharacterUnderIt) {
  struct Case {
    const char* what;
    std::vector<std::variant<keystroke, MouseReport>> steps;
    Cursor cursor;
  } cases[] = {
      {"high digit of the first byte", {right, right, press(9, 5)}, {0, 0, 0, 0}},
      {"low digit", {press(10, 5)}, {0, 0, 1, 0}},
      {"low digit of byte 0x11", {press(13, 6)}, {0x11, 0, 1, 0}},
      {"last byte of the page, high digit", {press(54, 20)}, {0xFF, 0, 0, 0}},
      {"first character", {press(59, 5)}, {0, 58, 0, 0}},
      {"character 0x5F", {press(74, 10)}, {0x5F, 73, 0, 0}},
      {"from the character area back to a digit", {f4, press(40, 8)}, {0x3A, 0, 1, 0}},
      {"the low digit is left by a click on a character", {right, press(62, 5)}, {3, 61, 0, 0}},
      // No byte under these cells: the cursor stays on 0x22, high digit.
      {"the blank between two bytes", {press(15, 7), press(11, 5)}, {0x22, 0, 0, 0}},
      {"the blanks between the areas", {press(15, 7), press(57, 5)}, {0x22, 0, 0, 0}},
      {"the row offset", {press(15, 7), press(4, 5)}, {0x22, 0, 0, 0}},
      {"past the characters", {press(15, 7), press(75, 5)}, {0x22, 0, 0, 0}},
      {"the column header", {press(15, 7), press(12, 4)}, {0x22, 0, 0, 0}},
      {"the key help", {press(15, 7), press(12, 21)}, {0x22, 0, 0, 0}},
      {"the status row", {press(15, 7), press(60, 1)}, {0x22, 0, 0, 0}},
      {"beyond the panel's place", {press(15, 7), press(90, 7)}, {0x22, 0, 0, 0}},
      {"the right button", {press(15, 7), press(12, 6, 2)}, {0x22, 0, 0, 0}},
      {"the middle button", {press(15, 7), press(12, 6, 1)}, {0x22, 0, 0, 0}},
      {"a release", {press(15, 7), MouseReport{Kind::release, 0, 12, 6}}, {0x22, 0, 0, 0}},
      {"another report", {press(15, 7), MouseReport{Kind::other, 0, 12, 6}}, {0x22, 0, 0, 0}},
      // The short last page: bytes 0x100 to 0x14F.
      {"the file's last byte", {page_down, press(54, 9)}, {0x14F, 0, 0, 0x100}},
      {"the file's last character", {page_down, press(74, 9)}, {0x14F, 73, 0, 0x100}},
      {"past the file's end", {page_down, press(9, 10)}, {0x100, 0, 0, 0x100}},
      {"past the file's end, characters", {page_down, press(59, 20)}, {0x100, 0, 0, 0x100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(after(0x150, c.steps), c.cursor);
  }
}

TEST(Mouse, ClicksInAnEmptyFileLeaveTheCursorAtZero) {
  EXPECT_EQ(after(0, {press(9, 5), press(59, 5), press(13, 6)}), (Cursor{0, 0, 0, 0}));
}

// The wheel is three Ups or Downs, page turns and refusals included: wherever the cursor
// stands, a step of it leaves the cursor where the three keys do.
TEST(Mouse, TheWheelMovesAsThreeUpsOrDowns) {
  const MouseReport down_step = wheel(Kind::wheel_down), up_step = wheel(Kind::wheel_up);
  struct Start {
    const char* what;
    std::vector<std::variant<keystroke, MouseReport>> keys;
  } starts[] = {
      {"the first byte", {}},
      {"the low digit of 0x25", {press(25, 7)}},
      {"row 14, about to turn", {press(12, 19)}},
      {"the last row", {press(12, 20)}},
      {"the character area, row 15", {press(70, 20)}},
      {"the second page", {page_down, press(20, 6)}},
      {"near the file's end", {page_down, page_down, page_down, press(20, 17)}},
  };
  for (const Start& start : starts) {
    SCOPED_TRACE(start.what);
    auto with = [&](std::vector<std::variant<keystroke, MouseReport>> more) {
      auto steps = start.keys;
      steps.insert(steps.end(), more.begin(), more.end());
      return after(0x3C0, steps);
    };
    EXPECT_EQ(with({down_step}), with({down, down, down}));
    EXPECT_EQ(with({up_step}), with({up, up, up}));
    EXPECT_EQ(with({down_step, down_step, up_step}),
              with({down, down, down, down, down, down, up, up, up}));
  }
  EXPECT_EQ(after(0x3C0, {down_step, down_step}), (Cursor{0x60, 0, 0, 0}));
  EXPECT_EQ(after(0x3C0, {press(12, 19), down_step}), (Cursor{0x2F1, 0, 0, 0x200}));
}

// Reports that come while a question, a prompt or a window waits for its key are dropped:
// they neither answer nor type nor close anything.
TEST(Mouse, ReportsOutsideTheMainLoopDoNothing) {
  TempFile f(counting_bytes(0x300));
  Session s;
  s.host.prompts_terminal = true;
  Console in_help;
  s.host.ui.before_key = [&](int k) {
    if (k == 3) in_help = s.host.ui.screen;
  };
  s.keys({from_char('4'), from_char('1')});  // 0x00 becomes 41
  s.keys({f1});
  s.host.ui.push_mouse(press(30, 10));  // in the help window
  s.keys({esc});                        // closes it
  s.keys({f3});                         // go to page: "2" typed around reports
  s.host.ui.push_mouse(press(30, 10));
  s.keys({from_char('2')});
  s.host.ui.push_mouse(wheel(Kind::wheel_down));
  s.keys({enter});
  s.keys({esc});  // the exit question: reports do not answer it
  s.host.ui.push_mouse(press(12, 6));
  s.host.ui.push_mouse(wheel(Kind::wheel_up));
  s.keys({from_char('Y')});
  EXPECT_EQ(s.run({"--mouse", f.path()}), 0);
  EXPECT_NE(row_text(in_help, 8, 1, 80).find('\xBA'), std::string::npos) << "the help window";
  EXPECT_EQ(s.editor.doc.page().start, 0x200);
  EXPECT_EQ(s.editor.st.cursor.offset, 0x200);
  std::string expected = counting_bytes(0x300);
  expected[0] = 0x41;
  EXPECT_EQ(f.contents(), expected);
}

}  // namespace
}  // namespace pemzo::test
