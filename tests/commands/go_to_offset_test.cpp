// Ctrl+G through the real main loop: the forms of the offset, the area kept, the ends of the
// file, and a sparse file larger than 4 GiB.
#include "commands/go_to_offset.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/prompt_parsers.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;
using Form = OffsetInput::Form;

// The false and 0 in the rows for none and bad are only fillers, because direction and value are
// compared for the absolute and relative forms alone.
TEST(OffsetInputText, FormsAndRefusals) {
  struct Case {
    const char* line;
    Form form;
    bool backward;
    std::uint64_t value;
  } cases[] = {
      {"0x1F0", Form::absolute, false, 0x1F0},
      {"0X1f0", Form::absolute, false, 0x1F0},
      {"1F0h", Form::absolute, false, 0x1F0},
      {"1f0H", Form::absolute, false, 0x1F0},
      {"496", Form::absolute, false, 496},
      {"  12  ", Form::absolute, false, 12},
      {"+16", Form::relative, false, 16},
      {"- 0x10", Form::relative, true, 16},
      {"-10h", Form::relative, true, 16},
      {"0", Form::absolute, false, 0},
      {"", Form::none, false, 0},
      {"   ", Form::none, false, 0},
      {"1F0", Form::bad, false, 0},  // hex digits need 0x or h
      {"0x", Form::bad, false, 0},
      {"h", Form::bad, false, 0},
      {"+", Form::bad, false, 0},
      {"12 34", Form::bad, false, 0},
      {"0x1G", Form::bad, false, 0},
      {"--1", Form::bad, false, 0},
      {"99999999999999999999999", Form::absolute, false, UINT64_MAX},  // saturates
  };
  for (const Case& c : cases) {
    const OffsetInput in = parse_offset_input(c.line);
    EXPECT_EQ(in.form, c.form) << c.line;
    if (c.form == Form::absolute || c.form == Form::relative) {
      EXPECT_EQ(in.backward, c.backward) << c.line;
      EXPECT_EQ(in.value, c.value) << c.line;
    }
  }
}

struct Outcome {
  EditorState st;
  std::string message;  // columns 1 to 42 of row 2, right-trimmed, as the closing Esc was read
  // The text of row 1 from the offset label to the end of the trimmed row.
  std::string offset_field;
  // Input bytes nobody read. Zero means the prompt took its whole line, newline included; the full
  // input length means nothing was asked.
  std::size_t stdin_left = 0;
  int ascii_column = 0;
  file_offset page_start = -1;
};

// Row 1 has to contain the offset label: if it doesn't, find gives npos and substr throws
// std::out_of_range, so the test fails there instead of comparing wrong text.
Outcome play(const std::string& path, const std::string& input, const Keys& ks) {
  const RunResult run = run_and_leave(path, input, ks);
  const std::string status_row = trimmed_row(run.last, 1);
  return {run.st,         message_line(run.last), status_row.substr(status_row.find(offset_label)),
          run.stdin_left, run.ascii_column,       run.page_start};
}

