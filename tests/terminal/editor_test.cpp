// The editor itself in tmux: usage windows, the first screen's glyphs and colours, the help
// window, the way out with the user's screen given back, a stop signal with changes pending,
// and the common terminal types and locales.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/screen_texts.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace pemzo::tmux {
namespace {

const std::string pemzo = PEMZO_BINARY;

// A temp file of 300 bytes: 00..FF, then 44 'A's.
class EditorInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    file_ = dir_.file("data.bin");
    for (int i = 0; i < 256; ++i) bytes_.push_back(static_cast<char>(i));
    bytes_.append(44, 'A');
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a session opens it.
    std::ofstream(file_, std::ios::binary) << bytes_;
  }
  std::string file_bytes() const { return read_file(file_); }
  std::string run(const std::string& locale = "C.UTF-8") const {
    // The mark is printed on the normal screen before the editor starts, so a test can look for it
    // after the exit. LC_ALL is set for the editor's process alone and overrides the other locale
    // variables.
    return "echo BEFORE-MARK; LC_ALL=" + locale + " " + pemzo + " " + quote(file_);
  }
  TempDir dir_;
  std::string file_, bytes_;
};

// Counts overlapping matches too, since the search resumes one byte after each hit: "aa" is found
// twice in "aaa". For a multi-byte UTF-8 character this is harmless, as a match cannot begin
// inside it.
int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(UsageInTmux, WithoutArgumentsTheFramedUsageBoxAndStatus1) {
  Session plain("LC_ALL=C.UTF-8 " + pemzo);
  ASSERT_TRUE(plain.wait_dead());
  EXPECT_EQ(plain.exit_status(), 1);
  const std::string usage = plain.screen();
  EXPECT_NE(usage.find("╔"), std::string::npos) << usage;
  EXPECT_NE(usage.find("╝"), std::string::npos) << usage;
  EXPECT_FALSE(plain.alternate_screen());

  Session help("LC_ALL=C.UTF-8 " + pemzo + " -h");
  ASSERT_TRUE(help.wait_dead());
  EXPECT_EQ(help.exit_status(), 1);
  const std::string extended = help.screen();
  EXPECT_NE(extended.find("╔"), std::string::npos) << extended;
  // The side bars stand in for the height: more rows in the box mean more of them on the screen.
  EXPECT_GT(count_of(extended, "║"), count_of(usage, "║")) << "the extended box is the taller";
}

TEST_F(EditorInTmux, FirstScreenShowsGlyphsAndColours) {
  Session s(run());
  ASSERT_TRUE(s.wait_text(offset_field_text(0))) << s.screen();
  const std::string text = s.screen();
  EXPECT_NE(text.find("data.bin"), std::string::npos);
  // The two literals join without a space, so the first data byte must follow the row offset
  // directly: "0000000000 01 02".
  EXPECT_NE(text.find("00000000"
                      "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"),
            std::string::npos)
      << text;
  // The file cannot supply this text, because its byte 39 is followed by 3A, a colon, and not by
  // an A. It has to come from the editor's own headings.
  EXPECT_NE(text.find("0123456789ABCDEF"), std::string::npos);
  EXPECT_NE(text.find("·"), std::string::npos) << "bytes without a glyph show as 0xFA";
  EXPECT_TRUE(s.alternate_screen());
  const std::string colours = s.screen(true);
  // Row offsets black on cyan, the Size field bright red, the Offset field bright green.
  EXPECT_NE(colours.find("46m00000000"), std::string::npos) << colours;
  EXPECT_NE(colours.find("91m" + size_label), std::string::npos);
  EXPECT_NE(colours.find("92m" + offset_label), std::string::npos);
}

TEST_F(EditorInTmux, F1OpensHelpAndAnyKeyRestoresTheScreen) {
  Session s(run());
  ASSERT_TRUE(s.wait_text(offset_field_text(0)));
  // Taken with the colours, so the comparison below also catches a cell that gets its character
  // back but not its style.
  const std::string before = s.screen(true);
  s.keys("F1");
  ASSERT_TRUE(s.wait_text("╔")) << s.screen();
  EXPECT_NE(s.screen().find("F10"), std::string::npos);
  s.keys("x");
  // Polled, because the repaint comes some time after the key; a single look could still find the
  // help window.
  ASSERT_TRUE(s.wait_screen([&](const std::string& now) { return now == before; }, true))
      << s.screen();
}

TEST_F(EditorInTmux, EscOnAnUnchangedFileGivesTheScreenBackAndReports) {
  Session s(run());
  ASSERT_TRUE(s.wait_text(offset_field_text(0)));
  s.keys("Escape");
  ASSERT_TRUE(s.wait_dead());
  EXPECT_EQ(s.exit_status(), 0);
  EXPECT_FALSE(s.alternate_screen());
  const std::string text = s.screen();
  const std::size_t mark = text.find("BEFORE-MARK");
  const std::size_t report = text.find("data.bin was not changed.");
  ASSERT_NE(mark, std::string::npos) << text;
  ASSERT_NE(report, std::string::npos) << text;
  // The report has to come below what the user had on the screen before, not above it.
  EXPECT_LT(mark, report);
  EXPECT_EQ(text.find(offset_field_text(0)), std::string::npos) << "the editor's screen is gone";
  EXPECT_EQ(file_bytes(), bytes_);
}

