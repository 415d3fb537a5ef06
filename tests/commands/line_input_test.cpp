// Prompt input: standard input byte by byte, and the line edited on the terminal.
#include "commands/line_input.h"

#include <gtest/gtest.h>
#include <limits.h>

#include <string>
#include <vector>

#include "base/keys.h"
#include "commands/editor.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

struct StdinCase {
  const char* name;
  std::string input;
  std::string line;
  std::string next_line;  // what a second read_line gets
};

void PrintTo(const StdinCase& c, std::ostream* os) {
  *os << c.name;
}

class StdinLine : public ::testing::TestWithParam<StdinCase> {};

TEST_P(StdinLine, CharacterTable) {
  const StdinCase& c = GetParam();
  HeadlessHost host;
  host.stdin_text = c.input;
  Editor e(host);
  std::string line = "left over";
  read_line(e, line);
  EXPECT_EQ(line, c.line);
  read_line(e, line);
  EXPECT_EQ(line, c.next_line);
  EXPECT_TRUE(host.out.empty()) << "no echo on standard output";
}

const std::string eighty(80, 'q');

INSTANTIATE_TEST_SUITE_P(
    Cases, StdinLine,
    ::testing::Values(StdinCase{"EnterAtOnce", "\nz\n", "", "z"},
                      StdinCase{"BackspaceDropsLast", "xy\bz\n", "xz", ""},
                      StdinCase{"BackspaceOnEmpty", "\b\b\n", "", ""},
                      StdinCase{"TabAndFormFeedDropped", "x\ty\v\f\n", "xy", ""},
                      StdinCase{"ControlAndHighBytesDropped",
                                std::string("a\x01\x7f\x80\xff\x1b"
                                            "b\n"),
                                "ab", ""},
                      StdinCase{"CrLfConsumedTogether", "ab\r\ncd\n", "ab", "cd"},
                      StdinCase{"CrTakesAnyNextByte", "ab\rXcd\n", "ab", "cd"},
                      StdinCase{"EightyOneAndMoreDropped", eighty + "rst\nnext\n", eighty, "next"},
                      StdinCase{"EndOfInputEndsTheLine", "abc", "abc", ""},
                      StdinCase{"NoInputAtAll", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The terminal: keystroke words, echoed at the cursor in the current attribute.
struct TerminalLine {
  HeadlessHost host;
  Editor e{host};
  TerminalLine() {
    host.prompts_terminal = true;
    e.st.utf8 = host.utf8;  // as the run's start asks the host
    e.ui = &host.ui;
    e.console.gotoxy(12, 2);
    e.console.textattr(0x02);
  }
  std::string read() {
    std::string line;
    read_line(e, line);
    return line;
  }
};

struct KeyCase {
  const char* name;
  std::vector<keystroke> keys;
  std::string line;
  std::string echo;  // columns 12 on of row 2, trimmed
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

class TerminalKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TerminalKeys, LineAndEcho) {
  const KeyCase& c = GetParam();
  TerminalLine t;
  for (keystroke k : c.keys) t.host.ui.push_key(k);
  EXPECT_EQ(t.read(), c.line);
  std::string echo = row_text(t.host.ui.screen, 2, 12, 80);
  echo.erase(echo.find_last_not_of(' ') + 1);
  EXPECT_EQ(echo, c.echo);
}

using namespace keys;
INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalKeys,
    ::testing::Values(
        KeyCase{"Enter", {enter}, "", ""},
        KeyCase{"BackspaceRemovesEcho", {'x', 'y', backspace, 'z', enter}, "xz", "xz"},
        KeyCase{"BackspaceOnEmptyKeepsPrompt", {backspace, 'a', enter}, "a", "a"},
        KeyCase{"EscCancels", {'a', 'b', esc}, "", "ab"},
        KeyCase{"NonCharacterKeysIgnored", {'a', up, f5, tab, alt('x'), 'b', enter}, "ab", "ab"},
        KeyCase{"InputEndsTheLine", {'a', 'b'}, "ab", "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

// A long line keeps 80 characters but its echo stops at the screen's edge, never wrapping
// onto the row below; Backspace over the characters that were not echoed blanks nothing.
TEST(TerminalKeysLong, EchoStopsAtTheEdge) {
  TerminalLine t;
  for (int i = 0; i < 85; ++i) t.host.ui.push_key(static_cast<keystroke>('a' + i % 26));
  for (int i = 0; i < 12; ++i) t.host.ui.push_key(keys::backspace);
  t.host.ui.push_key(keys::enter);
  const std::string line = t.read();
  ASSERT_EQ(line.size(), 68u);
  const Console& screen = t.host.ui.screen;
  EXPECT_EQ(row_text(screen, 2, 12, 79), line);  // 68 characters fit in columns 12 to 79
  EXPECT_EQ(row_text(screen, 2, 80, 80), " ");
  EXPECT_EQ(trimmed_row(screen, 3), "");
  EXPECT_EQ(row_attrs(screen, 2, 12, 12), "p");
}

// A file name from standard input: every byte a name may hold, UTF-8 and others, up to the
// system's path length; Backspace takes a whole character back.
TEST(FileNameLine, FromStandardInput) {
  const std::string long_name(PATH_MAX - 1, 'n');
  const struct {
    const char* name;
    std::string input, line;
  } cases[] = {
      {"Utf8Kept",
       "donn\xC3\xA9"
       "es.bin\n",
       "donn\xC3\xA9"
       "es.bin"},
      {"OtherBytesKept", std::string("a\x01\x7f\x80\xff\x1b\tb\n"),
       std::string("a\x01\x7f\x80\xff\x1b\tb")},
      {"NulDropped", std::string("a\0b\n", 4), "ab"},
      {"BackspaceTakesTheWholeCharacter", "x\xE2\x82\xAC\b\n", "x"},
      {"BackspaceTakesOneStrayByte", "x\xA9\b\n", "x"},
      {"BackspaceOverAnAsciiCharacter", "\xC3\xA9z\b\n", "\xC3\xA9"},
      {"LongerThanEighty", std::string(200, 'q') + ".orig\n", std::string(200, 'q') + ".orig"},
      {"UpToThePathLength", long_name + "xyz\n", long_name},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessHost host;
    host.stdin_text = c.input;
    Editor e(host);
    std::string line;
    read_line(e, line, file_name_line);
    EXPECT_EQ(line, c.line);
  }
}

// On the terminal: a character outside ASCII comes whole, echoed as its glyph in one cell,
// and Backspace takes it back whole; keys that type nothing are still ignored.
TEST(FileNameLine, FromTheTerminal) {
  TerminalLine t;
  t.host.ui.type_characters(
      "donn\xC3\xA9"
      "es\xE2\x82\xAC");
  t.host.ui.push_keys({keys::backspace, keys::up, keys::f5});
  t.host.ui.type_characters(".bin\xF0\x9F\x98\x80");
  t.host.ui.push_key(keys::enter);
  std::string line;
  read_line(t.e, line, file_name_line);
  EXPECT_EQ(line,
            "donn\xC3\xA9"
            "es.bin\xF0\x9F\x98\x80");
  // é is 0x82 in code page 437; an emoji has no glyph there.
  EXPECT_EQ(trimmed_row(t.host.ui.screen, 2).substr(11),
            "donn\x82"
            "es.bin?");
}

// The other prompts keep their 80 printable characters: a character outside ASCII is no part
// of a search pattern.
TEST(FileNameLine, OtherPromptsStayPrintable) {
  TerminalLine t;
  t.host.ui.type_characters(
      "a\xC3\xA9"
      "b");
  t.host.ui.push_key(keys::enter);
  EXPECT_EQ(t.read(), "ab");
}

// The UTF-16 search's line: characters outside ASCII come whole from the terminal and from a
// paste (up to its first line break), Backspace takes one back whole, control keys type nothing.
TEST(TextLine, FromTheTerminalKeepsCharactersOutsideAscii) {
  TerminalLine t;
  t.host.ui.type_characters("h\xC3\xA9");
  t.host.ui.push_keys({keys::tab, keys::backspace});
  t.host.ui.type_characters("\xE4\xB8\xAD");
  t.host.ui.push_paste("\xC3\xA9x\nrest");
  t.host.ui.push_key(keys::enter);
  std::string line;
  read_line(t.e, line, text_line);
  EXPECT_EQ(line, "h\xE4\xB8\xAD\xC3\xA9x");
}

}  // namespace
}  // namespace pemzo::test
