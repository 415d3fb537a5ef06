// The screen writer's bytes, played on a small model of an ANSI terminal: whatever the frames,
// the terminal ends up showing the console's cells and cursor; and the common edits cost only
// the bytes they need.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "screen/glyphs.h"
#include "screen_writer.h"

namespace pemzo::terminal {
namespace {

// Formats take one or two numbers: with a single %d the spare argument `b` is evaluated and
// ignored. Two full-width ints in the cursor format still fit the 32 bytes.
std::string format(const char* f, int a, int b = 0) {
  char buf[32];
  std::snprintf(buf, sizeof buf, f, a, b);
  return buf;
}

// The strings of an ANSI terminal such as tmux (sgr0 also shifts in, as tmux's does).
TerminalStrings ansi(ColourDepth depth, bool bce, bool xenl) {
  TerminalStrings t;
  t.depth = depth;
  t.sgr0 = "\x1b[m\x0f";
  t.bold = "\x1b[1m";
  t.reverse = "\x1b[7m";
  t.underline = "\x1b[4m";
  if (depth != ColourDepth::none) {
    // Colours 8 to 15 use the bright codes, so i = 12 gives "\x1b[94m". Only the eight plain
    // backgrounds get a string.
    for (int i = 0; i < 16; ++i) t.fg[i] = format(i < 8 ? "\x1b[3%dm" : "\x1b[9%dm", i % 8);
    for (int i = 0; i < 8; ++i) t.bg[i] = format("\x1b[4%dm", i);
  }
  t.clear = "\x1b[H\x1b[J";
  t.civis = "\x1b[?25l";
  t.cnorm = "\x1b[?25h";
  t.bce = bce;
  // Without the pending wrap, a glyph in the bottom right cell moves the cursor on at once and
  // scrolls the screen, so the writer has to be told.
  t.last_cell_scrolls = !xenl;
  // Rows and columns count from 0 here and from 1 in the sequences: (4, 8) becomes "\x1b[5;9H".
  // cuf takes a distance, so it adds nothing.
  t.cup = [](int r, int c) { return format("\x1b[%d;%dH", r + 1, c + 1); };
  t.hpa = [](int c) { return format("\x1b[%dG", c + 1); };
  t.cuf = [](int n) { return format("\x1b[%dC", n); };
  return t;
}

// One cell as the terminal shows it, and also the pen that the next glyph is drawn with. A colour
// of -1 is the terminal's default, which differs from an explicit black, 0.
struct Look {
  std::string glyph = " ";
  int fg = -1, bg = -1;
  bool bold = false, reverse = false, underline = false;
};

// Just enough of a terminal: cup, hpa, cuf, SGR, clear (with or without back-colour erase),
// shift-in and cursor visibility ignored, automatic margins with or without the pending wrap.
class AnsiTerminal {
 public:
  AnsiTerminal(int rows, int columns, bool bce, bool xenl)
      : rows_(rows), columns_(columns), bce_(bce), xenl_(xenl), cells_(rows * columns) {}

