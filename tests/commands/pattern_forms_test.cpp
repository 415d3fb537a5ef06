// Hex patterns with blanks and ?? wildcards (F6, its repeats, Ctrl+N and Ctrl+P), the UTF-16
// search (Ctrl+E) and replace (Ctrl+R), through the real main loop with the prompts answered
// on standard input.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/keys.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

const keystroke Y = from_char('Y'), N = from_char('N'), A = from_char('A');

// The message line up to the Page field, trimmed.
std::string message_of(const Console& c) {
  std::string m = row_text(c, 2, 1, 54);
  m.erase(m.find_last_not_of(' ') + 1);
  return m;
}

struct Step {
  file_offset cursor;
  std::string message;  // the message line, trimmed
};

struct FormCase {
  const char* name;
  std::string file;
  std::string input;
  Keys keys;
  std::vector<Step> steps;  // after each key
  bool char_area = false;   // where the cursor stands at the end
};

void PrintTo(const FormCase& c, std::ostream* os) {
  *os << c.name;
}

class Forms : public ::testing::TestWithParam<FormCase> {};

TEST_P(Forms, CursorAndMessageAfterEachKey) {
  const FormCase& c = GetParam();
  TempFile f(c.file);
  std::vector<Step> seen;
  const RunResult run = run_and_leave(f.path(), c.input, c.keys, [&](const Session& s, int n) {
    if (n == 0 || n > static_cast<int>(c.keys.size())) return;
    seen.push_back({s.editor.st.cursor.offset, message_of(s.host.ui.screen)});
  });
  ASSERT_EQ(seen.size(), c.steps.size());
  for (std::size_t k = 0; k < seen.size(); ++k) {
    EXPECT_EQ(seen[k].cursor, c.steps[k].cursor) << "after key " << k;
    EXPECT_EQ(seen[k].message, c.steps[k].message) << "after key " << k;
  }
  EXPECT_EQ(run.ascii_column != 0, c.char_area);
}

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (const int b : list) s += static_cast<char>(b);
  return s;
}

