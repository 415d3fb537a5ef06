// The real editor in tmux fed the raw bytes that each terminal family sends: shifted function
// keys, the keypad in application mode, shifted cursor keys, a terminal's reports (none of
// which may type anything), Alt+], Ctrl+Z under a shell with job control, sizes from large
// down to 80x24, and a terminal type whose strings carry padding.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/screen_texts.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace pemzo::tmux {
namespace {

const std::string pemzo = PEMZO_BINARY;

// `bytes` as the hex list that send-keys -H takes.
std::string hex_of(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char b[4];
    std::snprintf(b, sizeof b, "%02x ", c);
    out += b;
  }
  return out;
}

// 0x400 bytes of dots with "needle" at 0x50 and 0x1A0 and CA FE 01 at 0x2F0 and 0x310.
std::string fixture() {
  std::string bytes(0x400, '.');
  bytes.replace(0x50, 6, "needle");
  bytes.replace(0x1A0, 6, "needle");
  bytes.replace(0x2F0, 3, "\xCA\xFE\x01");
  bytes.replace(0x310, 3, "\xCA\xFE\x01");
  return bytes;
}

std::string command(const std::string& path) {
  return "LC_ALL=C.UTF-8 " + quote(pemzo) + " " + quote(path);
}

// A terminal type as a test's name: gtest takes letters, digits and _ only.
std::string test_name(std::string term) {
  for (char& c : term)
    if (c == '-') c = '_';
  return term;
}

// What one terminal family sends for the keys that differ between families.
struct Family {
  const char* term;
  std::string f5, shift_f5, f6, shift_f6, shift_down;
  bool keypad_moves = false;  // the keypad's Esc O sequences are its cursor keys (rxvt)
};

void PrintTo(const Family& f, std::ostream* os) {
  *os << f.term;
}

const Family families[] = {
    {"rxvt-unicode", "\x1b[15~", "\x1b[28~", "\x1b[17~", "\x1b[29~", "\x1b[b", true},
    {"linux", "\x1b[[E", "\x1b[28~", "\x1b[17~", "\x1b[29~", "\x1b[B"},
    {"xterm", "\x1b[15~", "\x1b[15;2~", "\x1b[17~", "\x1b[17;2~", "\x1b[1;2B"},
    {"screen", "\x1b[15~", "\x1b[15;2~", "\x1b[17~", "\x1b[17;2~", "\x1b[1;2B"},
    {"tmux-256color", "\x1b[15~", "\x1b[15;2~", "\x1b[17~", "\x1b[17;2~", "\x1b[1;2B"},
};

class FamilyKeys : public ::testing::TestWithParam<Family> {};

