// The mark and Ctrl+C on the real terminal: the selection in its own colours, hex through
// OSC 52 into tmux's buffer (with set-clipboard on), and a selection written to a file.
#include <gtest/gtest.h>

#include <string>

#include "support/screen_texts.h"
#include "terminal/temp_dir.h"
#include "terminal/tmux_session.h"

namespace pemzo::tmux {
namespace {

TEST(CopyInTmux, HexToTheClipboardAndASelectionToAFile) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 0x400; ++i) bytes += static_cast<char>(i * 7 + 3);
  bytes.replace(0x10, 4, "\xDE\xAD\xBE\xEF");
  dir.write("in.bin", bytes);
  Session t("cd " + quote(dir.path()) + " && " + PEMZO_BINARY + " in.bin");
  t.tmux("set -g set-clipboard on");
  ASSERT_TRUE(t.wait_text(changes_label + "00"));

  // Ctrl+T on 0x10, three Rights in the character area.
  t.keys("Down C-t F4 Right Right Right");
  ASSERT_TRUE(t.wait_text("4 bytes selected")) << t.screen();
  // Bright white on green, in both areas.
  EXPECT_NE(t.screen(true).find("\x1b[97m\x1b[42mDE"), std::string::npos) << t.screen(true);
  t.keys("C-c");
  ASSERT_TRUE(t.wait_text("Copy 4 bytes: Hex, C array, Base64, Text or File?"));
  t.keys("H");
  ASSERT_TRUE(t.wait_text("Sent to clipboard, unconfirmed: 4 bytes as hex")) << t.screen();
  ASSERT_TRUE(Session::wait([&] { return t.tmux("show-buffer") == "DE AD BE EF"; }))
      << t.tmux("show-buffer");

  // Ctrl+T again clears it; from 0x100 to 0x1FF into OUT.BIN.
  t.keys("C-t");
  ASSERT_TRUE(t.wait_gone("bytes selected")) << t.screen();
  ASSERT_TRUE(t.answer_prompt("C-g", offset_prompt, "0x100"));
  ASSERT_TRUE(t.wait_text(offset_field_text(0x100))) << t.screen();
  t.keys("C-t");
  ASSERT_TRUE(t.answer_prompt("C-g", offset_prompt, "0x1FF"));
  ASSERT_TRUE(t.wait_text("256 bytes selected")) << t.screen();
  t.keys("C-c");
  ASSERT_TRUE(t.answer_prompt("F", "Write 256 bytes to file:", "OUT.BIN")) << t.screen();
  ASSERT_TRUE(t.wait_text("256 bytes written to OUT.BIN")) << t.screen();
  EXPECT_EQ(read_file(dir.file("OUT.BIN")), bytes.substr(0x100, 0x100));

  t.keys("Escape");
  ASSERT_TRUE(t.wait_dead());
  EXPECT_EQ(t.exit_status(), 0);
}

}  // namespace
}  // namespace pemzo::tmux
