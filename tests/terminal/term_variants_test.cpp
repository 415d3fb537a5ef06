// The real editor under every common terminal type and under a UTF-8 and a C locale: the first
// screen's text and glyphs, the hardware cursor, colours (or reverse, bold and underline where
// there are none) that keep a changed byte apart, the F1 window and its restore, Esc with the
// save question and the report. A terminal type that cannot show a full screen is refused
// with one line on standard error and status 3, before anything is drawn.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/screen_texts.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace pemzo::tmux {
namespace {

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// 300 bytes: a row of text, a row of control codes, a row of bytes from 0xF0, then letters.
// Long enough for a second page, so that PgDn and PgUp redraw the first one.
std::string fixture() {
  std::string d = "Pemzo: TERM test";
  for (int b = 0x00; b <= 0x0F; ++b) d += static_cast<char>(b);
  for (int b = 0xF0; b <= 0xFF; ++b) d += static_cast<char>(b);
  while (d.size() < 300) d += static_cast<char>('a' + d.size() % 26);
  return d;
}

// ---- the screen with its styles, from capture-pane -e ----

struct Style {
  int fg = -1, bg = -1;  // -1: the terminal's default; 0..15 the ANSI colours, more: 256 colours
  bool bold = false, underline = false, reverse = false, blink = false;
  bool operator==(const Style&) const = default;
};

struct StyledCell {
  std::string ch;  // one character, UTF-8
  Style style;
};

using Grid = std::vector<std::vector<StyledCell>>;

void apply_sgr(Style& st, const std::string& params) {
  std::vector<int> p;
  std::stringstream in(params);
  for (std::string item; std::getline(in, item, ';');)
    p.push_back(item.empty() ? 0 : std::stoi(item));
  if (p.empty()) p.push_back(0);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0)
      st = Style{};
    else if (v == 1)
      st.bold = true;
    else if (v == 4)
      st.underline = true;
    else if (v == 5)
      st.blink = true;
    else if (v == 7)
      st.reverse = true;
    else if (v == 22)
      st.bold = false;
    else if (v == 24)
      st.underline = false;
    else if (v == 25)
      st.blink = false;
    else if (v == 27)
      st.reverse = false;
    else if (v >= 30 && v <= 37)
      st.fg = v - 30;
    else if (v == 39)
      st.fg = -1;
    else if (v >= 40 && v <= 47)
      st.bg = v - 40;
    else if (v == 49)
      st.bg = -1;
    else if (v >= 90 && v <= 97)
      st.fg = v - 90 + 8;
    else if (v >= 100 && v <= 107)
      st.bg = v - 100 + 8;
    else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? st.fg : st.bg) = p[i + 2];
      i += 2;
    } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
      (v == 38 ? st.fg : st.bg) = 1000;  // a direct colour: some colour, which is all we ask
      i += 4;
    }
  }
}

// capture-pane -e carries the style on from one line to the next, so the state runs on.
Grid parse_styled(const std::string& text) {
  Grid g(1);
  Style st;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < text.size() && !(text[j] >= 0x40 && text[j] <= 0x7E)) ++j;
      if (j < text.size() && text[j] == 'm') apply_sgr(st, text.substr(i + 2, j - i - 2));
      i = j + 1;
    } else if (c == '\n') {
      g.emplace_back();
      ++i;
    } else {
      std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      g.back().push_back({text.substr(i, len), st});
      i += len;
    }
  }
  return g;
}

// The cell at 1-based (column, row); a blank default cell outside what was captured.
StyledCell at(const Grid& g, int column, int row) {
  if (row < 1 || row > static_cast<int>(g.size())) return {" ", {}};
  const auto& line = g[row - 1];
  if (column < 1 || column > static_cast<int>(line.size())) return {" ", {}};
  return line[column - 1];
}

// Whether two cells look the same: the same character in the same style, where a blank's
// foreground and boldness do not show (its background, reverse video and underline do).
bool looks_same(const StyledCell& a, const StyledCell& b) {
  if (a.ch != b.ch) return false;
  if (a.ch != " ") return a.style == b.style;
  const int a_back = a.style.reverse ? a.style.fg : a.style.bg;
  const int b_back = b.style.reverse ? b.style.fg : b.style.bg;
  return a_back == b_back && a.style.underline == b.style.underline;
}

