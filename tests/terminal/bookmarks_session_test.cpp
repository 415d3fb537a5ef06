// Bookmarks on the real terminal: Ctrl+X as the terminal sends it, the state file in the
// XDG_STATE_HOME the environment names, read back by the next run.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/screen_texts.h"
#include "terminal/temp_dir.h"
#include "terminal/tmux_session.h"

namespace pemzo::tmux {
namespace {

TEST(BookmarksInTmux, SetInOneRunAndFoundInTheNext) {
  TempDir dir;
  const std::string path = dir.write("data.bin", std::string(0x400, '.'));
  const std::string run = "XDG_STATE_HOME=" + quote(dir.file("state")) + " " +
                          std::string(PEMZO_BINARY) + " " + quote(path);
  {
    Session t(run);
    ASSERT_TRUE(t.wait_text(changes_label + "00"));
    ASSERT_TRUE(t.answer_prompt("C-g", offset_prompt, "0x125")) << t.screen();
    ASSERT_TRUE(t.wait_text(offset_field_text(0x125))) << t.screen();
    t.keys("C-x");
    ASSERT_TRUE(t.wait_text("Esc closes this window.")) << t.screen();
    t.keys("S");
    ASSERT_TRUE(t.wait_text("Set which bookmark")) << t.screen();
    t.keys("4");
    ASSERT_TRUE(t.wait_text("Bookmark 4 set at 00000125")) << t.screen();
    t.keys("Escape");
    ASSERT_TRUE(t.wait_dead());
    EXPECT_EQ(t.exit_status(), 0);
  }
  std::ifstream state(dir.file("state/pemzo/bookmarks"));
  std::stringstream text;
  text << state.rdbuf();
  EXPECT_NE(text.str().find("4=125\t" + path + "\n"), std::string::npos) << text.str();

  Session t(run);
  ASSERT_TRUE(t.wait_text(changes_label + "00"));
  t.keys("C-x");
  ASSERT_TRUE(t.wait_text("Esc closes this window.")) << t.screen();
  t.keys("4");
  ASSERT_TRUE(t.wait_text(offset_field_text(0x125))) << t.screen();
  // The mark beside row 0x120, in column 76.
  bool marked = false;
  for (const std::string& line : t.lines())
    marked = marked || (line.starts_with("00000120") && line.size() >= 76 && line[75] == '4');
  EXPECT_TRUE(marked) << t.screen();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_dead());
}

}  // namespace
}  // namespace pemzo::tmux
