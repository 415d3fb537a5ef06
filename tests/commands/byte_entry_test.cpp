// Typing bytes, undo and the extended-character switch through the real main loop, checked
// through the saved file, the journal, the cursor and the screen the user saw.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/keys.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

const keystroke Y = from_char('Y'), N = from_char('N');

Keys chars(const std::string& text) {
  Keys ks;
  for (unsigned char c : text) ks.push_back(from_char(c));
  return ks;
}

// Plays `ks` on `s`; `last` receives the screen as presented when the final key was read.
void play(Session& s, const TempFile& f, const Keys& ks, Console* last = nullptr) {
  if (last != nullptr) s.host.ui.before_key = [&s, last](int) { *last = s.host.ui.screen; };
  for (keystroke k : ks) s.keys({k});
  s.run({f.path()});
}

struct EntryCase {
  const char* name;
  std::string file;
  Keys keys;  // then Esc and Y
  std::string saved;
  file_offset cursor;
  int low_nibble;
  int ascii_column;
  int changes;
};

void PrintTo(const EntryCase& c, std::ostream* os) {
  *os << c.name;
}

class Entry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(Entry, SavedBytesAndCursor) {
  const EntryCase& c = GetParam();
  TempFile f(c.file);
  Session s;
  play(s, f, c.keys + Keys{esc, Y});
  EXPECT_EQ(f.contents(), c.saved);
  EXPECT_EQ(s.editor.st.cursor.offset, c.cursor);
  EXPECT_EQ(s.editor.st.cursor.low_nibble(), c.low_nibble);
  EXPECT_EQ(s.ascii_column(), c.ascii_column);
  EXPECT_EQ(s.editor.doc.change_count(), c.changes);
}

const std::string dots(32, '.');

