// Pemzo's own keys on the real terminal in tmux: F11's window, Ctrl+K's colours and their
// undoing, F12's window at 80x25 and its live panel once the terminal is 120 columns wide, and
// the panel gone at once when the terminal is made narrower, and back when it is wide again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_texts.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace pemzo::tmux {
namespace {

const std::string pemzo = PEMZO_BINARY;

TEST(OwnKeysInTmux, KeysWindowByteClassesAndInspector) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string bytes("\x01\x02\x00\x00\x80\x3F\xFF\x41", 8);
  const std::string file = dir.write("data.bin", bytes);
  Session s("LC_ALL=C.UTF-8 " + pemzo + " " + quote(file));
  ASSERT_TRUE(s.wait_text(offset_field_text(0))) << s.screen();

  s.keys("F11");
  ASSERT_TRUE(s.wait_text("Pemzo's own keys")) << s.screen();
  EXPECT_TRUE(has(s.screen(), "Ctrl+K   Byte classes in colour"));
  s.keys("Escape");
  ASSERT_TRUE(s.wait_screen([](const std::string& t) { return has(t, "0123456789ABCDEF"); }))
      << s.screen();

  // Ctrl+K: 01 white on magenta, FF grey on red, 41 bright cyan, and the legend.
  s.keys("C-k");
  ASSERT_TRUE(s.wait_text("Bytes: 00 text space control 80-FE FF")) << s.screen();
  const std::string coloured = s.screen(true);
  EXPECT_TRUE(has(coloured, "45m01")) << coloured;
  EXPECT_TRUE(has(coloured, "41mFF")) << coloured;
  EXPECT_TRUE(has(coloured, "96m41")) << coloured;
  s.keys("C-k");
  ASSERT_TRUE(s.wait_screen([](const std::string& t) { return !has(t, "Bytes: 00"); }));
  EXPECT_FALSE(has(s.screen(true), "45m01")) << s.screen(true);

  // F12 at 80x25: the window; any key closes it.
  s.keys("F12");
  ASSERT_TRUE(s.wait_text("Data inspector")) << s.screen();
  EXPECT_TRUE(has(s.screen(), "u16 513                       258")) << s.screen();
  s.keys("Escape");
  ASSERT_TRUE(s.wait_screen([](const std::string& t) { return !has(t, "Data inspector"); }));
  EXPECT_FALSE(s.dead()) << "the closing Esc did not reach the exit";

  // 120 columns: F12 switches on the panel beside the screen, which follows the cursor.
  // tmux passes a new size to the program a moment after the resize: wait until its terminal
  // has it, since F12 decides by the width at the moment it is pressed.
  s.tmux("resize-window -t t -x 120 -y 30");
  const std::string tty = s.format("#{pane_tty}");
  ASSERT_TRUE(Session::wait([&] {
    return shell("stty -F " + quote(tty.substr(0, tty.find('\n'))) + " size").starts_with("30 120");
  }));
  s.keys("F12");
  ASSERT_TRUE(s.wait_text("u16 513           258")) << s.screen();
  s.keys("Right Right");
  ASSERT_TRUE(s.wait_text("Offset 00000001")) << s.screen();
  EXPECT_TRUE(has(s.screen(), "u16 2             512")) << s.screen();

  // 100 columns: the panel is left out at once, without a key.
  s.tmux("resize-window -t t -x 100 -y 30");
  ASSERT_TRUE(s.wait_gone("little-endian")) << s.screen();
  const std::vector<std::string> lines = s.lines();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0].find(offset_field_text(0x1)), 59u) << lines[0];
  EXPECT_EQ(lines[1].find(page_label + "0000 " + changes_label + "00"), 54u) << lines[1];
  EXPECT_TRUE(lines[4].starts_with("0000000001 02 00 00 80 3F FF 41")) << lines[4];

  // 120 columns again: the panel comes back at once, still on, at the cursor.
  s.tmux("resize-window -t t -x 120 -y 30");
  ASSERT_TRUE(s.wait_text("u16 2             512")) << s.screen();

  s.keys("Escape");
  ASSERT_TRUE(s.wait_dead());
  EXPECT_EQ(s.exit_status(), 0);
  EXPECT_EQ(read_file(file), bytes);
}

}  // namespace
}  // namespace pemzo::tmux