// The repeats run with the cursor in the character area, where a wrongly numbered Shift+F5
// or Shift+F6 would type a letter into the file.
TEST_P(FamilyKeys, ShiftedFunctionKeysKeypadAndShiftedCursorKeys) {
  const Family& f = GetParam();
  TempDir dir;
  const std::string bytes = fixture();
  const std::string path = dir.write("data.bin", bytes);
  Session s(command(path), f.term);
  ASSERT_TRUE(s.wait_text(changes_label + "00")) << s.screen();
  s.keys("F4");

  s.hex(hex_of(f.f5));
  ASSERT_TRUE(s.wait_text(text_search_prompt)) << s.screen();
  s.type("needle");
  s.keys("Enter");
  ASSERT_TRUE(s.wait_text(offset_field_text(0x50))) << s.screen();
  s.hex(hex_of(f.shift_f5));
  ASSERT_TRUE(s.wait_text(offset_field_text(0x1A0))) << s.screen();

  s.hex(hex_of(f.f6));
  ASSERT_TRUE(s.wait_text(hex_search_prompt)) << s.screen();
  s.type("cafe01");
  s.keys("Enter");
  ASSERT_TRUE(s.wait_text(offset_field_text(0x2F0))) << s.screen();
  s.keys("F4");  // the hex search leaves the cursor in the hex area
  ASSERT_TRUE(Session::wait([&] { return s.format("#{cursor_x}") == "58\n"; })) << s.screen();
  s.hex(hex_of(f.shift_f6));
  ASSERT_TRUE(s.wait_text(offset_field_text(0x310))) << s.screen();

  s.hex(hex_of(f.shift_down));
  ASSERT_TRUE(s.wait_text(offset_field_text(0x320))) << s.screen();
  EXPECT_NE(s.screen().find(changes_label + "00"), std::string::npos)
      << "a key typed into the file";

  // The repeated hex search left the cursor in the hex area: keypad 4 and keypad 1 in
  // application mode type the byte 41. On rxvt, with NumLock off, the keypad's 8 is Up.
  std::size_t changed = 0x320;
  if (f.keypad_moves) {
    s.hex(hex_of("\x1bOx"));
    ASSERT_TRUE(s.wait_text(offset_field_text(0x310))) << s.screen();
    EXPECT_NE(s.screen().find(changes_label + "00"), std::string::npos)
        << "a key typed into the file";
    s.keys("4 1");
    changed = 0x310;
  } else {
    s.hex(hex_of("\x1bOt\x1bOq"));
  }
  ASSERT_TRUE(s.wait_text(changes_label + "01")) << s.screen();
  ASSERT_TRUE(s.answer_save_question("y")) << s.screen();
  ASSERT_TRUE(s.wait_dead()) << s.screen();
  EXPECT_EQ(s.exit_status(), 0);
  EXPECT_EQ(read_file(path), with_byte(bytes, changed, 0x41));
}

INSTANTIATE_TEST_SUITE_P(Terminals, FamilyKeys, ::testing::ValuesIn(families),
                         [](const auto& info) { return test_name(info.param.term); });

class Reports : public ::testing::TestWithParam<const char*> {};

// A terminal's replies arrive as input: none of them may type a byte, in either area, and the
// keys after them still work. A bare Esc ] is Alt+], which opens the exit prompt.
TEST_P(Reports, TypeNothingAndABareEscBracketOpensTheExitPrompt) {
  TempDir dir;
  const std::string bytes = fixture();
  const std::string path = dir.write("data.bin", bytes);
  Session s(command(path), GetParam());
  ASSERT_TRUE(s.wait_text(changes_label + "00")) << s.screen();
  const std::string reports[] = {
      "\x1b]11;rgb:0000/2b2b/3636\x1b\\",     // a colour-query reply, ended by ST
      "\x1b]10;rgb:ffff/ffff/ffff\a",         // ended by BEL
      "\x1bP1$r0;1m\x1b\\",                   // a DCS reply
      "\x1b[" + std::string(197, '1') + "m",  // a 200-byte control sequence
      "\x1b_Gi=1;OK\x1b\\",                   // an APC reply
  };
  for (const char* area : {"hex", "character"}) {
    SCOPED_TRACE(area);
    for (const std::string& r : reports) s.hex(hex_of(r));
    s.keys("Down");
    ASSERT_TRUE(s.wait_text(offset_field_text(area[0] == 'h' ? 0x10 : 0x20))) << s.screen();
    EXPECT_NE(s.screen().find(changes_label + "00"), std::string::npos) << s.screen();
    s.keys("F4");
  }
  s.keys("4");  // one change, so that the exit asks
  ASSERT_TRUE(s.wait_text(changes_label + "01")) << s.screen();
  s.hex("1b 5d");
  ASSERT_TRUE(s.wait_text(save_question)) << s.screen();
  s.keys("n");
  ASSERT_TRUE(s.wait_dead()) << s.screen();
  EXPECT_EQ(s.exit_status(), 0);
  EXPECT_EQ(read_file(path), bytes);
}