// The first cell of the 80x25 screen at which two captures differ, as "column,row"; empty when
// they look the same.
std::string first_difference(const Grid& a, const Grid& b) {
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      if (!looks_same(at(a, column, row), at(b, column, row)))
        return std::to_string(column) + "," + std::to_string(row);
  return "";
}

std::string rtrim(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// ---- the variants ----

enum class Colours { none, eight, many };

struct Terminal {
  const char* term;
  Colours colours;
};

const Terminal terminals[] = {
    {"xterm-256color", Colours::many}, {"tmux-256color", Colours::many}, {"screen", Colours::eight},
    {"linux", Colours::eight},         {"xterm", Colours::eight},        {"vt220", Colours::none},
};

// What the terminal may show, checked on every captured screen: no colour at all without
// colour; no bright colour numbers with 8 colours (bold stands for brightness there).
void expect_within_colour_depth(const Grid& g, Colours colours, const char* when) {
  for (std::size_t r = 0; r < g.size(); ++r) {
    for (std::size_t c = 0; c < g[r].size(); ++c) {
      const Style& st = g[r][c].style;
      if (colours == Colours::none) {
        ASSERT_TRUE(st.fg == -1 && st.bg == -1)
            << when << ": a colour on a terminal without colour at column " << c + 1 << " row "
            << r + 1;
      } else if (colours == Colours::eight) {
        ASSERT_TRUE(st.fg < 8 && st.bg < 8)
            << when << ": colour " << st.fg << "/" << st.bg << " on an 8-colour terminal at column "
            << c + 1 << " row " << r + 1;
      }
    }
  }
}

// The first screen of the fixture, written with the UTF-8 glyphs; ASCII stand-ins replace them
// in the C locale.
const std::string first_screen_top[] = {
    "data.bin                      " + size_field_text(300) + "     " + offset_field_text(0),
    "                                                      " + page_label + "0000 " +
        changes_label + "00",
    "Pemzo 2.45 Apr  1 1997",
    "        00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F   0123456789ABCDEF",
    "0000000050 65 6D 7A 6F 3A 20 54 45 52 4D 20 74 65 73 74   Pemzo: TERM test",
    "0000001000 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F   ················",
    "00000020F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF   ················",
};
const char* const first_screen_footer[] = {
    "Help: F1           Toggle ASCII/HEX area: F4          Toggle Ext Chars: F9",
    "Search ASCII: F5   Search HEX: F6(Shift+F5/F6:Repeat) Exit: F10: or <ESC>",
    "Goto Page: F3      Undo change under cursor: F2",
    "      End of File: CPGDN or CEND    Top of File: CPGUP or CHOME",
};

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
    s.replace(at, from.size(), to);
  return s;
}

