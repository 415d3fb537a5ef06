// F3, F5, F6 and the repeat keys through the real main loop, with the prompts answered on
// standard input.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "base/keys.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

struct Outcome {
  EditorState st;
  std::string message;     // row 2, columns 1 to 80, right-trimmed
  std::string page_field;  // the Page field's cells
  std::size_t stdin_left = 0;
  int cursor_column = 0;      // the hardware cursor's 0-based column
  std::string message_attrs;  // row 2, columns 1 to 80
  int ascii_column = 0;
  file_offset page_start = -1;
};

Outcome play(const std::string& bytes, const std::string& input, const Keys& ks) {
  TempFile f(bytes);
  const RunResult run = run_and_leave(f.path(), input, ks);
  // The screen as it stood when the closing Esc was read.
  return {run.st,
          message_line(run.last),
          page_field(run.last),
          run.stdin_left,
          run.last.cursor_column(),
          row_attrs(run.last, 2, 1, 80),
          run.ascii_column,
          run.page_start};
}

constexpr int ascii_first = 58;  // the narrow layout's first character column, 0-based

struct SearchCase {
  const char* name;
  std::string file;
  std::string input;  // the answers to the prompts
  Keys keys;
  file_offset cursor;
  int ascii_column;     // -1: the character area at the cursor's column
  std::string message;  // the message line afterwards, "" for blank or the prompt
  int low_nibble = 0;   // the digit the cursor stands on afterwards (kept in the character area)
};

void PrintTo(const SearchCase& c, std::ostream* os) {
  *os << c.name;
}

class Search : public ::testing::TestWithParam<SearchCase> {};

TEST_P(Search, CursorAreaAndMessage) {
  const SearchCase& c = GetParam();
  const Outcome r = play(c.file, c.input, c.keys);
  EXPECT_EQ(r.st.cursor.offset, c.cursor);
  const int area =
      c.ascii_column < 0 ? ascii_first + static_cast<int>(c.cursor % 16) : c.ascii_column;
  EXPECT_EQ(r.ascii_column, area);
  EXPECT_EQ(r.st.cursor.low_nibble(), c.low_nibble);
  // The hardware cursor: the character's cell, or the digit's in the hex area.
  const int column = area != 0 ? area : 8 + 3 * static_cast<int>(c.cursor % 16) + c.low_nibble;
  EXPECT_EQ(r.cursor_column, column);
  if (!c.message.empty()) {
    EXPECT_EQ(r.message, c.message);
    // Notices (not found, a refused hex text) are grey, unlike the green prompts.
    EXPECT_EQ(r.message_attrs.substr(0, c.message.size()), std::string(c.message.size(), '.'));
  }
}

const std::string hex79 = [] {
  std::string s;
  for (int i = 0; i < 39; ++i) s += "A5";
  return s + "C";
}();
const std::string file_with_40 = std::string(300, '.') + std::string(39, '\xA5') + "\xC0" + "..";
// CA FE at 2 and at 6.
const std::string two_cafes = "..\xCA\xFE..\xCA\xFE";

