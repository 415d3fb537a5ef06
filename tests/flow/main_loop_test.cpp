// The main loop through its real passes: the first screen, the field redraw rules, the
// hardware cursor, and which key reaches which handler.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/keys.h"
#include "screen/glyphs.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

TEST(FirstScreen, FieldsAfterTheFirstPass) {
  TempFile f(counting_bytes(1024), "DATA.BIN");
  Session s;
  Screens seen(s);
  s.keys({esc});
  ASSERT_EQ(s.run({f.path()}), 0);
  ASSERT_EQ(seen.at_key.size(), 1u);
  const Console& c = seen.at_key[0];
  // The path is longer than the name field: its last 26 characters behind "...".
  EXPECT_EQ(row_text(c, 1, 1, 29), "..." + f.path().substr(f.path().size() - 26));
  const std::string size = size_field_text(1024), offset = offset_field_text(0);
  const int size_end = 30 + static_cast<int>(size.size());
  const int offset_end = 59 + static_cast<int>(offset.size());
  EXPECT_EQ(size_field(c), size);
  EXPECT_EQ(row_attrs(c, 1, 31, size_end), std::string(size.size(), 'r'));
  EXPECT_EQ(offset_field(c), offset);
  EXPECT_EQ(row_attrs(c, 1, 60, offset_end), std::string(offset.size(), 'g'));
  EXPECT_EQ(row_text(c, 2, 55, 74), page_label + "0000 " + changes_label + "00");
  EXPECT_EQ(trimmed_row(c, 3), "Pemzo 2.45 Apr  1 1997");
  EXPECT_EQ(row_text(c, 5, 1, 8), "00000000");
  EXPECT_EQ(row_text(c, 20, 1, 8), "000000F0");
  EXPECT_EQ(trimmed_row(c, 21).substr(0, 8), "Help: F1");
  // The hardware cursor on the high digit of offset 0: column 9, row 5.
  EXPECT_EQ(c.cursor_column(), 8);
  EXPECT_EQ(c.cursor_row(), 4);
}

// A UTF-8 file name shows as its characters in a UTF-8 locale (the cells paint as their
// glyphs), and as '?' for each byte outside ASCII in another; the report keeps the name as given.
TEST(FirstScreen, NameInTheUsersCharacters) {
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8);
    TempFile f("x", "caf\u00E9.bin");
    Session s;
    s.host.utf8 = utf8;
    Screens seen(s);
    s.keys({from_char('7'), from_char('9'), esc, from_char('Y')});
    ASSERT_EQ(s.run({f.path()}), 0);
    const Console& c = seen.at_key[0];
    std::string name;  // the last eight cells of the name field as the terminal paints them
    for (int col = 22; col <= 29; ++col) name += cp437_utf8(c.cell(col, 1).ch);
    EXPECT_EQ(name, utf8 ? "caf\u00E9.bin" : "af??.bin");
    EXPECT_EQ(row_text(c, 1, 30, 30), " ");
    // The report shows the name as is where the locale reads it, and quoted where it does not.
    const std::string dir = f.path().substr(0, f.path().size() - 9);
    const std::string shown = utf8 ? f.path() : "'" + dir + "caf'$'\\303\\251''.bin'";
    EXPECT_EQ(s.host.out, written_report_head(1, shown) + change_line(0, 0x78, 0x79));
  }
}

// The Offset field is drawn on every pass while the cursor is on offset 0, elsewhere only when
// the offset changes. A scribble over the field shows whether the next pass drew it again.
TEST(OffsetField, RedrawRule) {
  struct Case {
    std::vector<keystroke> keys_before;
    bool redrawn;
  } cases[] = {{{}, true}, {{right, right}, false}};
  for (const Case& c : cases) {
    TempFile f(counting_bytes(300));
    Session s;
    const int scribble_at = static_cast<int>(c.keys_before.size());
    Console seen;
    s.host.ui.before_key = [&](int n) {
      if (n == scribble_at) s.editor.console.set_cell(67, 1, Cell{'X', 0x0A});
      if (n == scribble_at + 1) seen = s.host.ui.screen;
    };
    for (keystroke k : c.keys_before) s.keys({k});
    s.keys({enter, esc});
    ASSERT_EQ(s.run({f.path()}), 0);
    EXPECT_EQ(seen.cell(67, 1).ch == 'X', !c.redrawn) << scribble_at;
  }
}

TEST(PlaceCursor, CellsOfPageOffset0x23) {
  TempFile f(counting_bytes(0x200));
  Session s;
  Screens seen(s);
  s.keys({page_down, down, down, right, right, right, right, right, right, right, f4, esc});
  ASSERT_EQ(s.run({f.path()}), 0);
  ASSERT_EQ(seen.at_key.size(), 12u);
  // Low digit of 0x123 in the hex area: column 19, row 7 (1-based).
  EXPECT_EQ(seen.at_key[10].cursor_column() + 1, 19);
  EXPECT_EQ(seen.at_key[10].cursor_row() + 1, 7);
  // Its character: column 62, row 7.
  EXPECT_EQ(seen.at_key[11].cursor_column() + 1, 62);
  EXPECT_EQ(seen.at_key[11].cursor_row() + 1, 7);
}