// A golden line as the locale shows it.
std::string shown(const std::string& utf8_line, bool utf8) {
  if (utf8) return utf8_line;
  std::string s = replace_all(utf8_line, "·", ".");
  for (const char* corner : {"╔", "╗", "╚", "╝"}) s = replace_all(s, corner, "+");
  s = replace_all(s, "═", "-");
  return replace_all(s, "║", "|");
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class TerminalVariant : public ::testing::TestWithParam<std::tuple<Terminal, const char*>> {};

TEST_P(TerminalVariant, FirstScreenHighlightHelpWindowAndReport) {
  const Terminal terminal = std::get<0>(GetParam());
  const std::string locale = std::get<1>(GetParam());
  const bool utf8 = locale != "C";
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string original = fixture();
  write_file(dir.file("data.bin"), original);

  Session s("cd " + quote(dir.path()) + " && env LANG=" + locale + " LC_ALL=" + locale + " " +
                quote(PEMZO_BINARY) + " data.bin",
            terminal.term);
  ASSERT_TRUE(s.wait_text("CPGUP or CHOME") && s.wait_text(offset_field_text(0))) << s.screen();

  // The first screen: fields, column header, rows with their glyphs, key help.
  {
    const std::vector<std::string> lines = s.lines();
    ASSERT_GE(lines.size(), 24u) << s.screen();
    for (int r = 0; r < 7; ++r)
      EXPECT_EQ(rtrim(lines[r]), shown(first_screen_top[r], utf8)) << "row " << r + 1;
    for (int r = 7; r < 20; ++r) {
      char offset[16];
      std::snprintf(offset, sizeof offset, "%08X", (r - 4) * 16);
      EXPECT_EQ(lines[r].substr(0, 8), offset) << "row " << r + 1;
    }
    for (int r = 0; r < 4; ++r)
      EXPECT_EQ(rtrim(lines[20 + r]), first_screen_footer[r]) << "row " << 21 + r;
    // The hardware cursor on the high digit of offset 0: column 9 of row 5.
    EXPECT_EQ(s.format("#{cursor_x},#{cursor_y}"), "8,4\n");
  }
  const std::string before_help = s.screen(true);
  {
    const Grid g = parse_styled(before_help);
    expect_within_colour_depth(g, terminal.colours, "first screen");
    // Every role the screen has must stay apart from the plain page text, colour or not.
    const Style plain = at(g, 12, 5).style;  // a hex digit of an unchanged byte
    for (const auto& [column, row, what] : {std::tuple{1, 1, "file name"},
                                            {31, 1, "Size field"},
                                            {60, 1, "Offset field"},
                                            {1, 5, "row offset"},
                                            {9, 4, "column header"}})
      EXPECT_FALSE(at(g, column, row).style == plain) << what << " looks like the page text";
    if (terminal.colours == Colours::eight) {
      // Light red on an 8-colour terminal: red and bold.
      EXPECT_EQ(at(g, 31, 1).style.fg, 1);
      EXPECT_TRUE(at(g, 31, 1).style.bold);
    } else if (terminal.colours == Colours::many) {
      EXPECT_EQ(at(g, 31, 1).style.fg, 9) << "light red is a bright colour with 16 or more";
    }
  }

  // F1: the help window with its frame and shadow; F10 closes it and is not taken as a
  // command, and the screen comes back exactly, colours included.
  s.keys("F1");
  ASSERT_TRUE(s.wait_text("Pemzo allows you to edit virtually any DOS file!")) << s.screen();
  {
    const std::vector<std::string> lines = s.lines();
    EXPECT_EQ(rtrim(lines[2]), shown("╔" + repeat("═", 77) + "╗", utf8));
    EXPECT_TRUE(lines[3].starts_with(shown("║Pemzo 2.45 (Apr  1 1997) ", utf8))) << lines[3];
    EXPECT_TRUE(lines[4].starts_with(shown("║ Pemzo allows you to edit", utf8))) << lines[4];
    EXPECT_EQ(rtrim(lines[18]), shown("╚" + repeat("═", 77) + "╝", utf8));
    const Grid g = parse_styled(s.screen(true));
    expect_within_colour_depth(g, terminal.colours, "help window");
    const Grid old = parse_styled(before_help);
    // The shadow row (row 20) keeps the characters under it in a style of its own.
    for (int column : {2, 12, 60}) {
      EXPECT_EQ(at(g, column, 20).ch, at(old, column, 20).ch) << "shadow column " << column;
      EXPECT_FALSE(at(g, column, 20).style == at(old, column, 20).style)
          << "the shadow at column " << column << " does not show";
    }
  }
  s.keys("F10");
  {
    const Grid before = parse_styled(before_help);
    EXPECT_TRUE(s.wait_screen(
        [&](const std::string& now) { return first_difference(before, parse_styled(now)).empty(); },
        true))
        << "first difference at " << first_difference(before, parse_styled(s.screen(true))) << "\n"
        << s.screen();
  }

  // A changed byte, highlighted once its page is drawn again, stands apart from the others.
  s.keys("4 1");
  ASSERT_TRUE(s.wait_text(changes_label + "01")) << s.screen();
  s.keys("NPage");
  ASSERT_TRUE(s.wait_text(page_label + "0001")) << s.screen();
  s.keys("PPage");
  ASSERT_TRUE(s.wait_text(page_label + "0000")) << s.screen();
  ASSERT_TRUE(s.wait_screen([](const std::string& now) {
    return now.find("0000000041") != std::string::npos;
  })) << s.screen();
  {
    const Grid g = parse_styled(s.screen(true));
    expect_within_colour_depth(g, terminal.colours, "highlight");
    EXPECT_EQ(at(g, 9, 5).ch + at(g, 10, 5).ch, "41");
    EXPECT_EQ(at(g, 59, 5).ch, "A") << "the character area shows the new value";
    EXPECT_EQ(at(g, 9, 5).style, at(g, 10, 5).style);
    EXPECT_FALSE(at(g, 9, 5).style == at(g, 12, 5).style)
        << "a changed byte looks like an unchanged one";
    EXPECT_EQ(at(g, 59, 5).style, at(g, 60, 5).style) << "the character area is never highlighted";
  }

  // Esc asks, Y writes; the user's screen comes back with the report on it, line by line.
  s.keys("Escape");
  ASSERT_TRUE(s.wait_text(save_question)) << s.screen();
  s.keys("y");
  ASSERT_TRUE(s.wait_dead()) << s.screen();
  EXPECT_EQ(s.exit_status(), 0);
  const std::vector<std::string> after = s.lines();
  std::vector<std::string> shown_lines;
  for (const std::string& l : after)
    if (!rtrim(l).empty() && !l.starts_with("Pane is dead")) shown_lines.push_back(rtrim(l));
  EXPECT_EQ(shown_lines,
            (std::vector<std::string>{"1 change written to data.bin:", change_text(0, 0x50, 0x41)}))
      << s.screen();
  std::string expected = original;
  expected[0] = 'A';
  EXPECT_EQ(read_file(dir.file("data.bin")), expected);
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalVariant,
                         ::testing::Combine(::testing::ValuesIn(terminals),
                                            ::testing::Values("C.UTF-8", "C")),
                         [](const auto& info) {
                           std::string name =
                               std::string(std::get<0>(info.param).term) + "_" +
                               (std::string(std::get<1>(info.param)) == "C" ? "C" : "UTF8");
                           for (char& c : name)
                             if (c == '-' || c == '.') c = '_';
                           return name;
                         });

// A terminal that cannot show the editor: one line on standard error, status 3, nothing
// drawn and the file untouched.
class UnusableTerminal : public ::testing::TestWithParam<const char*> {};

TEST_P(UnusableTerminal, OneLineOnStandardErrorAndStatus3) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string original = fixture();
  write_file(dir.file("data.bin"), original);
  Session s("cd " + quote(dir.path()) + " && env " + GetParam() + " LC_ALL=C.UTF-8 " +
            quote(PEMZO_BINARY) + " data.bin 2>stderr.txt");
  ASSERT_TRUE(s.wait_dead()) << s.screen();
  EXPECT_EQ(s.exit_status(), 3);
  const std::string err = read_file(dir.file("stderr.txt"));
  EXPECT_GT(err.size(), 1u);
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "not exactly one line: " << err;
  for (const std::string& line : s.lines()) {
    if (line.starts_with("Pane is dead")) continue;
    EXPECT_EQ(rtrim(line), "") << "something was drawn: " << s.screen();
  }
  EXPECT_EQ(read_file(dir.file("data.bin")), original);
}