TEST_F(EditorInTmux, SigtermWithChangesPendingLeavesTheFileAlone) {
  Session s(run());
  ASSERT_TRUE(s.wait_text(offset_field_text(0)));
  s.keys("4 1");
  // Two digits typed at offset 0 make one changed byte, hence 01. Waiting for it makes sure that
  // the change is pending when the signal arrives.
  ASSERT_TRUE(s.wait_text(changes_label + "01")) << s.screen();
  kill(s.pid(), SIGTERM);
  ASSERT_TRUE(s.wait_dead());
  // 128 + 15, the status a shell gives for a process ended by SIGTERM.
  EXPECT_EQ(s.exit_status(), 143);
  EXPECT_FALSE(s.alternate_screen());
  EXPECT_EQ(file_bytes(), bytes_);
}

TEST_F(EditorInTmux, EveryCommonTerminalTypeAndLocale) {
  struct Case {
    const char* term;
    const char* locale;
  };
  const Case cases[] = {{"xterm-256color", "C.UTF-8"}, {"tmux-256color", "C.UTF-8"},
                        {"screen", "C.UTF-8"},         {"linux", "C.UTF-8"},
                        {"xterm", "C.UTF-8"},          {"vt220", "C.UTF-8"},
                        {"xterm-256color", "C"},       {"vt220", "C"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + c.locale);
    const bool utf8 = std::string(c.locale) != "C";
    Session s(run(c.locale), c.term);
    ASSERT_TRUE(s.wait_text(offset_field_text(0))) << s.screen();
    const std::string first = s.screen();
    EXPECT_NE(first.find("00000000"
                         "00 01 02 03"),
              std::string::npos)
        << first;
    if (utf8) {
      EXPECT_NE(first.find("·"), std::string::npos);
    } else {
      EXPECT_EQ(first.find("·"), std::string::npos);
      EXPECT_NE(first.find(".........."), std::string::npos) << first;
    }

    // A changed byte stands out: its cell has a style of its own, set before it and reset
    // after it.
    s.keys("4 1");
    ASSERT_TRUE(s.wait_text(changes_label + "01")) << s.screen();
    const std::string colours = s.screen(true);
    const std::size_t row = colours.find("00000000");
    ASSERT_NE(row, std::string::npos);
    // Cut at the line's end, so that a match in a later row cannot satisfy the check. On a last
    // line without a newline, substr simply takes the rest.
    const std::string data_row = colours.substr(row, colours.find('\n', row) - row);
    // The m ends the colour sequence before the cell, 41 is the new value of byte 00, and the
    // escape after it starts the next sequence. An unstyled 41 would have a space on each side.
    EXPECT_NE(data_row.find("m41\x1b["), std::string::npos) << data_row;

    s.keys("F1");
    ASSERT_TRUE(s.wait_text(utf8 ? "╔" : "+-----")) << s.screen();
    s.keys("x");
    // Wait until the window is gone, so that the Escape below reaches the editor and is not taken
    // as the key that closes the help.
    ASSERT_TRUE(s.wait_screen(
        [&](const std::string& t) { return t.find(utf8 ? "╔" : "+-----") == std::string::npos; }));
    s.keys("Escape");
    ASSERT_TRUE(s.wait_text("(Y/N)")) << s.screen();
    // Declining discards the pending change, so the exit still counts as a success and the report
    // calls the file unchanged. The next case depends on this too, as all cases share one file.
    s.keys("n");
    ASSERT_TRUE(s.wait_dead());
    EXPECT_EQ(s.exit_status(), 0);
    EXPECT_NE(s.screen().find("data.bin was not changed."), std::string::npos) << s.screen();
    EXPECT_EQ(file_bytes(), bytes_);
  }
}

TEST(TerminalTypes, DumbOrUnknownTerminalsAreRefusedWithStatus3) {
  TempDir dir;
  const std::string file = dir.write("f.bin", "hello");
  for (const char* term : {"dumb", "no-such-terminal-x"}) {
    SCOPED_TRACE(term);
    // TERM is set inside the command line, so it reaches the editor alone while the session itself
    // keeps its default terminal type.
    Session s(std::string("TERM=") + term + " " + pemzo + " " + quote(file));
    ASSERT_TRUE(s.wait_dead());
    EXPECT_EQ(s.exit_status(), 3);
    // The refusal must name the terminal type, so that the user can see which setting was turned
    // down.
    EXPECT_NE(s.screen().find(term), std::string::npos) << s.screen();
  }
}

}  // namespace
}  // namespace pemzo::tmux