  // Plays one frame's bytes on top of the state the earlier frames left. A failed ASSERT returns
  // from this function only, so the caller has to test for a fatal failure itself.
  void play(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      if (c == 0x1B) {
        ASSERT_LT(i + 1, s.size());
        ASSERT_EQ(s[i + 1], '[') << "unexpected escape at " << i;
        std::size_t j = i + 2;
        while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7E)) ++j;
        ASSERT_LT(j, s.size());
        csi(s.substr(i + 2, j - i - 2), s[j]);
        i = j + 1;
      } else if (c == 0x0F) {
        ++i;
      } else {
        ASSERT_GE(c, 0x20) << "a control byte reached the terminal";
        // The lead byte gives the length of the UTF-8 glyph, so that a glyph of several bytes
        // fills one cell: 0xE2 starts three bytes, 0xC3 two.
        const std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        put(s.substr(i, len));
        i += len;
      }
    }
  }
  const Look& at(int r, int c) const { return cells_[r * columns_ + c]; }
  int row = 0, column = 0;

 private:
  // A number left out is kept as -1, so the result has at least one element and v[0] can be read:
  // "" gives {-1}, "5;12" gives {5, 12}.
  std::vector<int> params(const std::string& p) {
    std::vector<int> v;
    int n = -1;
    for (char ch : p) {
      if (ch == ';') {
        v.push_back(n);
        n = -1;
      } else if (ch >= '0' && ch <= '9') {
        n = (n < 0 ? 0 : n * 10) + (ch - '0');
      }
    }
    v.push_back(n);
    return v;
  }
  void csi(const std::string& p, char final) {
    if (!p.empty() && p[0] == '?') return;  // cursor visibility
    const std::vector<int> v = params(p);
    // Every sequence handled below cancels the pending wrap, even a colour change. A glyph sent
    // after one overwrites the last column instead of starting the next row, so output that counts
    // on wrapping across an SGR shows up as wrong cells.
    wrap_pending_ = false;
    switch (final) {
      case 'H':
        row = v[0] < 1 ? 0 : v[0] - 1;
        column = v.size() < 2 || v[1] < 1 ? 0 : v[1] - 1;
        break;
      case 'G':
        column = v[0] < 1 ? 0 : v[0] - 1;
        break;
      case 'C':
        column = std::min(columns_ - 1, column + (v[0] < 1 ? 1 : v[0]));
        break;
      case 'J':
        // With back-colour erase the blanks take the pen's background, so the colours have to be
        // set before the clear. The cursor stays put: the home in the clear string is a separate
        // sequence.
        for (Look& l : cells_) l = Look{" ", -1, bce_ ? pen_.bg : -1};
        break;
      case 'm':
        // A bare "\x1b[m" arrives as -1 and counts as 0, the reset.
        for (int n : v) sgr(n < 0 ? 0 : n);
        break;
      default:
        ADD_FAILURE() << "unexpected CSI " << final;
    }
  }
  void sgr(int n) {
    if (n == 0) pen_ = Look{};
    if (n == 1) pen_.bold = true;
    if (n == 4) pen_.underline = true;
    if (n == 7) pen_.reverse = true;
    if (n >= 30 && n <= 37) pen_.fg = n - 30;
    // Bright codes continue after the plain ones: 92 gives colour 10.
    if (n >= 90 && n <= 97) pen_.fg = n - 90 + 8;
    if (n >= 40 && n <= 47) pen_.bg = n - 40;
  }
  void put(const std::string& glyph) {
    // The wrap held back by the last column happens only now, when another glyph really follows.
    if (wrap_pending_) newline();
    Look l = pen_;
    l.glyph = glyph;
    cells_[row * columns_ + column] = l;
    if (column + 1 < columns_) {
      ++column;
    } else if (xenl_) {
      // The cursor stays on the last column, and that is the position the test sees until
      // something else is sent.
      wrap_pending_ = true;
    } else {
      newline();
    }
  }
  void newline() {
    wrap_pending_ = false;
    column = 0;
    if (++row == rows_) {  // scroll up
      cells_.erase(cells_.begin(), cells_.begin() + columns_);
      // The erased top row is made up for by a row of default cells at the bottom.
      cells_.resize(rows_ * columns_);
      row = rows_ - 1;
    }
  }

  int rows_, columns_;
  bool bce_, xenl_;
  std::vector<Look> cells_;
  Look pen_;
  bool wrap_pending_ = false;
};

