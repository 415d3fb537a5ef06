// Prompt input: standard input byte by byte, and the line edited on the terminal.
#include "commands/line_input.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pemzo::test