// DE 00 BE EF at 0x10, DE 7F BE EF at 0x120 (another page), DE AD BE EF at 0x200.
const std::string dead = [] {
  std::string f(0x210, '.');
  f.replace(0x10, 4, bytes({0xDE, 0x00, 0xBE, 0xEF}));
  f.replace(0x120, 4, bytes({0xDE, 0x7F, 0xBE, 0xEF}));
  f.replace(0x200, 4, bytes({0xDE, 0xAD, 0xBE, 0xEF}));
  return f;
}();
// "hello" in UTF-16LE at 0x20, in UTF-16BE at 0x60.
const std::string hello = [] {
  std::string f(0x80, '.');
  f.replace(0x20, 10, std::string("h\0e\0l\0l\0o\0", 10));
  f.replace(0x60, 10, std::string("\0h\0e\0l\0l\0o", 10));
  return f;
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, Forms,
    ::testing::Values(
        FormCase{"BlanksBetweenPairs", dead, "DE AD BE EF\n", {f6}, {{0x200, hex_search_prompt}}},
        // The forms a paste takes: 0x prefixes, commas and colons between pairs.
        FormCase{
            "HexPrefixAsAPasteTakesIt", dead, "0xDEADBEEF\n", {f6}, {{0x200, hex_search_prompt}}},
        FormCase{"PrefixedPairsAndCommas",
                 dead,
                 "0xDE, 0x7F, 0xBE, 0xEF\n",
                 {f6},
                 {{0x120, hex_search_prompt}}},
        FormCase{"ColonsAndNotFoundAsTyped",
                 dead,
                 "de:ad:be:e\n",
                 {f6},
                 {{0, "de:ad:be:e0: not found"}}},
        FormCase{"WildcardThenNext",
                 dead,
                 "de ?? be ef\n",
                 {f6, ctrl_n, ctrl_n, ctrl_n},
                 {{0x10, hex_search_prompt}, {0x120, ""}, {0x200, ""}, {0x10, search_wrapped}}},
        FormCase{"WildcardRepeatAndPrevious",
                 dead,
                 "DE??BEEF\n",
                 {f6, shift_f6, ctrl_p},
                 {{0x10, hex_search_prompt}, {0x120, hex_search_prompt}, {0x10, ""}}},
        FormCase{"NotFoundShowsTheTypedText",
                 dead,
                 "de ?? be e\n",
                 {f6},
                 {{0, "de ?? be e0: not found"}}},
        FormCase{"RefusedKeepsTheKeptPattern",
                 dead,
                 "BE EF\n?? ??\n4? 12\nD EAD\n",
                 {f6, f6, f6, f6, shift_f6},
                 {{0x12, hex_search_prompt},
                  {0x12, wildcards_alone},
                  {0x12, lone_question_mark},
                  {0x12, blank_in_pair},
                  {0x122, blank_in_pair}}},
        FormCase{"Utf16LittleThenBig",
                 hello,
                 "hello\n",
                 {ctrl_e, ctrl_n, ctrl_n, ctrl_p},
                 {{0x20, found_as_utf16le},
                  {0x60, found_as_utf16be},
                  {0x20, search_wrapped + "; found as UTF-16LE"},
                  {0x60, search_wrapped + "; found as UTF-16BE"}},
                 true},
        FormCase{"Utf16FromTheCursorBigFirst",
                 hello,
                 "0x40\nhello\n",
                 {ctrl_g, ctrl_e},
                 {{0x40, ""}, {0x60, found_as_utf16be}},
                 true},
        FormCase{"Utf16OfUtf8Text",
                 std::string("..\xE9\0\x2D\x4E..", 8),
                 "\xC3\xA9\xE4\xB8\xAD\n",
                 {ctrl_e},
                 {{2, found_as_utf16le}},
                 true},
        FormCase{"Utf16NotFound", hello, "help\n", {ctrl_e}, {{0, "help: not found"}}, true},
        FormCase{
            "Utf16RefusesBadUtf8", hello, "h\xC3(\n", {ctrl_e}, {{0, "Not valid UTF-8 text"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Replace: the run through the real loop, the message line after the last key, the file after
// the save (Esc Y) and the report.
struct Replaced {
  std::string message;
  std::string file;
  std::string report;
  int changes = 0;
  file_offset cursor = 0;
};

Replaced replace_run(const std::string& file, const std::string& input, const Keys& ks,
                     bool save = true, std::vector<std::string> options = {}) {
  TempFile f(file);
  Session s;
  s.stdin_text(input);
  Replaced r;
  s.host.ui.before_key = [&](int n) {
    if (n != static_cast<int>(ks.size())) return;
    r.message = message_of(s.host.ui.screen);
    r.changes = s.editor.doc.change_count();
    r.cursor = s.editor.st.cursor.offset;
  };
  for (const keystroke k : ks) s.keys({k});
  s.keys({esc, save ? Y : N});  // the answer is left unread when nothing changed
  options.push_back(f.path());
  s.run(options);
  r.file = f.contents();
  r.report = s.host.out;
  return r;
}

TEST(Replace, AllThreeAndTheReportListsNineBytes) {
  const Replaced r = replace_run("ABC.ABC..ABC", "ABC\nXYZ\n", {f5, ctrl_r, A});
  EXPECT_EQ(r.message, "3 replaced");
  EXPECT_EQ(r.changes, 9);
  EXPECT_EQ(r.file, "XYZ.XYZ..XYZ");
  std::size_t lines = 0;
  for (std::size_t at = r.report.find(" Offset:"); at != std::string::npos;
       at = r.report.find(" Offset:", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 9u) << r.report;
  EXPECT_NE(r.report.find("9 changes written"), std::string::npos) << r.report;
}

TEST(Replace, AnswersAndWhatEndsTheRun) {
  struct Case {
    const char* name;
    std::string file, input;
    Keys keys;
    std::string message, after;
    file_offset cursor;
  };
  const Case cases[] = {
      {"YesNoThenEsc",
       "ab.ab.ab.ab",
       "ab\nxy\n",
       {f5, ctrl_r, Y, N, esc},
       "Replace stopped, 1 replaced",
       "xy.ab.ab.ab",
       6},
      {"YesThenAll",
       "ab.ab.ab",
       "ab\nxy\n",
       {f5, ctrl_r, from_char('y'), A},
       "3 replaced",
       "xy.xy.xy",
       6},
      {"OtherKeysWait",
       "ab.ab",
       "ab\nxy\n",
       {f5, ctrl_r, from_char('q'), down, Y, N},
       "1 replaced",
       "xy.ab",
       3},
      // From the cursor on: the match before it stays.
      {"FromTheCursor", "ab.ab", "ab\nxy\n", {f4, right, f5, ctrl_r, A}, "1 replaced", "ab.xy", 3},
      // The bytes written never begin or end a later match.
      {"NoMatchMadeByAReplacement", "abb", "ab\naa\n", {f5, ctrl_r, A}, "1 replaced", "aab", 0},
      {"NoMatchInsideTheWrittenBytes", "aaa", "aa\nba\n", {f5, ctrl_r, A}, "1 replaced", "baa", 0},
      {"HexKeepsWildcardBytes",
       "A1C.A2C",
       "41 ?? 43\n58??5A\n",
       {f6, ctrl_r, A},
       "2 replaced",
       "X1Z.X2Z",
       4},
      {"AnyCaseWritesAsTyped",
       "aBc.ABC",
       "abc\nxYz\n",
       {ctrl_f, ctrl_r, A},
       "2 replaced",
       "xYz.xYz",
       4},
      {"Utf16InEachOwnOrder",
       std::string("h\0i\0.\0h\0i", 9),
       "hi\nyo\n",
       {ctrl_e, ctrl_r, A},
       "2 replaced",
       std::string("y\0o\0.\0y\0o", 9),
       5},
      {"NotFound", "abc", "zz\nyy\n", {f5, ctrl_r}, "zz: not found, 0 replaced", "abc", 0},
      {"WrongLength",
       "abc",
       "ab\nxyz\n",
       {f5, ctrl_r},
       "The replacement needs 2 characters, not 3",
       "abc",
       0},
      {"WrongHexLength",
       "abc",
       "61 62\n78\n",
       {f6, ctrl_r},
       "The replacement needs 2 hex pairs, not 1",
       "abc",
       0},
      {"HexReplacementWithPrefixes",
       "abc.abc",
       "0x61,0x62\n0x78, 0x79\n",
       {f6, ctrl_r, A},
       "2 replaced",
       "xyc.xyc",
       4},
      // A replacement of ?? alone would change nothing while it counted every match.
      {"WildcardsAloneRefused",
       "ABAXAY",
       "41 ??\n?? ??\n",
       {f6, ctrl_r},
       "?? alone changes no byte: give one or more",
       "ABAXAY",
       0},
      {"OneWildcardAloneRefused",
       "AB",
       "41\n??\n",
       {f6, ctrl_r},
       "?? alone changes no byte: give one or more",
       "AB",
       0},
      {"RefusedHexReplacement", "abc", "61\n7?\n", {f6, ctrl_r}, lone_question_mark, "abc", 0},
      {"NoSearchYet", "abc", "", {ctrl_r}, "No search to replace the matches of", "abc", 0},
      {"EmptyAnswer", "abc", "a\n\n", {f5, ctrl_r}, "", "abc", 0},
  };
  for (const Case& c : cases) {
    const Replaced r = replace_run(c.file, c.input, c.keys);
    EXPECT_EQ(r.message, c.message) << c.name;
    EXPECT_EQ(r.file, c.after) << c.name;
    EXPECT_EQ(r.cursor, c.cursor) << c.name;
  }
}

// A single odd digit as the replacement pads to 70, one byte: refused only when the length
// differs, so "7" over a two-byte pattern is refused by its length.
TEST(Replace, OddDigitPadsAsASearchDoes) {
  const Replaced r = replace_run("abc", "61 62\n7\n", {f6, ctrl_r});
  EXPECT_EQ(r.message, "The replacement needs 2 hex pairs, not 1");
  const Replaced one = replace_run("abc", "62\n7\n", {f6, ctrl_r, A});
  EXPECT_EQ(one.file, "apc");
}

// Seven matches of three bytes and a journal of 19: six fit, the seventh is not begun.
TEST(Replace, StopsWhenTheJournalIsFull) {
  std::string file;
  for (int k = 0; k < 7; ++k) file += "ABC.";
  const Replaced r = replace_run(file, "ABC\nXYZ\n", {f5, ctrl_r, A});
  EXPECT_EQ(r.message, "The journal is full, 6 replaced");
  EXPECT_EQ(r.changes, 18);
  std::string want;
  for (int k = 0; k < 6; ++k) want += "XYZ.";
  EXPECT_EQ(r.file, want + "ABC.");
}

// Bytes already changed take no new slot: a match over them fits the last free slots.
TEST(Replace, BytesChangedBeforeNeedNoNewSlot) {
  std::string file;
  for (int k = 0; k < 7; ++k) file += "ABC.";
  // Type 'A' over 0 (a change that leaves the byte as it is), then replace everything.
  const Replaced r = replace_run(file, "ABC\nXYZ\n", {f4, A, left, f5, ctrl_r, A});
  EXPECT_EQ(r.message, "The journal is full, 6 replaced");
  EXPECT_EQ(r.changes, 18);
}

// A match whose first byte already has a change needs only the places of its other bytes: with
// room for two changes and one made, the first match still fits; the second does not.
TEST(Replace, AMatchOverAChangedByteNeedsOnlyItsOtherPlaces) {
  const Replaced r =
      replace_run("AB..AB", "AB\nXY\n", {f4, A, left, f5, ctrl_r, A}, true, {"--changes=2"});
  EXPECT_EQ(r.message, "The journal is full, 1 replaced");
  EXPECT_EQ(r.changes, 2);
  EXPECT_EQ(r.file, "XY..AB");
}

// One Ctrl+U takes the whole run of A back, every byte it replaced; the next finds nothing.
TEST(Replace, UndoneAsOneStep) {
  const Replaced r = replace_run("..ABC..", "ABC\nXYZ\n", {f5, ctrl_r, A, ctrl_u, ctrl_u});
  EXPECT_EQ(r.changes, 0);
  EXPECT_EQ(r.message, no_changes_to_undo);
  EXPECT_EQ(r.file, "..ABC..");
}

}  // namespace
}  // namespace pemzo::test