INSTANTIATE_TEST_SUITE_P(Terminals, UnusableTerminal,
                         ::testing::Values("TERM=dumb", "TERM=pemzo-no-such-terminal", "-u TERM"),
                         [](const auto& info) {
                           const std::string p = info.param;
                           return p == "TERM=dumb" ? std::string("dumb")
                                  : p == "-u TERM" ? std::string("unset")
                                                   : std::string("unknown");
                         });

// A TERM that holds control codes is named as a file name would be: quoted as a shell word,
// so that it cannot act on the terminal, and the shell reads it back as the TERM it was.
TEST(UnusableTerminalName, IsQuotedAsAShellWord) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  write_file(dir.file("data.bin"), fixture());
  const std::string term = "x\033]0;t\a\ny";
  Session s("cd " + quote(dir.path()) + " && TERM=\"$(printf 'x\\033]0;t\\a\\ny')\" " +
            "LC_ALL=C.UTF-8 " + quote(PEMZO_BINARY) + " data.bin 2>stderr.txt");
  ASSERT_TRUE(s.wait_dead()) << s.screen();
  EXPECT_EQ(s.exit_status(), 3);
  const std::string err = read_file(dir.file("stderr.txt"));
  const std::string head = "Pemzo: unknown terminal type ";
  ASSERT_TRUE(err.starts_with(head)) << err;
  ASSERT_TRUE(err.ends_with("\n")) << err;
  const std::string word = err.substr(head.size(), err.size() - head.size() - 1);
  for (char c : word) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << err;
  EXPECT_EQ(word.front(), '\'') << word;
  EXPECT_EQ(shell("bash -c " + quote("printf %s " + word + "; printf .")), term + ".") << word;
}

}  // namespace
}  // namespace pemzo::tmux