INSTANTIATE_TEST_SUITE_P(Terminals, Reports,
                         ::testing::Values("xterm-256color", "rxvt-unicode", "tmux-256color"),
                         [](const auto& info) { return test_name(info.param); });

// Under a shell with job control Ctrl+Z stops the editor with the user's screen back; fg
// brings it back, repainted in full, with the change it had and no byte typed by Ctrl+Z.
TEST(Suspend, CtrlZStopsTheEditorAndFgRepaintsIt) {
  TempDir dir;
  const std::string bytes = fixture();
  const std::string path = dir.write("data.bin", bytes);
  Session s("PS1='shell$ ' bash --norc --noprofile -i");
  ASSERT_TRUE(s.wait_text("shell$")) << s.screen();
  s.type(command(path));
  s.keys("Enter");
  ASSERT_TRUE(s.wait_text(changes_label + "00")) << s.screen();
  s.keys("4 1 F4");
  ASSERT_TRUE(s.wait_text(changes_label + "01")) << s.screen();

  s.hex("1a");
  ASSERT_TRUE(s.wait([&] { return !s.alternate_screen(); })) << s.screen();
  ASSERT_TRUE(s.wait_text("Stopped")) << s.screen();
  s.type("fg");
  s.keys("Enter");
  ASSERT_TRUE(s.wait([&] { return s.alternate_screen(); })) << s.screen();
  ASSERT_TRUE(s.wait_screen([](const std::string& now) {
    return now.find(changes_label + "01") != std::string::npos &&
           now.find("CPGUP or CHOME") != std::string::npos &&
           now.find("0000000041") != std::string::npos;
  })) << s.screen();

  ASSERT_TRUE(s.answer_save_question("y")) << s.screen();
  ASSERT_TRUE(s.wait([&] { return !s.alternate_screen(); })) << s.screen();
  ASSERT_TRUE(s.wait_text("1 change written to")) << s.screen();
  EXPECT_EQ(read_file(path), with_byte(bytes, 0, 0x41)) << "Ctrl+Z typed a byte";
}

