// The real binary in tmux, fed raw bytes (send-keys -H) as a terminal and a link deliver them:
// an Esc in the same burst as the next key, a sequence and a paste split by a lagging link, an
// old-style mouse report. None of them may write, save or quit where nobody asked.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/screen_texts.h"
#include "terminal/temp_dir.h"
#include "terminal/tmux_session.h"

namespace pemzo::tmux {
namespace {

const std::string pemzo = PEMZO_BINARY;

void lag(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Bytes 0x40 of zeros; row 1's bytes are drawn as "00 00 ...".
const std::string zeros(0x40, '\0');

TEST(TypedAhead, AnEscAndAKeyInOneBurstTypeAndAnswerNothing) {
  TempDir dir;
  const std::string path = dir.write("data.bin", zeros);
  Session s(pemzo + " " + quote(path));
  ASSERT_TRUE(s.wait_text(changes_label + "00")) << s.screen();
  s.hex("1b 1b 4f 50");        // Esc F1 (Alt+F1, code h)
  s.hex("1b 6e");              // Esc n (Alt+N, code 1)
  s.hex("1b 1b 5b 31 35 7e");  // Esc F5 (Alt+F5, code l)
  s.type("41");
  ASSERT_TRUE(s.wait_text(changes_label + "01")) << s.screen();
  EXPECT_TRUE(has(s.screen(), "41 00 00")) << s.screen();
  // At the exit question: Esc 2 (Alt+2, code y) and Esc F7 (Alt+F7, code n) are other keys.
  for (const char* answer : {"1b 32", "1b 1b 5b 31 38 7e", "1b 79"}) {
    SCOPED_TRACE(answer);
    s.keys("Escape");
    ASSERT_TRUE(s.wait_text(save_question)) << s.screen();
    s.hex(answer);
    ASSERT_TRUE(s.wait_gone(save_question)) << s.screen();
    EXPECT_FALSE(s.dead());
    EXPECT_EQ(read_file(path), zeros);
  }
  // In the character area too; xterm's own Alt+F1 still enters h.
  s.keys("F4");
  s.hex("1b 1b 4f 50");
  s.hex("1b 5b 31 3b 33 50");  // Esc [ 1 ; 3 P
  ASSERT_TRUE(s.wait_text(changes_label + "02")) << s.screen();
  ASSERT_TRUE(s.answer_save_question("y")) << s.screen();
  ASSERT_TRUE(s.wait_dead()) << s.screen();
  EXPECT_EQ(read_file(path), with_byte(with_byte(zeros, 0, 0x41), 1, 'h'));
}

TEST(TypedAhead, ASequenceOrAPasteSplitByALaggingLinkTypesNothing) {
  TempDir dir;
  const std::string path = dir.write("data.bin", zeros);
  Session s(pemzo + " " + quote(path));
  ASSERT_TRUE(s.wait_text(changes_label + "00")) << s.screen();
  s.hex("1b 5b");  // Ctrl+Up, split after Esc [
  lag(150);
  s.hex("31 3b 35 41");
  s.hex("1b 5b");  // Down, split the same way
  lag(150);
  s.hex("42");
  ASSERT_TRUE(s.wait_text(offset_field_text(0x10))) << s.screen();
  EXPECT_TRUE(has(s.screen(), changes_label + "00")) << s.screen();
  // A paste that stalls for 1.5 s: one paste, entered whole.
  s.hex("1b 5b 32 30 30 7e");
  s.type("de ad ");
  lag(1500);
  s.type("be ef");
  s.hex("1b 5b 32 30 31 7e");
  ASSERT_TRUE(s.wait_text(changes_label + "04")) << s.screen();
  EXPECT_TRUE(has(s.screen(), "DE AD BE EF 00")) << s.screen();
  ASSERT_TRUE(s.answer_save_question("y")) << s.screen();
  ASSERT_TRUE(s.wait_dead()) << s.screen();
  std::string saved = zeros;
  saved.replace(0x10, 4, "\xde\xad\xbe\xef");
  EXPECT_EQ(read_file(path), saved);
}

// Esc [ M and three bytes: a press and a release on byte 5 of the first row (column 24, row 5).
TEST(TypedAhead, AnOldMouseReportTypesNothingAndClicksWithMouse) {
  for (const bool mouse : {false, true}) {
    SCOPED_TRACE(mouse ? "with --mouse" : "without --mouse");
    TempDir dir;
    const std::string path = dir.write("data.bin", zeros);
    Session s(pemzo + (mouse ? " --mouse " : " ") + quote(path));
    ASSERT_TRUE(s.wait_text(changes_label + "00")) << s.screen();
    s.hex("1b 5b 4d 20 38 25 1b 5b 4d 23 38 25");
    if (mouse) {
      ASSERT_TRUE(s.wait_text(offset_field_text(5))) << s.screen();
    }
    s.type("7");
    ASSERT_TRUE(s.wait_text(changes_label + "01")) << s.screen();
    ASSERT_TRUE(s.answer_save_question("y")) << s.screen();
    ASSERT_TRUE(s.wait_dead()) << s.screen();
    EXPECT_EQ(read_file(path), with_byte(zeros, mouse ? 5 : 0, 0x70));
  }
}

}  // namespace
}  // namespace pemzo::tmux