TEST(Dispatch, TypedCharactersWhoseCodesAreCommandsAreEnteredAsBytes) {
  // Every character whose code is a code of the key table, in two runs (the journal holds 19).
  for (const std::string typed : {";<=>?@CDGHIKMOPQ", "XYuvw"}) {
    TempFile f(std::string(32, '.'));
    Session s;
    s.keys({f4}).type(typed).keys({esc, from_char('Y')});
    ASSERT_EQ(s.run({f.path()}), 0);
    EXPECT_EQ(f.contents(), typed + std::string(32 - typed.size(), '.'));
  }
}

TEST(Dispatch, F7AndF8TypeAAndB) {
  TempFile f(std::string(8, '\0'));
  Session s;
  s.keys({f7, f8, f4, f7, f8, esc, from_char('y')});
  ASSERT_EQ(s.run({f.path()}), 0);
  EXPECT_EQ(f.contents(), std::string("\xAB"
                                      "AB",
                                      3) +
                              std::string(5, '\0'));
}

// What one key enters on byte 0 of "..": in the character area, or on the high digit in the
// hex area; -1 for nothing (no change was written, also none of the byte's own value).
int entered_by(keystroke key, bool characters) {
  TempFile f("..");
  Session s;
  if (characters) s.keys({f4});
  s.keys({key, esc, from_char('Y')});
  s.run({f.path()});
  if (s.host.out.find("changed from") == std::string::npos) return -1;
  return static_cast<unsigned char>(f.contents()[0]);
}

// A key without a row and without a character of its own enters the character of its scan
// code: a printable one in the character area, a hex digit also in the hex area.
struct EntryCase {
  const char* name;
  keystroke key;
  int in_characters;  // the byte it enters there, -1 for nothing
  int in_hex;         // the digit's value it enters on a high digit, -1 for nothing
};

void PrintTo(const EntryCase& c, std::ostream* os) {
  *os << c.name;
}

class KeyWithoutARow : public ::testing::TestWithParam<EntryCase> {};

