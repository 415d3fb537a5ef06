// The mouse on the real terminal: with --mouse the terminal's reports are on while the editor's
// screen is, a click and the wheel move the cursor, and the reports are off again whenever the
// terminal is given back (a suspension, the end, a stop signal). Without it they stay off and
// a report types nothing.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <string>

#include "support/screen_texts.h"
#include "terminal/temp_dir.h"
#include "terminal/tmux_session.h"

namespace pemzo::tmux {
namespace {

std::string pemzo(const std::string& args) {
  return std::string(PEMZO_BINARY) + " " + args;
}

// What the terminal sends for `report` (Esc [ < and the rest), as send-keys -H takes it.
std::string sgr(const std::string& report) {
  std::string hex = "1b 5b 3c";
  for (const char c : report) {
    char byte[4];
    std::snprintf(byte, sizeof byte, " %02x", static_cast<unsigned char>(c));
    hex += byte;
  }
  return hex;
}

bool reports_on(const Session& s) {
  return s.format("#{mouse_standard_flag}#{mouse_sgr_flag}").starts_with("11");
}
bool reports_off(const Session& s) {
  return s.format("#{mouse_any_flag}#{mouse_standard_flag}#{mouse_sgr_flag}").starts_with("000");
}

TEST(MouseInTmux, ClickAndWheelMoveTheCursorAndTheReportsGoOffWithTheScreen) {
  TempDir dir;
  const std::string path = dir.write("mouse.bin", std::string(0x400, '.'));
  Session s("PS1='shell$ ' bash --norc --noprofile -i");
  ASSERT_TRUE(s.wait_text("shell$")) << s.screen();
  s.type(pemzo("--mouse " + quote(path)));
  s.keys("Enter");
  ASSERT_TRUE(s.wait_text(changes_label + "00")) << s.screen();
  EXPECT_TRUE(reports_on(s));

  s.hex(sgr("0;13;7M") + " " + sgr("0;13;7m"));  // the low digit of byte 0x21
  ASSERT_TRUE(s.wait_text(offset_field_text(0x21))) << s.screen();
  s.hex(sgr("65;40;10M"));  // the wheel, one step down
  ASSERT_TRUE(s.wait_text(offset_field_text(0x51))) << s.screen();
  s.keys("7");
  ASSERT_TRUE(s.wait_text(changes_label + "01")) << s.screen();
  EXPECT_NE(s.screen().find("000000502E 27"), std::string::npos) << s.screen();
  s.hex(sgr("0;62;9M"));  // the character of byte 0x43
  ASSERT_TRUE(s.wait_text(offset_field_text(0x43))) << s.screen();

  s.hex("1a");  // Ctrl+Z: the user's screen, without the reports
  ASSERT_TRUE(s.wait_text("Stopped")) << s.screen();
  EXPECT_TRUE(reports_off(s));
  s.type("fg");
  s.keys("Enter");
  ASSERT_TRUE(s.wait([&] { return s.alternate_screen(); })) << s.screen();
  ASSERT_TRUE(s.wait([&] { return reports_on(s); }));
  s.keys("Z");
  ASSERT_TRUE(s.wait_text(changes_label + "02")) << s.screen();

  ASSERT_TRUE(s.answer_save_question("y")) << s.screen();
  ASSERT_TRUE(s.wait_text("2 changes written to")) << s.screen();
  EXPECT_TRUE(reports_off(s));
  std::string expected(0x400, '.');
  expected[0x51] = 0x27, expected[0x43] = 'Z';
  EXPECT_EQ(read_file(path), expected);
}

TEST(MouseInTmux, AStopSignalTurnsTheReportsOff) {
  TempDir dir;
  const std::string path = dir.write("mouse.bin", std::string(0x100, '.'));
  Session s(pemzo("--mouse " + quote(path)));
  ASSERT_TRUE(s.wait_text(changes_label + "00")) << s.screen();
  ASSERT_TRUE(reports_on(s));
  kill(s.pid(), SIGTERM);
  ASSERT_TRUE(s.wait_dead());
  EXPECT_EQ(s.exit_status(), 128 + SIGTERM);
  EXPECT_TRUE(reports_off(s));
}

// Without --mouse the terminal sends no reports; one that comes anyway types nothing.
TEST(MouseInTmux, OffByDefaultAndAReportTypesNothing) {
  TempDir dir;
  const std::string path = dir.write("mouse.bin", std::string(0x100, '.'));
  Session s(pemzo(quote(path)));
  ASSERT_TRUE(s.wait_text(changes_label + "00")) << s.screen();
  EXPECT_TRUE(reports_off(s));
  s.hex(sgr("0;13;7M") + " " + sgr("65;40;10M") + " 41");  // two reports, then A
  ASSERT_TRUE(s.wait_text(changes_label + "01")) << s.screen();
  EXPECT_NE(s.screen().find(offset_field_text(0)), std::string::npos) << s.screen();
  EXPECT_NE(s.screen().find("00000000AE"), std::string::npos) << s.screen();
  ASSERT_TRUE(s.answer_save_question("n")) << s.screen();
  ASSERT_TRUE(s.wait_dead());
  EXPECT_EQ(s.exit_status(), 0);
}

}  // namespace
}  // namespace pemzo::tmux