// Resizes the window and waits until the terminal itself has the new size, which is when the
// program in it has been sent its SIGWINCH (tmux may resize the pane a little later).
bool resize(const Session& s, int columns, int rows) {
  s.tmux("resize-window -t t -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  const std::string tty = s.format("#{pane_tty}");
  const std::string want = std::to_string(rows) + " " + std::to_string(columns) + "\n";
  return Session::wait(
      [&] { return shell("stty -F " + quote(tty.substr(0, tty.size() - 1)) + " size") == want; });
}

// Started in a large terminal and then made smaller, down to 80x24, the editor stays on the
// screen and keeps taking keys.
TEST(Sizes, StartedLargeThenShrunkTo100x30And80x24) {
  TempDir dir;
  const std::string bytes = fixture();
  const std::string path = dir.write("data.bin", bytes);
  Session s("read start; " + command(path));
  ASSERT_TRUE(resize(s, 160, 45));
  s.keys("Enter");
  ASSERT_TRUE(s.wait_text(offset_field_text(0))) << s.screen();

  const struct {
    int columns, rows;
    std::string offset;
  } steps[] = {{100, 30, offset_field_text(0x10)}, {80, 24, offset_field_text(0x20)}};
  for (const auto& step : steps) {
    SCOPED_TRACE(std::to_string(step.columns) + "x" + std::to_string(step.rows));
    ASSERT_TRUE(resize(s, step.columns, step.rows));
    s.keys("Down");
    ASSERT_TRUE(s.wait_text(step.offset)) << s.screen();
    const std::vector<std::string> lines = s.lines();
    ASSERT_GE(lines.size(), 24u);
    EXPECT_NE(lines[0].find("data.bin " + size_field_text(1024)), std::string::npos) << s.screen();
    EXPECT_TRUE(lines[23].starts_with("      End of File: CPGDN or CEND")) << s.screen();
    EXPECT_EQ(s.screen().find("needs a terminal"), std::string::npos) << s.screen();
  }
  s.keys("F1");  // the help window fits the rows there are
  ASSERT_TRUE(s.wait_text("Pemzo allows you to edit")) << s.screen();
  s.keys("F1");
  ASSERT_TRUE(s.wait_gone("Pemzo allows you to edit")) << s.screen();
  s.keys("4 1");
  ASSERT_TRUE(s.wait_text(changes_label + "01")) << s.screen();
  ASSERT_TRUE(s.answer_save_question("y")) << s.screen();
  ASSERT_TRUE(s.wait_dead()) << s.screen();
  EXPECT_EQ(s.exit_status(), 0);
  EXPECT_EQ(read_file(path), with_byte(bytes, 0x20, 0x41));
}

// vt100's strings carry padding ($<5> and the like): none of it may show, while editing or on
// the user's screen after the exit.
TEST(Padding, Vt100ShowsNoPaddingMarkers) {
  for (const char* term : {"vt100", "vt102"}) {
    SCOPED_TRACE(term);
    TempDir dir;
    const std::string path = dir.write("data.bin", fixture());
    Session s("echo BEFORE-MARK; " + command(path), term);
    ASSERT_TRUE(s.wait_text(changes_label + "00")) << s.screen();
    s.keys("4 1 Down");
    ASSERT_TRUE(s.wait_text(changes_label + "01")) << s.screen();
    EXPECT_EQ(s.screen().find("$<"), std::string::npos) << s.screen();
    ASSERT_TRUE(s.answer_save_question("y")) << s.screen();
    ASSERT_TRUE(s.wait_dead()) << s.screen();
    EXPECT_EQ(s.exit_status(), 0);
    const std::string after = s.screen();
    EXPECT_NE(after.find("1 change written to"), std::string::npos) << after;
    EXPECT_EQ(after.find("$<"), std::string::npos) << after;
  }
}

// pemzo-keys names the keys that the families send differently.
TEST(KeysToolFamilies, ShowsTheNewKeys) {
  const struct {
    const char* term;
    std::string bytes;
    const char* line;
  } cases[] = {
      {"rxvt-unicode", "\x1b[28~", "0x5800 Shift+F5"},
      {"rxvt-unicode", "\x1b[29~", "0x5900 Shift+F6"},
      {"rxvt-unicode", "\x1b[b", "0x50E0 Down"},
      {"rxvt-unicode", "\x1bOa", "0x8DE0 Ctrl+Up"},
      {"linux", "\x1b[34~", "0x5D00 Shift+F10"},
      {"xterm", "\x1b[1;2P", "0x5400 Shift+F1"},
      {"xterm", "\x1b[1;2H", "0x47E0 Home"},
      {"xterm", "\x1bOt", "0x4B34 Keypad 4"},
      {"xterm", "\x1bOM", "0xE00D Keypad Enter"},
      {"xterm", "\x1bOo", "0xE02F Keypad /"},
      {"xterm", "\x1b]", "0x1B00 Alt+] (acts as Esc)"},
      {"xterm", "\x1b]11;rgb:0000/2b2b/3636\x1b\\z", "0x2C7A 'z'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Session s(PEMZO_KEYS_BINARY, c.term);
    ASSERT_TRUE(s.wait_text("pemzo-keys: press keys")) << s.screen();
    s.hex(hex_of(c.bytes));
    ASSERT_TRUE(s.wait_text(c.line)) << s.screen();
    const std::string text = s.screen();
    // The key's line is the only one.
    EXPECT_EQ(text.find("0x", text.find(c.line) + 1), std::string::npos) << text;
    s.keys("Escape Escape");  // and the keys after it still end the run
    ASSERT_TRUE(s.wait_dead()) << s.screen();
    EXPECT_EQ(s.exit_status(), 0);
  }
}

}  // namespace
}  // namespace pemzo::tmux