// Whether the terminal's cell shows the console's: a blank's foreground and boldness do not show.
::testing::AssertionResult shows(const Look& got, Cell want, ColourDepth depth) {
  const CellStyle s = style_for(want.attr, depth);
  const int fg = depth == ColourDepth::none ? -1 : s.fg;
  const int bg = depth == ColourDepth::none ? -1 : s.bg;
  const std::string glyph = cp437_utf8(want.ch);
  // Background, reverse and underline are visible on a blank too, so they are compared for every
  // glyph.
  bool same = got.glyph == glyph && got.bg == bg && got.reverse == s.reverse &&
              got.underline == s.underline;
  if (glyph != " ") same = same && got.fg == fg && got.bold == s.bold;
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "shows '" << got.glyph << "' " << got.fg << "/" << got.bg << " b" << got.bold << " r"
         << got.reverse << " u" << got.underline << " for '" << glyph << "' attr "
         << static_cast<int>(want.attr);
}

TEST(ScreenWriter, WhateverTheFramesTheTerminalShowsTheConsole) {
  const struct {
    ColourDepth depth;
    bool bce, xenl;
  } terminals[] = {{ColourDepth::sixteen, true, true},
                   {ColourDepth::sixteen, false, true},
                   {ColourDepth::eight, true, false},
                   {ColourDepth::none, false, true}};
  // The screen's own attributes, and a few others (black on black, blink, dark grey).
  const std::uint8_t attrs[] = {0x07, 0x30, 0x0A, 0x0C, 0x0E, 0x03,
                                0x02, 0x4E, 0x1F, 0x00, 0xB0, 0x08};
  const std::uint8_t chars[] = {' ', 'A', '0', 0x00, 0xCD, 0xFA, 0xFF, 0x1B, 0xDB};
  constexpr int rows = 6, columns = 12;
  for (const auto& t : terminals) {
    SCOPED_TRACE(static_cast<int>(t.depth) * 100 + t.bce * 10 + t.xenl);
    ScreenWriter w(ansi(t.depth, t.bce, t.xenl));
    AnsiTerminal term(rows, columns, t.bce, t.xenl);
    // The fixed seed, set anew for each terminal, gives all of them the same frames and makes a
    // failure repeatable.
    std::mt19937 rng(7);
    std::vector<Cell> cells(rows * columns);
    for (int frame = 0; frame < 300; ++frame) {
      // Mostly a few cells, sometimes a whole row or everything, sometimes a lost screen.
      const int kind = static_cast<int>(rng() % 10);
      // Seven frames in ten change 1 to 4 cells, two change 12 and one all 72.
      const int changes = kind < 7   ? 1 + static_cast<int>(rng() % 4)
                          : kind < 9 ? columns
                                     : rows * columns;
      const int first = static_cast<int>(rng() % (rows * columns));
      for (int k = 0; k < changes; ++k) {
        // The run may start anywhere and goes on across row ends and from the last cell to the
        // first: with first = 70, k = 3 changes cell 1.
        Cell& c = cells[(first + k) % (rows * columns)];
        c.ch = chars[rng() % std::size(chars)];
        c.attr = attrs[rng() % std::size(attrs)];
      }
      // The model keeps its contents here, so the repaint must come out right over whatever is
      // already shown.
      if (rng() % 25 == 0) w.invalidate();
      const int cr = static_cast<int>(rng() % rows), cc = static_cast<int>(rng() % columns);
      std::string out;
      w.frame(cells, rows, columns, cr, cc, true, out);
      term.play(out);
      ASSERT_FALSE(HasFatalFailure());
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
          // A write there would still be noticed: it scrolls the model, and the other rows no
          // longer match.
          if (!t.xenl && r == rows - 1 && c == columns - 1) continue;  // never written there
          ASSERT_TRUE(shows(term.at(r, c), cells[r * columns + c], t.depth))
              << "frame " << frame << " row " << r << " column " << c;
        }
      ASSERT_EQ(term.row, cr) << "frame " << frame;
      ASSERT_EQ(term.column, cc) << "frame " << frame;
    }
  }
}