struct GoCase {
  const char* name;
  std::string input;
  Keys before;  // keys before Ctrl+G
  // The offset expected after the jump, from which the test also derives the page start and the
  // character column.
  file_offset cursor;
  bool char_area;
  std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in GoCase's namespace; a
// failing case is then shown by its name.
void PrintTo(const GoCase& c, std::ostream* os) {
  *os << c.name;
}

class GoToOffset : public ::testing::TestWithParam<GoCase> {};

// A file of 0x234 bytes.
TEST_P(GoToOffset, CursorPageAreaAndNotice) {
  const GoCase& c = GetParam();
  TempFile f(counting_bytes(0x234));
  Keys ks = c.before;
  ks.push_back(ctrl_g);
  const Outcome r = play(f.path(), c.input, ks);
  EXPECT_EQ(r.st.cursor.offset, c.cursor);
  // Pages start at multiples of 256: for 0x1F0 the remainder is 0xF0, so the page starts at 0x100.
  EXPECT_EQ(r.page_start, c.cursor - c.cursor % 256);
  // The jump lands on the high digit even when the cursor stood on a low one, as in
  // FromTheLowNibble.
  EXPECT_EQ(r.st.cursor.low_nibble(), 0);
  // Column 0 stands for the hex area. In the character area byte 0 of a row is at column 58, so
  // 0x125 gives 58 + 5 = 63.
  EXPECT_EQ(r.ascii_column, c.char_area ? 58 + static_cast<int>(c.cursor % 16) : 0);
  EXPECT_EQ(r.message, c.message);
  EXPECT_EQ(r.stdin_left, 0u);
}

const std::string refused = "Not an offset (0x1F0, 1F0h, 496, +N, -N)";
const std::string past = "Past the end: on the last byte";

// The relative cases count from where the earlier keys left the cursor: down adds 16 and two
// rights add one byte, so +0x20 gives 0x11 + 0x20 = 0x31. The last byte is 0x233, or 563, which is
// why 563 brings no notice while 256 + 600 = 856 does.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoToOffset,
    ::testing::Values(
        GoCase{"HexPrefix", "0x1F0\n", {}, 0x1F0, false, ""},
        GoCase{"HexSuffix", "1f0h\n", {}, 0x1F0, false, ""},
        GoCase{"Decimal", "496\n", {}, 496, false, ""},
        GoCase{"ZeroFromElsewhere", "0\n", {page_down}, 0, false, ""},
        GoCase{"ForwardFromTheCursor", "+0x20\n", {down, right, right}, 0x31, false, ""},
        GoCase{"BackwardFromTheCursor", "-16\n", {page_down, right, right}, 0xF1, false, ""},
        GoCase{"BelowZeroIsZero", "-0x1000\n", {down}, 0, false, ""},
        GoCase{"PastTheEnd", "0x1000\n", {}, 0x233, false, past},
        GoCase{"RelativePastTheEnd", "+600\n", {page_down}, 0x233, false, past},
        GoCase{"TheLastByteIsNotPast", "563\n", {}, 0x233, false, ""},
        GoCase{"HugeNumber", "99999999999999999999999\n", {}, 0x233, false, past},
        GoCase{"KeepsTheCharacterArea", "0x125\n", {f4}, 0x125, true, ""},
        GoCase{"FromTheLowNibble", "0x20\n", {right}, 0x20, false, ""},
        GoCase{"RefusedText", "1F0\n", {down}, 0x10, false, refused},
        GoCase{"EnterAtOnceStays", "\n", {down}, 0x10, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GoToOffsetScreen, PromptThenTheByteOnItsPage) {
  TempFile f(counting_bytes(0x234));
  Session s;
  s.host.prompts_terminal = true;  // the line is typed on the terminal and echoed
  Console prompt, after;
  // n counts from 0 the keys already read. At 3, Ctrl+G, 0 and x are in and the prompt shows 0x;
  // at 7, Enter has been handled and only Esc is left.
  s.host.ui.before_key = [&](int n) {
    if (n == 3) prompt = s.host.ui.screen;
    if (n == 7) after = s.host.ui.screen;
  };
  s.keys({ctrl_g}).type("0x1F3").keys({enter, esc});
  s.run({f.path()});
  EXPECT_EQ(row_text(prompt, 2, 1, 16), offset_prompt + "0x ");
  EXPECT_EQ(row_attrs(prompt, 2, 1, 13), std::string(13, 'p'));
  EXPECT_EQ(offset_field(after), offset_field_text(0x1F3));
  // Both the prompt and the typed line are gone from row 2, and no notice took their place.
  EXPECT_EQ(row_text(after, 2, 1, 42), std::string(42, ' '));
  EXPECT_EQ(page_field(after), page_field_text(1));
  EXPECT_EQ(row_text(after, 20, 1, 8), "000001F0");
  // The hardware cursor on the high digit of byte 3 of the row.
  EXPECT_EQ(after.cursor_column() + 1, 9 + 3 * 3);
  // Cursor positions count from 0 and screen rows from 1. The page's first row is 5, and 0xF3 / 16
  // = 15 puts the byte on row 20.
  EXPECT_EQ(after.cursor_row() + 1, 20);
}

TEST(GoToOffsetEmpty, EmptyFileAsksNothing) {
  TempFile f("");
  const Outcome r = play(f.path(), "5\n", {ctrl_g});
  EXPECT_EQ(r.st.cursor.offset, 0);
  // Both bytes of the input, the 5 and the newline, are still there, so no line was read.
  EXPECT_EQ(r.stdin_left, 2u);
}

// A sparse 5 GiB file: offsets above 4 GiB in every form, the wide row offsets, the end.
TEST(GoToOffsetLarge, AboveFourGiB) {
  TempFile f("");
  // The shift is done in file_offset, since 5 << 30 doesn't fit a 32-bit int.
  constexpr file_offset size = file_offset{5} << 30;
  constexpr file_offset target = 0x123456789;
  ASSERT_TRUE(make_sparse_file(f.path(), size));
  ASSERT_TRUE(write_at(f.path(), target, "\xAB"));
  // The size is 0x140000000, so jumping to that number is one past the last byte and brings the
  // notice. Ctrl+End leaves the cursor at the start of the last page, size - 256, and going back 4
  // GiB from there stays above zero.
  struct Case {
    std::string input;
    Keys before;
    file_offset cursor;
    std::string message;
  } cases[] = {
      {"0x123456789\n", {}, target, ""},
      {"123456789h\n", {}, target, ""},
      {"4886718345\n", {}, target, ""},
      {"+4886718345\n", {}, target, ""},
      {"0x140000000\n", {}, size - 1, past},
      {"-0x100000000\n", {ctrl_end}, size - 256 - (file_offset{1} << 32), ""},
  };
  for (const Case& c : cases) {
    Keys ks = c.before;
    ks.push_back(ctrl_g);
    const Outcome r = play(f.path(), c.input, ks);
    EXPECT_EQ(r.st.cursor.offset, c.cursor) << c.input;
    // Clearing the low eight bits rounds down to the page, 0x123456700 for the target.
    EXPECT_EQ(r.page_start, c.cursor & ~file_offset{255}) << c.input;
    EXPECT_EQ(r.message, c.message) << c.input;
  }
  // The byte shows on its row, whose offset has nine digits.
  Session s;
  s.stdin_text("0x123456789\n");
  s.keys({ctrl_g, esc});
  s.run({f.path()});
  EXPECT_EQ(offset_field(s.screen(), 9), offset_field_text(0x123456789, 9));
  // The target is 0x89 into its page, and 0x89 / 16 = 8, so its row is 5 + 8 = 13.
  const int row = 5 + static_cast<int>((target % 256) / 16);
  EXPECT_EQ(row_text(s.screen(), row, 1, 9), "123456780");
  // Nine offset digits put byte 0 at column 10, and each byte takes three columns, so byte 9 is at
  // columns 37 and 38.
  EXPECT_EQ(row_text(s.screen(), row, 10 + 3 * 9, 11 + 3 * 9), "AB");
}

}  // namespace
}  // namespace pemzo::test