INSTANTIATE_TEST_SUITE_P(
    Cases, Search,
    ::testing::Values(
        SearchCase{"CaseSensitive", "xABCxabc", "abc\n", {f5}, 5, -1, ""},
        SearchCase{"LowerMissesCapitals", "xABCx", "abc\n", {f5}, 0, -1, "abc: not found"},
        SearchCase{"InsideBrokenPartialMatch", "aaab", "616162\n", {f6}, 1, 0, ""},
        SearchCase{"MatchAtCursorThenRepeat", "abcabc", "abc\n", {f5, shift_f5}, 3, -1, ""},
        SearchCase{"OverlappingRepeat", "aaaa", "6161\n", {f6, shift_f6}, 1, 0, ""},
        SearchCase{"OverlappingTextRepeat", "aaaa", "aa\n", {f5, shift_f5}, 1, -1, ""},
        // A repeat leaves the next F5 asking for its pattern.
        SearchCase{"NewSearchAfterRepeat", "abcabcabc", "abc\nbc\n", {f5, shift_f5, f5}, 4, -1, ""},
        SearchCase{"EndsOnLastByte", "....xyz", "xyz\n", {f5}, 4, -1, ""},
        SearchCase{"CutOffByTheEnd", "....xy", "xyz\n", {f5}, 0, -1, "xyz: not found"},
        SearchCase{"SingleDigitIsHighNibble", "\x0f\x0f", "F\n", {f6}, 0, 0, "F0: not found"},
        SearchCase{"SingleDigitFound", "\x0f\xf0", "f\n", {f6}, 1, 0, ""},
        SearchCase{"Hex79PaddedTo80", file_with_40, hex79 + "\n", {f6}, 300, 0, ""},
        SearchCase{"HexAfterCharArea", "..ab", "6162\n", {f4, f6}, 2, 0, ""},
        SearchCase{"TextAfterHexArea", "..ab", "ab\n", {f5}, 2, -1, ""},
        SearchCase{"EmptyPatternDoesNothing", "abc", "\n", {right, right, f5}, 1, 0, ""},
        SearchCase{"RepeatWithoutPattern", "abc", "", {shift_f5, shift_f6}, 0, 0, ""},
        SearchCase{"RefusedBlankInsidePair", "A A", "4 141\n", {f6}, 0, 0, blank_in_pair},
        SearchCase{"RefusedNonHexDigit", "AG", "4G\n", {f6}, 0, 0, hex_digits_only},
        SearchCase{"RepeatFromLastByte", "ab", "b\n", {f5, shift_f5}, 1, -1, "b: not found"},
        SearchCase{"RepeatNotFoundStepsOne", "abcd", "a\n", {f5, shift_f5}, 1, -1, "a: not found"},
        SearchCase{"EmptyFile", "", "a\n", {f5}, 0, -1, "a: not found"},
        // A hex search leaves the digit as it was: from the low digit to the match's low digit.
        SearchCase{"HexFromLowDigitLandsOnLowDigit", two_cafes, "cafe\n", {right, f6}, 2, 0, "", 1},
        SearchCase{
            "HexRepeatKeepsLowDigit", two_cafes, "cafe\n", {right, f6, shift_f6}, 6, 0, "", 1},
        SearchCase{"HexFromHighDigitLandsOnHighDigit", two_cafes, "cafe\n", {f6}, 2, 0, "", 0},
        SearchCase{"HexNotFoundKeepsLowDigit",
                   "\x01\x02",
                   "cafe\n",
                   {right, f6},
                   0,
                   0,
                   "cafe: not found",
                   1},
        // A text search leaves it too; the hex search after it reads it.
        SearchCase{
            "TextThenHexKeepLowDigit", "..ab\xCA\xFE", "ab\ncafe\n", {right, f5, f6}, 4, 0, "", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A byte changed and not saved is searched with its new value, the file's old byte is not
// seen, and a match on another page loads that page with its change highlighted.
TEST(SearchChanges, UnsavedChangeOnAnotherPage) {
  std::string file(0x300, '.');
  file.replace(0x205, 3, "abc");
  TempFile f(file);
  Session s;
  // Page 2, the character area, X over 0x205, back to page 0, then the two searches.
  s.stdin_text("2\n0\nXbc\nabc\n");
  s.keys({f3, f4, right, right, right, right, right, 'X', f3});
  Console found, not_found;
  s.host.ui.before_key = [&](int n) {
    if (n == 10) found = s.host.ui.screen;      // after the first F5
    if (n == 11) not_found = s.host.ui.screen;  // after the second
  };
  s.keys({f5, f5, esc, 'N'});
  s.run({f.path()});
  const int row = 5;  // 0x205 is on the page's first row
  EXPECT_EQ(row_text(found, row, 24, 25), "58");
  EXPECT_EQ(row_attrs(found, row, 24, 25), "HH");
  EXPECT_EQ(trimmed_row(found, 2).substr(0, 11), text_search_prompt);
  EXPECT_EQ(s.editor.st.cursor.offset, 0x205);
  EXPECT_EQ(s.editor.doc.page().start, 0x200);
  EXPECT_EQ(trimmed_row(not_found, 2).substr(0, 14), "abc: not found");
}

TEST(SearchPages, MatchOnAnotherPageLoadsIt) {
  std::string file(0x300, '.');
  file.replace(0x205, 3, "xyz");
  const Outcome r = play(file, "xyz\n", {f5});
  EXPECT_EQ(r.st.cursor.offset, 0x205);
  EXPECT_EQ(r.page_start, 0x200);
  EXPECT_EQ(r.st.page_end_of(r.page_start), 0x300);
  EXPECT_NE(r.page_field.find("2"), std::string::npos) << r.page_field;
}

// The not-found message of an 80-character pattern is cut to the screen's width, keeping
// ": not found" whole.
TEST(SearchMessages, LongNotFoundCutToFit) {
  TempFile f("abc");
  Session s;
  s.stdin_text(std::string(80, 'q') + "\n");
  s.keys({f5, esc});
  Console last;
  s.host.ui.before_key = [&](int) { last = s.host.ui.screen; };
  s.run({f.path()});
  EXPECT_EQ(row_text(last, 2, 1, 80), std::string(69, 'q') + ": not found");
  EXPECT_EQ(trimmed_row(last, 3).find('q'), std::string::npos);
}

// A long search shows its progress and Esc, pressed once it shows, cancels it: the cursor
// and the page stay.
TEST(SearchCancel, EscAfterProgressCancels) {
  TempFile f("");
  // A terabyte (sparse): a scan over every core still runs when its progress first shows.
  ASSERT_TRUE(make_sparse_file(f.path(), file_offset{1} << 40));
  const CancelledScan r = cancel_long_scan(f.path(), "absent\n", {right, right, f5});
  EXPECT_TRUE(r.progress_seen);
  EXPECT_EQ(r.st.cursor.offset, 1);
  EXPECT_EQ(r.page_start, 0);
  EXPECT_EQ(trimmed_row(r.last, 2).substr(0, 16), search_cancelled);
}

struct HangUpCase {
  const char* name;
  std::string input;  // standard input: the prompts' answers ({O} for the other file)
  Keys keys;          // the last one starts the scan
};

class ScanHangUp : public ::testing::TestWithParam<HangUpCase> {};

// The terminal hangs up during a long scan (SIGHUP blocked or ignored, so only the end of
// input tells): the scan stops at its next look at the keys, and the run ends as a lost
// terminal ends it, instead of scanning on to the end of the file.
TEST_P(ScanHangUp, StopsTheScanAndTheRun) {
  const HangUpCase& c = GetParam();
  TempFile f("");
  TempFile other("", "other.bin");
  for (const TempFile* t : {&f, &other})
    ASSERT_TRUE(make_sparse_file(t->path(), file_offset{1} << 30));
  Session s;
  s.host.clock_step = 40;  // each look at the clock: 40 ms
  s.host.ui.hung_up = true;
  s.stdin_text(replace_all(c.input, "{O}", other.path()));
  for (keystroke k : c.keys) s.keys({k});
  EXPECT_EQ(s.run({f.path()}), 129);
  EXPECT_EQ(s.host.err, "Pemzo: the terminal went away; " + f.path() + " was not changed.\n");
  // Progress shows after 0.3 s, the keys are looked at then: a few blocks of 1 MiB, not 1024.
  EXPECT_LT(s.host.clock, 40 * 64) << "the scan went on";
}

INSTANTIATE_TEST_SUITE_P(Scans, ScanHangUp,
                         ::testing::Values(HangUpCase{"Text", "absent\n", {f5}},
                                           HangUpCase{"Hex", "5A5A\n", {f6}},
                                           HangUpCase{"AnyCase", "absent\n", {ctrl_f}},
                                           HangUpCase{"Repeat", "absent\n", {f5, esc, ctrl_n}},
                                           HangUpCase{"Difference", "{O}\n", {ctrl_o, ctrl_d}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PageCase {
  const char* name;
  std::size_t file_size;
  std::string input;
  Keys keys;  // before F3
  file_offset cursor;
};

void PrintTo(const PageCase& c, std::ostream* os) {
  *os << c.name;
}

class GoToPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(GoToPage, CursorOnTheFirstByteInTheHexArea) {
  const PageCase& c = GetParam();
  Keys ks = c.keys;
  ks.push_back(f3);
  const Outcome r = play(counting_bytes(c.file_size), c.input, ks);
  EXPECT_EQ(r.st.cursor.offset, c.cursor);
  EXPECT_EQ(r.ascii_column, 0);
  EXPECT_EQ(r.st.cursor.low_nibble(), 0);
  EXPECT_EQ(r.page_start, c.cursor - c.cursor % 256);
  EXPECT_EQ(r.page_field, page_field_text(c.cursor / 256));
  EXPECT_EQ(r.message, "") << "the prompt is cleared";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoToPage,
    ::testing::Values(PageCase{"PageZero", 0x234, "0\n", {down}, 0},
                      PageCase{"LastPage", 0x234, "2\n", {}, 0x200},
                      PageCase{"PastTheEnd", 0x234, "3\n", {}, 0x200},
                      PageCase{"Huge", 0x234, "7FFFFF\n", {}, 0x200},
                      PageCase{"TooLargeForAnOffset", 0x234, "FFFFFFFFFFFFFFFFFFFF\n", {}, 0x200},
                      PageCase{"LastByteOpensPage", 0x201, "2\n", {}, 0x200},
                      PageCase{"BlanksAndTrailingText", 0x234, "  1zz\n", {}, 0x100},
                      PageCase{"LowerCase", 0xB00, "a\n", {}, 0xA00},
                      PageCase{"FromTheCharArea", 0x234, "1\n", {f4, right}, 0x100},
                      PageCase{"FromLowNibble", 0x234, "1\n", {right}, 0x100},
                      PageCase{"NoNumberStays", 0x234, "zz\n", {down}, 0x10},
                      PageCase{"HexPrefix", 0x1100, "0x10\n", {}, 0x1000},
                      PageCase{"PlusSign", 0x1100, "+10\n", {}, 0x1000},
                      PageCase{"BlanksSignAndPrefix", 0x1100, "  +0x1\n", {}, 0x100},
                      PageCase{"MinusOneWrapsToTheLastPage", 0x1100, "-1\n", {}, 0x1000},
                      PageCase{"MinusZeroIsPageZero", 0x234, "-0\n", {down}, 0},
                      PageCase{"SignAloneStays", 0x234, "-\n", {down}, 0x10},
                      PageCase{"EnterAtOnceStays", 0x234, "\n", {down}, 0x10}),
    [](const auto& info) { return std::string(info.param.name); });

// The changed bytes of the page shown are highlighted, also when it is the page already shown.
TEST(GoToPageHighlights, ChangedBytesOfTheNewPage) {
  TempFile f(std::string(0x300, '.'));
  Session s;
  s.stdin_text("1\n0\n1\n1\n");
  Screens seen(s);
  // Page 1, 41 over 0x100, page 0, page 1, page 1 again.
  s.keys({f3, from_char('4'), from_char('1'), f3, f3, f3, esc, from_char('N')});
  ASSERT_EQ(s.run({f.path()}), 0);
  ASSERT_EQ(seen.at_key.size(), 8u);
  const Console& back = seen.at_key[5];
  const Console& again = seen.at_key[6];
  for (const Console* c : {&back, &again}) {
    EXPECT_EQ(page_field(*c), page_field_text(1));
    EXPECT_EQ(row_text(*c, 5, 1, 14), "0000010041 2E ");
    EXPECT_EQ(row_attrs(*c, 5, 9, 14), "HH....");
  }
  EXPECT_EQ(page_field(seen.at_key[4]), page_field_text(0));
  EXPECT_EQ(row_attrs(seen.at_key[4], 5, 9, 14), "......");
}

TEST(GoToPageEmpty, EmptyFileDoesNothing) {
  const Outcome r = play("", "1\n", {f3});
  EXPECT_EQ(r.st.cursor.offset, 0);
  EXPECT_EQ(r.stdin_left, 2u) << "no prompt was asked";
}

}  // namespace
}  // namespace pemzo::test

namespace pemzo::test {
namespace {

// A search long enough to show its progress and then find its pattern: the message line shows
// the prompt again, with the typed text behind it where it was typed on the terminal, as a
// search that showed no progress leaves it.
TEST(SearchProgress, AFoundSearchPutsThePromptBack) {
  using namespace keys;
  const struct {
    const char* name;
    bool on_terminal;
    keystroke key;
    std::string answer;
    std::string message;
  } cases[] = {
      {"TextFromStdin", false, f5, "needle", text_search_prompt},
      {"TextOnTheTerminal", true, f5, "needle", text_search_prompt + "needle"},
      {"HexOnTheTerminal", true, f6, "0x6E, 65 65", hex_search_prompt + "0x6E, 65 65"},
      {"AnyCaseOnTheTerminal", true, ctrl_f, "NEEDLE", "Search any case:NEEDLE"},
  };
  const file_offset size = file_offset{1} << 28;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A file of its own for each case, in no page cache yet: scanned in order by one reader,
    // which looks at the clock after each block.
    TempFile f("");
    ASSERT_TRUE(make_sparse_file(f.path(), size));
    ASSERT_TRUE(write_at(f.path(), size - 16, "needle"));
    Session s;
    s.host.clock_step = 40;
    s.host.prompts_terminal = c.on_terminal;
    s.keys({c.key});
    if (c.on_terminal) {
      s.type(c.answer);
      s.keys({enter});
    } else {
      s.stdin_text(c.answer + "\n");
    }
    // A key that the scan drops once its progress shows, so that it is known to have shown.
    bool progress_seen = false;
    s.host.ui.push_key(from_char('q'), [&] {
      progress_seen =
          progress_seen || row_text(s.screen(), 2, 1, 42).find('%') != std::string::npos;
      return progress_seen;
    });
    Console after;
    const int leaving = c.on_terminal ? static_cast<int>(c.answer.size()) + 3 : 2;
    s.host.ui.before_key = [&](int n) {
      if (n == leaving) after = s.host.ui.screen;
    };
    // Esc is seen only once the scan has ended, so that it does not cancel it.
    s.host.ui.push_key(
        esc, [&] { return row_text(s.screen(), 2, 1, 42).find('%') == std::string::npos; });
    s.keys({from_char('N')});
    s.run({f.path()});
    EXPECT_TRUE(progress_seen);
    EXPECT_EQ(s.editor.st.cursor.offset, size - 16);
    EXPECT_EQ(message_line(after), c.message);
    EXPECT_EQ(row_attrs(after, 2, 1, static_cast<int>(c.message.size())),
              std::string(c.message.size(), 'p'));
  }
}

}  // namespace
}  // namespace pemzo::test