// The steps of a session on a 25x80 screen, each with the exact bytes it must cost.
TEST(ScreenWriter, EachEditCostsOnlyItsCellsStyleChangesAndTheCursor) {
  // The writer and the cells carry over from step to step, so the order of the steps matters: each
  // one's bytes depend on the cursor and style left by the one before.
  ScreenWriter w(ansi(ColourDepth::sixteen, true, true));
  std::vector<Cell> cells(25 * 80);
  auto put = [&](int row, int column, const std::string& text, std::uint8_t attr) {
    for (std::size_t i = 0; i < text.size(); ++i)
      cells[row * 80 + column + static_cast<int>(i)] =
          Cell{static_cast<std::uint8_t>(text[i]), attr};
  };
  // The 15 characters fill columns 59 to 73, which is why a later step changes the last digit at
  // column 73.
  put(0, 59, "Offset:00000000", 0x0A);
  std::string first;
  w.frame(cells, 25, 80, 4, 8, true, first);
  // The blanks come from the clear in the page's colours; only the field is sent.
  EXPECT_EQ(first,
            "\x1b[m\x0f\x1b[37;40m\x1b[H\x1b[J\x1b[60G\x1b[92mOffset:00000000\x1b[5;9H\x1b[?25h");

  // An empty text changes no cell, leaving only the cursor to move. The attribute's high half is
  // the background, and its red and blue bits are swapped against the ANSI order: 0x4E has
  // background 4, sent as 41, and foreground 14, sent as 93. Two blanks cost two bytes where
  // "\x1b[2C" would cost four.
  const struct {
    const char* what;
    int row, column;
    const char* text;
    std::uint8_t attr;
    int cursor_row, cursor_column;
    const char* bytes;
  } steps[] = {
      {"nothing changed", 0, 0, "", 0x07, 4, 8, ""},
      {"the cursor moves by one", 0, 0, "", 0x07, 4, 9, "\x1b[1C"},
      {"the Offset field's last digit, in the style already set", 0, 73, "1", 0x0A, 4, 11,
       "\x1b[1;74H1\x1b[5;12H"},
      {"a row offset in black on cyan: one SGR for both colours", 4, 5, "100", 0x30, 4, 8,
       "\x1b[6G\x1b[30;46m100"},
      {"a row of cells in black on cyan", 4, 8, "AB  CD", 0x30, 4, 8, "AB  CD\x1b[9G"},
      {"unchanged blanks in the current style are rewritten rather than jumped", 4, 8, "ab  cd",
       0x30, 4, 8, "ab  cd\x1b[9G"},
      {"a bright colour on red", 6, 0, "Z", 0x4E, 4, 8, "\x1b[7;1H\x1b[93;41mZ\x1b[5;9H"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    put(s.row, s.column, s.text, s.attr);
    std::string out;
    w.frame(cells, 25, 80, s.cursor_row, s.cursor_column, true, out);
    EXPECT_EQ(out, s.bytes);
  }
}

// The strings used here can switch attributes off only all together, through sgr0. With the cursor
// hidden, the second frame ends after the `p` at column 2: no bytes are spent on moving back to
// column 0.
TEST(ScreenWriter, AttributesSwitchedOffResetOnceAndAHiddenCursorStaysHidden) {
  ScreenWriter w(ansi(ColourDepth::none, false, true));
  std::vector<Cell> cells(2 * 10);
  std::string out;
  w.frame(cells, 2, 10, 0, 0, false, out);
  EXPECT_EQ(out, "\x1b[m\x0f\x1b[H\x1b[J\x1b[?25l");
  cells[0] = Cell{'R', 0x4E};  // bold, reverse and underline without colour
  cells[1] = Cell{'p', 0x07};  // plain: both off with one reset
  out.clear();
  w.frame(cells, 2, 10, 0, 0, false, out);
  EXPECT_EQ(out, "\x1b[1;7;4mR\x1b[m\x0fp");
}

}  // namespace
}  // namespace pemzo::terminal