TEST_P(KeyWithoutARow, EntersTheCharacterOfItsCode) {
  const EntryCase& c = GetParam();
  EXPECT_EQ(entered_by(c.key, true), c.in_characters) << "character area";
  EXPECT_EQ(entered_by(c.key, false), c.in_hex < 0 ? -1 : c.in_hex << 4 | 0x0E) << "hex area";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyWithoutARow,
    ::testing::Values(EntryCase{"F7", f7, 'A', 0xA}, EntryCase{"F8", f8, 'B', 0xB},
                      EntryCase{"Ins", insert, 'R', -1}, EntryCase{"Del", del, 'S', -1},
                      EntryCase{"CtrlLeft", ctrl_left, 's', -1},
                      EntryCase{"CtrlRight", ctrl_right, 't', -1},
                      EntryCase{"CtrlF1", ctrl_f1, '^', -1}, EntryCase{"CtrlF4", 0x6100, 'a', 0xA},
                      EntryCase{"CtrlF9", 0x6600, 'f', 0xF}, EntryCase{"CtrlF10", 0x6700, 'g', -1},
                      EntryCase{"ShiftF1", shift_f1, 'T', -1},
                      EntryCase{"ShiftF3", 0x5600, 'V', -1},
                      EntryCase{"ShiftF10", shift_f10, ']', -1},
                      EntryCase{"AltF1", alt_f1, 'h', -1}, EntryCase{"AltD", alt('d'), ' ', -1},
                      EntryCase{"AltB", alt('b'), '0', 0x0}, EntryCase{"AltM", alt('m'), '2', 0x2},
                      EntryCase{"Alt1", alt('1'), 'x', -1}, EntryCase{"Alt7", alt('7'), '~', -1},
                      EntryCase{"Alt8", alt('8'), -1, -1}, EntryCase{"AltEquals", alt('='), -1, -1},
                      EntryCase{"Ctrl2", 0x0300, -1, -1}, EntryCase{"CtrlUp", 0x8DE0, -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Every row of the manual's table of keys that enter characters enters what the row says, in
// both areas.
TEST(Dispatch, TheManualsTableOfKeysThatEnterCharacters) {
  const std::string source = __FILE__;
  const std::string manual = read_whole_file(
      source.substr(0, source.size() - std::string("tests/flow/main_loop_test.cpp").size()) +
      "docs/pemzo.1");
  const std::size_t section = manual.find(".SS Keys that enter characters");
  ASSERT_NE(section, std::string::npos);
  const std::size_t from = manual.find(".EX\n", section) + 4;
  const std::size_t to = manual.find(".EE\n", from);
  std::istringstream table(manual.substr(from, to - from));
  std::string line;
  std::getline(table, line);
  ASSERT_EQ(line.substr(0, 28), "Key         Word    Characte");
  int rows = 0;
  while (std::getline(table, line)) {
    SCOPED_TRACE(line);
    ++rows;
    const auto key = static_cast<keystroke>(std::stoi(line.substr(12, 6), nullptr, 16));
    const auto column = [&line](std::size_t at, std::size_t n) {
      if (line.size() <= at) return std::string();
      std::string cell = line.substr(at, n);
      return cell.substr(0, cell.find_last_not_of(' ') + 1);
    };
    std::string character = column(20, 16);
    if (character == "space") character = " ";
    if (character == "\\e") character = "\\";
    ASSERT_EQ(character.size(), 1u);
    EXPECT_EQ(entered_by(key, true), static_cast<unsigned char>(character[0]));
    const std::string digit = column(36, 1);
    EXPECT_EQ(entered_by(key, false),
              digit.empty() ? -1 : std::stoi(digit, nullptr, 16) << 4 | 0x0E);
  }
  EXPECT_GT(rows, 40);
}

// Alt+1 and Alt+7 enter x and ~ one after the other in the character area, nothing in the hex
// area.
TEST(Dispatch, AltOneAndAltSevenEnterXAndTilde) {
  TempFile f("  ");
  Session s;
  s.keys({alt('1'), alt('7'), f4, alt('1'), alt('7'), esc, from_char('Y')});
  ASSERT_EQ(s.run({f.path()}), 0);
  EXPECT_EQ(f.contents(), "x~");
  EXPECT_EQ(s.host.out, written_report_head(2, f.path()) + change_line(0, 0x20, 0x78) +
                            change_line(0x1, 0x20, 0x7E));
}

TEST(Dispatch, KeysWithoutARowThatAreNeitherPrintableNorHexDoNothing) {
  for (keystroke k : {enter, backspace, tab, shift_tab, ctrl_break}) {
    TempFile f("abcdef");
    Session s;
    s.keys({k, f4, k, esc});
    ASSERT_EQ(s.run({f.path()}), 0) << std::hex << k;
    EXPECT_EQ(s.editor.doc.change_count(), 0) << std::hex << k;
    EXPECT_EQ(s.editor.st.cursor.offset, 0) << std::hex << k;
    EXPECT_EQ(s.host.out, not_changed_report(f.path()));
  }
}

TEST(Dispatch, EscCtrlBracketAltBracketAndF10AllExit) {
  for (keystroke k : {esc, keystroke{0x1A1B}, alt_close_bracket, f10}) {
    TempFile f("abc");
    Session s;
    s.keys({k});
    EXPECT_EQ(s.run({f.path()}), 0) << std::hex << k;
    EXPECT_EQ(s.host.out, not_changed_report(f.path()));
    EXPECT_EQ(s.host.ui.keys_taken, 1);
  }
}

TEST(HelpWindow, F1OpensItAnyKeyClosesItAndNothingIsLeftPending) {
  for (keystroke closer : {f1, right, f10, from_char('7')}) {
    TempFile f(counting_bytes(600));
    Session s;
    Screens seen(s);
    s.keys({f1, closer, esc});
    ASSERT_EQ(s.run({f.path()}), 0);
    ASSERT_EQ(seen.at_key.size(), 3u);
    // Open: the frame's top-left corner on row 3, the shadow's last cell on row 20.
    EXPECT_EQ(seen.at_key[1].cell(1, 3).ch, 0xC9);
    EXPECT_EQ(seen.at_key[1].cell(80, 20).attr, 0x1F);
    // Closed: every cell and the cursor as before.
    for (int row = 1; row <= 25; ++row)
      EXPECT_EQ(row_text(seen.at_key[2], row), row_text(seen.at_key[0], row)) << row;
    for (int row = 1; row <= 25; ++row)
      EXPECT_EQ(row_attrs(seen.at_key[2], row), row_attrs(seen.at_key[0], row)) << row;
    EXPECT_EQ(seen.at_key[2].cursor_column(), seen.at_key[0].cursor_column());
    EXPECT_EQ(seen.at_key[2].cursor_row(), seen.at_key[0].cursor_row());
    EXPECT_EQ(s.editor.st.cursor.offset, 0);
    EXPECT_EQ(s.editor.doc.change_count(), 0);
    EXPECT_EQ(s.editor.windows.depth, 1);
  }
}

TEST(EndOfInput, TheRunEndsWithoutWritingAnything) {
  TempFile f("abcdef");
  Session s;
  s.keys({from_char('4'), from_char('1')});  // a change, then the terminal goes away
  EXPECT_EQ(s.run({f.path()}), 129);
  EXPECT_EQ(f.contents(), "abcdef");
  EXPECT_EQ(s.host.out, "");
  EXPECT_EQ(s.host.screens_closed, 1);
}

TEST(EndOfInput, AStopSignalGivesItsStatus) {
  TempFile f("abcdef");
  Session s;
  s.host.stop_sig = 15;
  s.keys({from_char('4'), from_char('1')});  // then SIGTERM: the keyboard reports the end
  EXPECT_EQ(s.run({f.path()}), 143);
  EXPECT_EQ(f.contents(), "abcdef");
}

}  // namespace
}  // namespace pemzo::test
