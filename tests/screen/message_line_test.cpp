// The message line: columns 1 to 42 of row 2, blanked before each new message.

#include "screen/message_line.h"

#include <gtest/gtest.h>

#include <string>

#include "support/harness.h"

namespace pemzo::test {
namespace {

struct MessageLine : ::testing::Test {
  HeadlessHost host;
  Editor e{host};
  const Console& c = e.console;

  // Marks row 2 so that blanking and overwriting show.
  void scribble_row_2() {
    for (int col = 1; col <= 80; ++col) e.console.set_cell(col, 2, Cell{'#', 0x1F});
  }
};

TEST_F(MessageLine, NextMessageBlanksTheLineFirst) {
  show_message(e.console, e.st.message_shown, 1, 0, 0x02, "Search for HEX:");
  EXPECT_TRUE(e.st.message_shown);
  show_message(e.console, e.st.message_shown, 1, 0, 0x07, "Search for:");
  EXPECT_TRUE(e.st.message_shown);
  EXPECT_EQ(row_text(c, 2, 1, 42), "Search for:" + std::string(31, ' '));
  EXPECT_EQ(row_attrs(c, 2, 1, 42), std::string(11, '.') + std::string(31, 'p'));
  // The cursor waits right after the text, where the answer is echoed.
  EXPECT_EQ(e.console.wherex(), 12);
  EXPECT_EQ(e.console.wherey(), 2);
}

TEST_F(MessageLine, ClearBlanksColumns1To42EvenWithNoMessage) {
  scribble_row_2();
  ASSERT_FALSE(e.st.message_shown);
  clear_message(e.console, e.st.message_shown);
  EXPECT_FALSE(e.st.message_shown);
  EXPECT_EQ(row_text(c, 2), std::string(42, ' ') + std::string(38, '#'));
  EXPECT_EQ(row_attrs(c, 2), std::string(42, 'p') + std::string(38, 's'));
}

TEST_F(MessageLine, LongTextIsWrittenInFullAndOnlyColumns1To42AreBlanked) {
  scribble_row_2();
  const std::string long_text = std::string(58, 'x') + ": not found";  // columns 1 to 69
  show_message(e.console, e.st.message_shown, 1, 0, 0x07, long_text);
  EXPECT_EQ(row_text(c, 2, 1, 70), long_text + "#");
  show_message(e.console, e.st.message_shown, 1, 0, 0x02, "F2 disabled in ASCII mode!");
  EXPECT_EQ(row_text(c, 2, 1, 70),
            "F2 disabled in ASCII mode!" + std::string(16, ' ') + long_text.substr(42) + "#");
}

// A text longer than the rest of the row stops at column 80 instead of wrapping onto row 3.
TEST_F(MessageLine, TextIsCutAtTheRightEdge) {
  const std::string text(93, 'p');
  show_message(e.console, e.st.message_shown, 1, 0, 0x07, text);
  EXPECT_EQ(row_text(c, 2), std::string(80, 'p'));
  EXPECT_EQ(row_text(c, 3), std::string(80, ' '));
}

TEST_F(MessageLine, OnlyRow1MarksTheLineInUse) {
  show_message(e.console, e.st.message_shown, 2, 0, 0x06, "elsewhere");
  EXPECT_FALSE(e.st.message_shown);
  EXPECT_EQ(row_text(c, 3, 1, 9), "elsewhere");
}

}  // namespace
}  // namespace pemzo::test
