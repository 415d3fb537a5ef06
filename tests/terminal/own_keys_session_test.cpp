// Pemzo's own keys on the real terminal, one run per area: going to offsets and the searches,
// then undo and writing now, then the command-line forms.
#include <gtest/gtest.h>

#include <string>

#include "support/screen_texts.h"
#include "terminal/temp_dir.h"
#include "terminal/tmux_session.h"

namespace pemzo::tmux {
namespace {

// The arguments go to the shell as given, so callers quote paths themselves and can pass several
// words, as "-- -h" below.
std::string pemzo(const std::string& args) {
  return std::string(PEMZO_BINARY) + " " + args;
}

TEST(OwnKeysInTmux, GoToOffsetAndTheSearchesInBothDirections) {
  TempDir dir;
  std::string bytes(0x400, '.');
  // Each replacement is as long as the dots it covers, so the file stays 0x400 bytes and the three
  // spellings sit at exactly these offsets.
  bytes.replace(0x50, 6, "Needle");
  bytes.replace(0x1A0, 6, "needle");
  bytes.replace(0x2F0, 6, "NEEDLE");
  const std::string path = dir.write("find.bin", bytes);
  Session t(pemzo(quote(path)));
  ASSERT_TRUE(t.wait_text(changes_label + "00"));

  // A page holds 0x100 bytes, so offset 0x123 lies on page 0001.
  ASSERT_TRUE(t.answer_prompt("C-g", offset_prompt, "0x123")) << t.screen();
  ASSERT_TRUE(t.wait_text(offset_field_text(0x123))) << t.screen();
  EXPECT_TRUE(t.wait_text(page_label + "0001"));
  // A signed entry counts from the cursor: 0x123 - 0x23 = 0x100. The search below starts there,
  // past the first spelling at 0x50.
  ASSERT_TRUE(t.answer_prompt("C-g", offset_prompt, "-0x23")) << t.screen();
  ASSERT_TRUE(t.wait_text(offset_field_text(0x100))) << t.screen();

  ASSERT_TRUE(t.answer_prompt("C-f", "Search any case:", "needle")) << t.screen();
  ASSERT_TRUE(t.wait_text(offset_field_text(0x1A0))) << t.screen();
  t.keys("C-n");
  ASSERT_TRUE(t.wait_text(offset_field_text(0x2F0))) << t.screen();
  // Nothing matches after 0x2F0, so the search goes on from the start of the file, finds 0x50 and
  // says that it wrapped.
  t.keys("C-n");
  ASSERT_TRUE(t.wait_text(offset_field_text(0x50))) << t.screen();
  EXPECT_TRUE(t.wait_text(search_wrapped));
  t.keys("C-p");
  ASSERT_TRUE(t.wait_text(offset_field_text(0x2F0))) << t.screen();
  // Going back from 0x2F0 to 0x1A0 passes no end of the file, so the message left by the wrap one
  // step earlier must be gone.
  t.keys("C-p");
  ASSERT_TRUE(t.wait_text(offset_field_text(0x1A0))) << t.screen();
  EXPECT_EQ(t.screen().find(search_wrapped), std::string::npos) << t.screen();

  t.keys("Escape");
  ASSERT_TRUE(t.wait_dead());
  EXPECT_EQ(t.exit_status(), 0);
}

// Hex with blanks and a wildcard, UTF-16 in both byte orders, and replace with A, saved.
TEST(OwnKeysInTmux, WildcardsUtf16AndReplace) {
  TempDir dir;
  std::string bytes(0x200, '.');
  // The length is given because a zero byte would end a plain literal: "\xDE\0\xBE\xEF" alone
  // would be one byte long.
  bytes.replace(0x10, 4, std::string("\xDE\0\xBE\xEF", 4));
  bytes.replace(0x140, 4, "\xDE\x7F\xBE\xEF");
  // The same two letters low byte first here and high byte first at 0x60. The dots around them
  // keep either form from matching in the other's place.
  bytes.replace(0x30, 4, std::string("h\0i\0", 4));
  bytes.replace(0x60, 4, std::string("\0h\0i", 4));
  bytes.replace(0x80, 3, "ABC");
  bytes.replace(0x90, 3, "ABC");
  const std::string path = dir.write("forms.bin", bytes);
  Session t(pemzo(quote(path)));
  ASSERT_TRUE(t.wait_text(changes_label + "00"));

  ASSERT_TRUE(t.answer_prompt("F6", hex_search_prompt, "de ?? be ef")) << t.screen();
  ASSERT_TRUE(t.wait_text(offset_field_text(0x10))) << t.screen();
  t.keys("C-n");
  ASSERT_TRUE(t.wait_text(offset_field_text(0x140))) << t.screen();
  EXPECT_TRUE(t.wait_text(page_label + "0001"));

  // The hex search left the cursor at 0x140, past both UTF-16 texts; from 0 they are met in file
  // order without a wrap.
  ASSERT_TRUE(t.answer_prompt("C-g", offset_prompt, "0")) << t.screen();
  ASSERT_TRUE(t.wait_text(offset_field_text(0))) << t.screen();
  ASSERT_TRUE(t.answer_prompt("C-e", "Search for UTF-16:", "hi")) << t.screen();
  ASSERT_TRUE(t.wait_text(found_as_utf16le)) << t.screen();
  EXPECT_TRUE(t.wait_text(offset_field_text(0x30)));
  // One search covers both byte orders: the next match is the big-endian one, and the message
  // changes with it.
  t.keys("C-n");
  ASSERT_TRUE(t.wait_text(found_as_utf16be)) << t.screen();
  EXPECT_TRUE(t.wait_text(offset_field_text(0x60)));

  ASSERT_TRUE(t.answer_prompt("F5", text_search_prompt, "ABC")) << t.screen();
  ASSERT_TRUE(t.wait_text(offset_field_text(0x80))) << t.screen();
  // Replaces what the last search looked for, beginning with the match at 0x80 under the cursor.
  ASSERT_TRUE(t.answer_prompt("C-r", "Replace with:", "XYZ")) << t.screen();
  ASSERT_TRUE(t.wait_text("Replace (Y/N/A)?")) << t.screen();
  t.keys("A");
  ASSERT_TRUE(t.wait_text("2 replaced")) << t.screen();
  // Changes are counted by byte: 2 matches of 3 bytes make 6.
  EXPECT_TRUE(t.wait_text(changes_label + "06"));
  ASSERT_TRUE(t.answer_save_question("Y")) << t.screen();
  ASSERT_TRUE(t.wait_dead());
  EXPECT_EQ(t.exit_status(), 0);
  std::string expected = bytes;
  expected.replace(0x80, 3, "XYZ");
  expected.replace(0x90, 3, "XYZ");
  EXPECT_EQ(read_file(path), expected);
}

TEST(OwnKeysInTmux, UndoTheNewestAndWriteNow) {
  TempDir dir;
  std::string bytes(64, 'a');
  const std::string path = dir.write("write.bin", bytes);
  Session t(pemzo(quote(path)));
  ASSERT_TRUE(t.wait_text(changes_label + "00"));

  // Two hex digits make one changed byte, 0x42 at offset 0, and the cursor moves on to offset 1.
  t.keys("4 2");
  ASSERT_TRUE(t.wait_text(changes_label + "01"));
  t.keys("C-w");
  ASSERT_TRUE(t.wait_text(write_now_question)) << t.screen();
  t.keys("Y");
  ASSERT_TRUE(t.wait_text("1 change written")) << t.screen();
  // Written changes no longer count as pending.
  EXPECT_TRUE(t.wait_text(changes_label + "00"));
  // On the disk while the editor still runs.
  ASSERT_TRUE(Session::wait([&] { return read_file(path)[0] == 0x42; }));

  // Down goes one row of 16 bytes, from offset 1 to 0x11, where 77 is typed.
  t.keys("Down 7 7");
  ASSERT_TRUE(t.wait_text(changes_label + "01"));
  t.keys("C-u");
  // Undoing also takes the cursor back to the byte it restored, which is why the digits typed
  // below land on 0x11.
  ASSERT_TRUE(t.wait_text(changes_label + "00")) << t.screen();
  ASSERT_TRUE(t.wait_text(offset_field_text(0x11))) << t.screen();
  // The change at offset 0 is already on the disk, so undo does not reach it.
  t.keys("C-u");
  ASSERT_TRUE(t.wait_text(no_changes_to_undo)) << t.screen();

  // 0x61 is the 'a' already there; typing the same value still counts as a change and is reported
  // below.
  t.keys("6 1");
  ASSERT_TRUE(t.answer_save_question("Y")) << t.screen();
  ASSERT_TRUE(t.wait_dead());
  EXPECT_EQ(t.exit_status(), 0);
  std::string expected = bytes;
  expected[0] = 0x42;
  expected[0x11] = 0x61;
  EXPECT_EQ(read_file(path), expected);
  // The closing report covers the whole run: the byte written with Ctrl+W and the one saved at the
  // end.
  EXPECT_TRUE(t.wait_text("2 changes written to " + path + ":")) << t.screen();
  const std::string screen = t.screen();
  const std::size_t first = screen.find(change_text(0, 0x61, 0x42));
  const std::size_t second = screen.find(change_text(0x11, 0x61, 0x61));
  EXPECT_NE(first, std::string::npos) << screen;
  EXPECT_NE(second, std::string::npos) << screen;
  EXPECT_LT(first, second) << screen;
}

TEST(OwnKeysInTmux, TheCommandLineForms) {
  TempDir dir;
  dir.write("-h", "switch-like name");
  // The directory is entered first so that the name stands bare as -h; the -- before it makes it a
  // file name, not a switch.
  Session t("cd " + quote(dir.path()) + " && " + pemzo("-- -h"));
  // "switch-like name" is 16 bytes long, so this size shows that the file itself was opened.
  ASSERT_TRUE(t.wait_text(size_field_text(16))) << t.screen();
  EXPECT_EQ(t.lines().at(0).rfind("-h ", 0), 0u) << t.screen();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_dead());
  EXPECT_EQ(t.exit_status(), 0);

