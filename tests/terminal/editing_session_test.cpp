// The real binary in tmux, used as a person would: edit and save, search, go to a page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/screen_texts.h"
#include "terminal/temp_dir.h"
#include "terminal/tmux_session.h"

namespace pemzo::tmux {
namespace {

std::string pemzo(const std::string& path) {
  return std::string(PEMZO_BINARY) + " " + quote(path);
}

TEST(EditingSession, HexAndCharacterEditsAndAnUndoAreSavedExactly) {
  TempDir dir;
  std::string bytes(64, '\0');
  for (int i = 0; i < 64; ++i) bytes[i] = static_cast<char>('a' + i % 26);
  const std::string path = dir.write("edit.bin", bytes);
  Session t(pemzo(path));
  ASSERT_TRUE(t.wait_text(changes_label + "00"));
  t.keys("4 2");            // offset 0 becomes 42 in the hex area
  t.keys("Down F4 Right");  // offset 0x12 in the character area
  t.keys("X");
  t.keys("Down F4 7 7");  // offset 0x23 changed, then undone
  ASSERT_TRUE(t.wait_text(changes_label + "03"));
  t.keys("Left Left F2");
  ASSERT_TRUE(t.wait_text(changes_label + "02"));
  ASSERT_TRUE(t.answer_save_question("Y")) << t.screen();
  ASSERT_TRUE(t.wait_dead());
  EXPECT_EQ(t.exit_status(), 0);
  std::string expected = bytes;
  expected[0] = 0x42;
  expected[0x12] = 'X';
  EXPECT_EQ(read_file(path), expected);
  EXPECT_TRUE(t.wait_text("2 changes written to " + path + ":")) << t.screen();
  EXPECT_TRUE(t.wait_text(change_text(0x12, 0x73, 0x58))) << t.screen();
}

TEST(EditingSession, SearchesAndGoToPage) {
  TempDir dir;
  std::string bytes(0x400, '.');
  bytes.replace(0x50, 6, "needle");
  bytes.replace(0x1A0, 6, "needle");
  bytes.replace(0x2F0, 3, "\xCA\xFE\x01");
  const std::string path = dir.write("search.bin", bytes);
  Session t(pemzo(path));
  ASSERT_TRUE(t.wait_text(changes_label + "00"));

  ASSERT_TRUE(t.answer_prompt("F5", text_search_prompt, "needle")) << t.screen();
  ASSERT_TRUE(t.wait_text(offset_field_text(0x50))) << t.screen();
  t.keys("S-F5");
  ASSERT_TRUE(t.wait_text(offset_field_text(0x1A0))) << t.screen();
  EXPECT_TRUE(t.wait_text(page_label + "0001"));

  ASSERT_TRUE(t.answer_prompt("F6", hex_search_prompt, "cafe01")) << t.screen();
  ASSERT_TRUE(t.wait_text(offset_field_text(0x2F0))) << t.screen();
  // In the hex area: the cursor on the high digit of the byte's row position 0 (column 9).
  EXPECT_TRUE(Session::wait([&] { return t.format("#{cursor_x}").starts_with("8"); }));

  ASSERT_TRUE(t.answer_prompt("F3", page_prompt, "1")) << t.screen();
  ASSERT_TRUE(t.wait_text(offset_field_text(0x100))) << t.screen();

  ASSERT_TRUE(t.answer_prompt("F5", text_search_prompt, "absent")) << t.screen();
  ASSERT_TRUE(t.wait_text("absent: not found")) << t.screen();

  t.keys("Escape");
  ASSERT_TRUE(t.wait_dead());
  EXPECT_EQ(t.exit_status(), 0);
  EXPECT_EQ(read_file(path), bytes);
}

// With standard output redirected the report goes there, and nothing else does: the editor
// draws on the terminal itself.
TEST(EditingSession, TheReportGoesToARedirectedStandardOutputAlone) {
  TempDir dir;
  const std::string path = dir.write("data.bin", "abcdefgh");
  const std::string out = dir.file("report.txt");
  Session t(pemzo(path) + " > " + quote(out));
  ASSERT_TRUE(t.wait_text(changes_label + "00"));
  t.keys("4 1");
  ASSERT_TRUE(t.answer_save_question("y")) << t.screen();
  ASSERT_TRUE(t.wait_dead());
  EXPECT_EQ(t.exit_status(), 0);
  EXPECT_EQ(read_file(out), written_report_head(1, path) + change_line(0, 0x61, 0x41));
  EXPECT_EQ(read_file(path), "Abcdefgh");
}

// A file another program appends to while it is shown: with no key pressed the Size field
// follows within about a second, then Ctrl+End and F5 reach the new bytes.
TEST(EditingSession, AFileThatGrowsWhileShownIsFollowed) {
  TempDir dir;
  const std::string path = dir.write("grow.bin", std::string(300, '.'));
  Session t(pemzo(path));
  ASSERT_TRUE(t.wait_text("(300 bytes)"));
  {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << std::string(1800, '-') << "needle" << std::string(194, '-');
  }
  ASSERT_TRUE(t.wait_text(size_field_text(2300))) << t.screen();
  t.keys("C-End");
  ASSERT_TRUE(t.wait_text(offset_field_text(0x800))) << t.screen();
  t.keys("C-Home");
  ASSERT_TRUE(t.wait_text(offset_field_text(0))) << t.screen();
  ASSERT_TRUE(t.answer_prompt("F5", text_search_prompt, "needle")) << t.screen();
  ASSERT_TRUE(t.wait_text(offset_field_text(0x834))) << t.screen();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_dead());
  EXPECT_EQ(t.exit_status(), 0);
}

}  // namespace
}  // namespace pemzo::tmux