const EntryCase entry_cases[] = {
    {"two_digits", "1ABC", chars("42"), "BABC", 1, 0, 0, 1},
    {"low_digit_keeps_changed_high", "1ABC", chars("72") + Keys{left} + chars("5"), "uABC", 1, 0, 0,
     1},
    {"hex_after_char_uses_journal", "1ABC", Keys{f4, from_char('x'), f4, left} + chars("9"), "yABC",
     1, 0, 0, 1},
    {"lower_case_hex", std::string(4, '\0'), chars("abcD"), std::string("\xAB\xCD\0\0", 4), 2, 0, 0,
     2},
    {"not_hex_ignored", "1ABC", chars("Gg z.!-"), "1ABC", 0, 0, 0, 0},
    {"row_end_continues_as_chars", dots, Keys{end} + chars("12xy"),
     "xy" + std::string(13, '.') + "\x12" + std::string(16, '.'), 2, 0, 60, 3},
    {"chars_stop_at_row_end", dots, Keys{f4, end} + chars("pqr"),
     std::string(15, '.') + "r" + std::string(16, '.'), 15, 0, 73, 1},
    {"chars_stop_at_last_byte", std::string(20, '.'), Keys{f4, down, end} + chars("pq"),
     std::string(19, '.') + "q", 19, 0, 61, 1},
    {"space_and_tilde_are_chars", "1ABC", Keys{f4} + chars(" ~"), " ~BC", 2, 0, 60, 2},
    // Codes below 0x31 go through the key table, which has no row for them.
    {"punctuation_and_zero_are_chars", "1ABC", Keys{f4} + chars("!/0"), "!/0C", 3, 0, 61, 3},
    {"chars_below_20_and_from_7f_ignored",
     "1ABC",
     {f4, enter, tab, backspace, from_char(1), keystroke{0x0E7F}, keystroke{0x9700}, ctrl_break},
     "1ABC",
     0,
     0,
     58,
     0},
    {"f2_drops_the_change", "1ABC", chars("42") + Keys{left, f2}, "1ABC", 0, 0, 0, 0},
    {"f2_on_unchanged_byte", "1ABC", chars("42") + Keys{f2}, "BABC", 1, 0, 0, 1},
    {"f2_in_chars_keeps_change", "1ABC", Keys{f4, from_char('x'), left, f2}, "xABC", 0, 0, 58, 1},
    {"retyped_after_undo", "1ABC", chars("42") + Keys{left, f2} + chars("6"), "aABC", 0, 1, 0, 1},
    {"empty_file_takes_nothing", "", Keys{from_char('4'), f4, from_char('x')}, "", 0, 0, 58, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, Entry, ::testing::ValuesIn(entry_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The echo: the typed digit or character at the cursor in its own colours, and the byte's new
// value in the other area in that area's typed colours; the old byte comes from the file.
TEST(EntryScreen, EchoAndReport) {
  TempFile f("1ABCDEFGHIJKLMNOP");
  Session s;
  Console at_high, at_hex, at_char;
  s.host.ui.before_key = [&](int n) {
    if (n == 1) at_high = s.host.ui.screen;  // after 4
    if (n == 2) at_hex = s.host.ui.screen;   // after 4 and 2
    if (n == 4) at_char = s.host.ui.screen;  // after F4 and z
  };
  play(s, f, chars("42") + Keys{f4, from_char('z'), esc, Y});
  EXPECT_EQ(row_text(at_high, 5, 9, 10), "41");  // 31h with its high digit 4: 'A'
  EXPECT_EQ(row_attrs(at_high, 5, 9, 10), "H.");
  EXPECT_EQ(row_text(at_high, 5, 59, 60), "AA");
  EXPECT_EQ(row_attrs(at_high, 5, 59, 60), "c.");
  EXPECT_EQ(row_text(at_hex, 5, 9, 13), "42 41");
  EXPECT_EQ(row_attrs(at_hex, 5, 9, 13), "HH...");
  EXPECT_EQ(row_text(at_hex, 5, 59, 60), "BA");
  EXPECT_EQ(row_attrs(at_hex, 5, 59, 60), "c.");
  EXPECT_EQ(row_text(at_hex, 2, 65, 74), changes_label + "01");
  EXPECT_EQ(at_hex.cursor_column() + 1, 12);  // the next byte's high digit
  EXPECT_EQ(row_text(at_char, 5, 60, 60), "z");
  EXPECT_EQ(row_attrs(at_char, 5, 60, 60), "c");
  EXPECT_EQ(row_text(at_char, 5, 12, 14), "7A ");
  EXPECT_EQ(row_attrs(at_char, 5, 12, 14), "HH.");
  EXPECT_EQ(row_text(at_char, 2, 65, 74), changes_label + "02");
  EXPECT_EQ(at_char.cursor_column() + 1, 61);
  EXPECT_EQ(s.host.out, written_report_head(2, f.path()) + change_line(0, 0x31, 0x42) +
                            change_line(0x1, 0x41, 0x7A));
}

// A byte that already has a live change takes no new place in the journal: with the journal
// full its change is still replaced, so a byte's second digit is never refused (no half-typed
// value) and the character area's last cell of a row keeps taking characters.
TEST(EntryScreen, AFullJournalStillTakesChangedBytes) {
  const std::string zeros(32, '\0'), dots(32, '.');
  // 16 bytes on the first row (the cursor then stands in the character area), 3 on the next.
  Keys nineteen;
  for (int k = 0; k < 19; ++k)
    nineteen = nineteen + (k == 16 ? Keys{down, f4} : Keys{}) + chars("5a");
  const struct Case {
    const char* name;
    std::vector<std::string> options;
    std::string file;
    Keys keys;  // then Esc and Y
    std::string saved;
    int changes;
    int beeps;
    std::string message;  // when the last key has been read
  } cases[] = {
      {"--changes=2: both bytes take both digits",
       {"--changes=2"},
       zeros,
       chars("5a5a"),
       "\x5A\x5A" + zeros.substr(2),
       2,
       0,
       ""},
      {"the 19th byte takes both digits, a 20th change is refused",
       {},
       zeros,
       nineteen + chars("5"),
       std::string(19, '\x5A') + zeros.substr(19),
       19,
       1,
       journal_full_notice()},
      {"a character on a changed byte",
       {},
       dots,
       Keys{f4} + chars("abcdefghijklmnopq") + Keys{down, home} + chars("rst") +
           Keys{left, left, left} + chars("Q"),
       "abcdefghijklmnoqQst" + dots.substr(19),
       19,
       0,
       ""},
      {"the character area at a row's end",
       {"--changes=16"},
       dots,
       Keys{f4} + chars("abcdefghijklmnopqr"),
       "abcdefghijklmnor" + dots.substr(16),
       16,
       0,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFile f(c.file);
    Session s;
    Screens screens(s);
    for (keystroke k : c.keys + Keys{esc, Y}) s.keys({k});
    std::vector<std::string> args = c.options;
    args.push_back(f.path());
    s.run(args);
    EXPECT_EQ(f.contents(), c.saved);
    EXPECT_EQ(s.editor.doc.change_count(), c.changes);
    EXPECT_EQ(s.host.ui.beeps, c.beeps);
    ASSERT_GT(screens.at_key.size(), c.keys.size());
    EXPECT_EQ(message_line(screens.at_key[c.keys.size()]), c.message);
  }
}

// The character echoed for a typed hex value follows the glyph rule: a control code shows as
// 0xFA, or with F9 as its own glyph in its own cell (it does not act on the console).
TEST(EntryScreen, TypedDigitsEchoTheGlyphRule) {
  for (const bool extended : {false, true}) {
    SCOPED_TRACE(extended);
    TempFile f("ABCD");
    Session s;
    Console last;
    play(s, f, (extended ? Keys{f9} : Keys{}) + chars("0D") + Keys{esc, N}, &last);
    EXPECT_EQ(row_text(last, 5, 9, 14), "0D 42 ");
    EXPECT_EQ(row_text(last, 5, 58, 62), extended ? " \x0D"
                                                    "BCD"
                                                  : " \xFA"
                                                    "BCD");
    EXPECT_EQ(row_attrs(last, 5, 58, 62), ".c...");
    EXPECT_EQ(row_text(last, 6, 1, 80), std::string(80, ' '));
  }
}

// Nineteen changes fill the journal: a key on a byte without a change moves the cursor but is
// neither recorded nor echoed, and rings the bell and says why.
TEST(EntryScreen, FullJournal) {
  const std::string original = std::string(32, '.');
  struct Case {
    Keys extra;
    int cell_column;  // the cell the refused key would have been echoed on, row 6
    char cell_shows;
    int other_column;  // the byte's cells in the other area, row 6
    std::string other_shows;
    file_offset cursor;
    int low_nibble;
  } cases[] = {
      {chars("Z"), 62, '.', 18, "2E", 20, 0},                   // a character on byte 19
      {Keys{f4} + chars("4"), 9 + 3 * 3, '2', 62, ".", 19, 1},  // a hex digit on byte 19 (2Eh)
  };
  for (const Case& c : cases) {
    TempFile f(original);
    Session s;
    Console last;
    // 16 characters on the first row (the last one twice), then bytes 16, 17 and 18.
    const Keys fill = Keys{f4} + chars("abcdefghijklmnopq") + Keys{down, home} + chars("rst");
    play(s, f, fill + c.extra + Keys{esc, Y}, &last);
    // The screen when Esc was read: nothing of the refused key shows.
    EXPECT_EQ(row_text(last, 6, 59, 62), "rst.");
    EXPECT_EQ(last.cell(c.cell_column, 6).ch, c.cell_shows);
    EXPECT_EQ(row_text(last, 6, c.other_column,
                       c.other_column + static_cast<int>(c.other_shows.size()) - 1),
              c.other_shows);
    EXPECT_EQ(row_text(last, 2, 65, 74), changes_label + "19");
    EXPECT_EQ(s.host.ui.beeps, 1);
    EXPECT_EQ(s.editor.st.cursor.offset, c.cursor);
    EXPECT_EQ(s.editor.st.cursor.low_nibble(), c.low_nibble);
    EXPECT_EQ(f.contents(), "abcdefghijklmnoqrst" + std::string(13, '.'));

    // When the refused key has been read, the message line says why.
    TempFile g(original);
    Session t;
    Screens screens(t);
    for (keystroke k : fill + c.extra) t.keys({k});
    t.keys({esc, N});
    t.run({g.path()});
    ASSERT_EQ(screens.at_key.size(), fill.size() + c.extra.size() + 2);
    EXPECT_EQ(message_line(screens.at_key[fill.size() + c.extra.size()]), journal_full_notice());
  }
}

// F2: in the character area only a notice; in the hex area the page is drawn again from
// page_buffer, the undone byte with its file value in both areas and without highlight.
TEST(EntryScreen, Undo) {
  TempFile f("1ABCDEFGHIJKLMNOP");
  Session s;
  Console in_chars, undone;
  s.host.ui.before_key = [&](int n) {
    if (n == 5) in_chars = s.host.ui.screen;  // after 4 2, F4, x, F2
    if (n == 8) undone = s.host.ui.screen;    // after F4, Left, F2 on byte 1
  };
  play(s, f, chars("42") + Keys{f4, from_char('x'), f2, f4, left, f2, esc, Y});
  EXPECT_EQ(row_text(in_chars, 2, 1, 26), undo_in_ascii_notice);
  EXPECT_EQ(row_attrs(in_chars, 2, 1, 26), std::string(26, 'p'));
  EXPECT_EQ(row_text(in_chars, 2, 65, 74), changes_label + "02");
  EXPECT_EQ(row_text(undone, 5, 9, 14), "42 41 ");
  EXPECT_EQ(row_attrs(undone, 5, 9, 14), "HH....");
  EXPECT_EQ(row_text(undone, 5, 59, 60), "BA");
  EXPECT_EQ(row_text(undone, 2, 65, 74), changes_label + "01");
  EXPECT_EQ(undone.cursor_column() + 1, 12);
  EXPECT_EQ(s.editor.st.cursor.low_nibble(), 0);
  EXPECT_EQ(f.contents(), "BABCDEFGHIJKLMNOP");
}

// F9 twice: the character area switches and switches back, the page's changes stay highlighted
// and show their new values in both areas.
TEST(EntryScreen, ExtendedCharactersTwice) {
  TempFile f(std::string("1\x80\x0D", 3));
  Session s;
  Console once, twice;
  s.host.ui.before_key = [&](int n) {
    if (n == 3) once = s.host.ui.screen;
    if (n == 4) twice = s.host.ui.screen;
  };
  play(s, f, chars("42") + Keys{f9, f9, esc, N});
  EXPECT_EQ(row_text(once, 5, 59, 61), "B\x80\x0D");
  EXPECT_EQ(row_text(twice, 5, 59, 61), "B\xFA\xFA");
  for (const Console* c : {&once, &twice}) {
    EXPECT_EQ(row_text(*c, 5, 9, 10), "42");
    EXPECT_EQ(row_attrs(*c, 5, 9, 13), "HH...");
    EXPECT_EQ(c->cursor_column() + 1, 12);
  }
  EXPECT_FALSE(s.editor.st.show_extended);
  EXPECT_EQ(f.contents(), std::string("1\x80\x0D", 3));
}

// A session of hex and character edits and undos over two pages: Y writes exactly the live
// changes and lists them, N writes nothing.
TEST(Saving, WritesExactlyTheLiveChanges) {
  const std::string original = counting_bytes(600);
  const Keys session = chars("AB7") + Keys{left, f2} +       // byte 1 changed, then undone
                       chars("c4") +                         // byte 1 again: C4
                       Keys{page_down, f4} + chars("Hi!") +  // bytes 258 to 260
                       Keys{left, f4, left, f2} +            // byte 259 undone
                       Keys{ctrl_end} + chars("00");         // byte 512 (file value 0x00)
  std::string expected = original;
  expected[0] = '\xAB';
  expected[1] = '\xC4';
  expected[258] = 'H';
  expected[260] = '!';
  expected[512] = '\0';
  const std::vector<std::string> lines = {
      change_text(0, 0x00, 0xAB), change_text(0x1, 0x01, 0xC4), change_text(0x102, 0x02, 0x48),
      change_text(0x104, 0x04, 0x21), change_text(0x200, 0x00, 0x00)};
  {
    TempFile f(original);
    Session s;
    play(s, f, session + Keys{esc, Y});
    EXPECT_EQ(f.contents(), expected);
    std::istringstream report(s.host.out);
    std::string blank, header, line;
    std::getline(report, blank);
    std::getline(report, header);
    EXPECT_EQ(blank, "");
    EXPECT_EQ(header, "5 changes written to " + f.path() + ":");
    std::vector<std::string> listed;
    while (std::getline(report, line)) listed.push_back(line);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, lines);
  }
  {
    TempFile f(original);
    Session s;
    play(s, f, session + Keys{esc, N});
    EXPECT_EQ(f.contents(), original);
    EXPECT_EQ(s.host.out, not_changed_report(f.path()));
  }
}

}  // namespace
}  // namespace pemzo::test