  // Starts at a value that the checks for 0 would refuse, should the call leave it unset.
  int status = -1;
  EXPECT_EQ(shell(pemzo("--version"), &status),
            "pemzo 2.45\na hex viewer and byte editor for one file\n");
  EXPECT_EQ(status, 0);
  const std::string help = shell(pemzo("--help"), &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(help.find("Extended usage:"), std::string::npos) << help;
  EXPECT_NE(help.find("pemzo --version"), std::string::npos) << help;
}

// A file name typed at Ctrl+O's prompt on the real terminal keeps its UTF-8 characters: the
// file compared with is données.bin, not donnes.bin, and the prompt and the message show é.
TEST(OwnKeysInTmux, CompareWithAFileNamedInUtf8) {
  TempDir dir;
  const std::string bytes(0x100, '.');
  // The two files differ from ours.bin at different offsets, 0x15 and 0x19, so the first
  // difference tells which one was opened.
  std::string wanted = bytes, decoy = bytes;
  wanted[0x15] = 'w';
  decoy[0x19] = 'd';
  dir.write("ours.bin", bytes);
  // The literal is split because a hex escape takes in every hex digit after it: the e of "es"
  // would be read as part of \xA9.
  dir.write(
      "donn\xC3\xA9"
      "es.bin",
      wanted);
  dir.write("donnes.bin", decoy);
  Session t("cd " + quote(dir.path()) + " && LC_ALL=C.UTF-8 " + pemzo("ours.bin"));
  ASSERT_TRUE(t.wait_text(changes_label + "00"));
  t.keys("C-o");
  ASSERT_TRUE(t.wait_text("Compare with file:")) << t.screen();
  t.type(
      "donn\xC3\xA9"
      "es.bin");
  // Enter is held back until the prompt shows the whole name.
  ASSERT_TRUE(
      t.wait_text("Compare with file:donn\xC3\xA9"
                  "es.bin"))
      << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(
      t.wait_text("Comparing with donn\xC3\xA9"
                  "es.bin"))
      << t.screen();
  t.keys("C-d");
  // The decoy would have put the cursor at 0x19; 77H below is the 'w' of the wanted file.
  ASSERT_TRUE(t.wait_text(offset_field_text(0x15))) << t.screen();
  EXPECT_TRUE(t.wait_text("Other file: 77H")) << t.screen();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_dead());
  EXPECT_EQ(t.exit_status(), 0);
}

}  // namespace
}  // namespace pemzo::tmux
