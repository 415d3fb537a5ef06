// --fit in the real program on a real terminal: the page follows the window as tmux resizes it
// (80x25, then 200x50, then 80x25 again), the cursor staying on its byte, and nothing written.
#include <gtest/gtest.h>

#include <string>

#include "support/screen_texts.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace pemzo::tmux {
namespace {

TEST(FitInTmux, ThePageFollowsTheWindowAndTheCursorItsByte) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>(i & 0xFF));
  const std::string file = dir.write("data.bin", bytes);
  Session s("LC_ALL=C.UTF-8 " + std::string(PEMZO_BINARY) + " --no-config --fit " + quote(file));
  ASSERT_TRUE(s.wait_text(offset_field_text(0))) << s.screen();
  // 80x25: the 80-column screen, its last page row the 16th.
  EXPECT_NE(s.screen().find("000000F0F0 F1"), std::string::npos) << s.screen();

  // 200x50: 41 rows of 32 bytes, the key help under them and the own keys last.
  s.tmux("resize-window -t t -x 200 -y 50");
  ASSERT_TRUE(s.wait_text("0000050000 01 02")) << s.screen();
  EXPECT_NE(s.screen().find("1E 1F   0123456789ABCDEF0123456789ABCDEF"), std::string::npos)
      << s.screen();
  s.keys("NPage Down Right Right");
  ASSERT_TRUE(s.wait_text(offset_field_text(0x520 + 32 + 1))) << s.screen();
  EXPECT_NE(s.screen().find(page_field_text(1)), std::string::npos) << s.screen();
  EXPECT_EQ(s.format("#{cursor_x},#{cursor_y}"), "11,5\n");  // row 6, the high digit of byte 1

  // Back at 80x25 the cursor's byte is on page 5 (0x500 to 0x5FF), on its row 0x540.
  s.tmux("resize-window -t t -x 80 -y 25");
  ASSERT_TRUE(s.wait_text(page_field_text(5))) << s.screen();
  EXPECT_NE(s.screen().find(offset_field_text(0x541)), std::string::npos) << s.screen();
  EXPECT_EQ(s.format("#{cursor_x},#{cursor_y}"), "11,8\n");

  s.keys("Escape");
  ASSERT_TRUE(s.wait_dead()) << s.screen();
  EXPECT_EQ(s.exit_status(), 0);
  EXPECT_EQ(read_file(file), bytes);
}

}  // namespace
}  // namespace pemzo::tmux
