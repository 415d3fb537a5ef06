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
  show_message(e.console, e.st.message, 1, 0, 0x02, "Search for HEX:");
  EXPECT_TRUE(e.st.message.shown);
  show_message(e.console, e.st.message, 1, 0, 0x07, "Search for:");
  EXPECT_TRUE(e.st.message.shown);
  EXPECT_EQ(row_text(c, 2, 1, 42), "Search for:" + std::string(31, ' '));
  EXPECT_EQ(row_attrs(c, 2, 1, 42), std::string(11, '.') + std::string(31, 'p'));
  // The cursor waits right after the text, where the answer is echoed.
  EXPECT_EQ(e.console.wherex(), 12);
  EXPECT_EQ(e.console.wherey(), 2);
}

TEST_F(MessageLine, ClearBlanksColumns1To42EvenWithNoMessage) {
  scribble_row_2();
  ASSERT_FALSE(e.st.message.shown);
  clear_message(e.console, e.st.message);
  EXPECT_FALSE(e.st.message.shown);
  EXPECT_EQ(row_text(c, 2), std::string(42, ' ') + std::string(38, '#'));
  EXPECT_EQ(row_attrs(c, 2), std::string(42, 'p') + std::string(38, 's'));
}

TEST_F(MessageLine, LongTextIsWrittenInFullAndOnlyColumns1To42AreBlanked) {
  scribble_row_2();
  const std::string long_text = std::string(58, 'x') + ": not found";  // columns 1 to 69
  show_message(e.console, e.st.message, 1, 0, 0x07, long_text);
  EXPECT_EQ(row_text(c, 2, 1, 70), long_text + "#");
  show_message(e.console, e.st.message, 1, 0, 0x02, "F2 disabled in ASCII mode!");
  EXPECT_EQ(row_text(c, 2, 1, 70),
            "F2 disabled in ASCII mode!" + std::string(16, ' ') + long_text.substr(42) + "#");
}

// A text longer than the rest of the row stops at column 80 instead of wrapping onto row 3.
TEST_F(MessageLine, TextIsCutAtTheRightEdge) {
  const std::string text(93, 'p');
  show_message(e.console, e.st.message, 1, 0, 0x07, text);
  EXPECT_EQ(row_text(c, 2), std::string(80, 'p'));
  EXPECT_EQ(row_text(c, 3), std::string(80, ' '));
}

TEST_F(MessageLine, OnlyRow1MarksTheLineInUse) {
  show_message(e.console, e.st.message, 2, 0, 0x06, "elsewhere");
  EXPECT_FALSE(e.st.message.shown);
  EXPECT_EQ(row_text(c, 3, 1, 9), "elsewhere");
}

// The record holds what stands: the text with a prompt's echo, its attribute and its owner.
TEST_F(MessageLine, TheRecordHoldsTheTextTheEchoAndTheOwner) {
  pemzo::MessageLine& m = e.st.message;
  show_message(e.console, m, 1, 0, 0x02, "Search for:", MessageOwner::prompt);
  echo_on_message(e.console, m, 'a');
  echo_on_message(e.console, m, 'b');
  erase_echo(e.console, m);
  echo_on_message(e.console, m, 'c');
  EXPECT_EQ(row_text(c, 2, 1, 14), "Search for:ac ");
  EXPECT_EQ(m.text, "Search for:ac");
  EXPECT_EQ(m.attribute, 0x02);
  EXPECT_TRUE(m.is(MessageOwner::prompt));
  EXPECT_TRUE(m.shows("Search for:"));
  EXPECT_FALSE(m.shows("Search for:", true)) << "the answer follows it";
  EXPECT_FALSE(m.covers_fields());
  clear_message(e.console, m);
  EXPECT_FALSE(m.shown);
  EXPECT_EQ(m.owner, MessageOwner::none);
  EXPECT_EQ(m.text, "");
}

// A text past column 42 says what it covers, and gives back those cells that still show it: a
// field drawn over it since stays as drawn.
TEST_F(MessageLine, ALongTextGivesBackWhatItCovered) {
  scribble_row_2();
  pemzo::MessageLine& m = e.st.message;
  const std::string question(50, 'q');  // columns 1 to 50
  show_message(e.console, m, 1, 0, 0x02, question, MessageOwner::prompt);
  echo_on_message(e.console, m, 'Y');  // column 51
  EXPECT_TRUE(m.covers_fields());
  EXPECT_EQ(m.end_column(), 51);
  ASSERT_EQ(m.covered.size(), 9u);
  EXPECT_EQ(m.covered[0], (Cell{'#', 0x1F}));
  e.console.set_cell(45, 2, Cell{'P', 0x03});  // a field drawn over column 45 meanwhile
  put_back_covered(e.console, m);
  EXPECT_EQ(row_text(c, 2, 43, 52), "##P#######");
  EXPECT_EQ(row_attrs(c, 2, 43, 44), "ss");
  EXPECT_EQ(m.text, std::string(42, 'q'));
  EXPECT_FALSE(m.covers_fields());
  EXPECT_TRUE(m.covered.empty());
}

// What the legend covered is drawn back as it stood, the blanks after the text in their own
// attribute, and becomes the record again.
TEST_F(MessageLine, ASavedLineIsDrawnBackAsItStood) {
  pemzo::MessageLine& m = e.st.message;
  message_line_blanked(m, 0x07);
  show_message(e.console, m, 1, 0, 0x07, "Other file: 41H", MessageOwner::compare_byte);
  const pemzo::MessageLine saved = m;
  show_message(e.console, m, 1, 0, 0x02, "Bytes:", MessageOwner::byte_classes);
  add_to_message(e.console, m, 0x0B, " text");
  EXPECT_EQ(m.text, "Bytes: text");
  restore_message_line(e.console, m, saved);
  EXPECT_EQ(row_text(c, 2, 1, 42), "Other file: 41H" + std::string(27, ' '));
  EXPECT_EQ(row_attrs(c, 2, 1, 42), std::string(42, '.'));
  EXPECT_TRUE(m.is(MessageOwner::compare_byte));
}

}  // namespace
}  // namespace pemzo::test
