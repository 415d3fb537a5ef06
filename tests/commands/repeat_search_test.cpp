// Ctrl+F (any case) and the repeat of the last search in both directions with a wrap at the
// ends of the file (Ctrl+N, Ctrl+P), through the real main loop.
#include <gtest/gtest.h>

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
  file_offset page_start = -1;
  int ascii_column = 0;
  std::vector<file_offset> cursors;   // the cursor as each key was read, after the first
  std::vector<std::string> messages;  // the message line (columns 1 to 42, trimmed) likewise
  std::string last_attrs;             // the message line's attributes at the end
};

Outcome play(const std::string& path, const std::string& input, const Keys& ks) {
  Outcome r;
  const auto record = [&](const Session& s, int n) {
    if (n == 0 || n > static_cast<int>(ks.size())) return;
    r.cursors.push_back(s.editor.st.cursor.offset);
    r.messages.push_back(message_line(s.host.ui.screen));
    r.last_attrs = row_attrs(s.host.ui.screen, 2, 1, 14);
  };
  const RunResult run = run_and_leave(path, input, ks, record);
  r.st = run.st;
  r.page_start = run.page_start;
  r.ascii_column = run.ascii_column;
  return r;
}

// "ab" at 2, 8 and 14 of a 20-byte file.
const std::string three = "..ab....ab....ab....";

struct WrapCase {
  const char* name;
  std::string file;
  std::string input;
  Keys keys;
  std::vector<file_offset> cursors;  // after each key
  std::string last_message;          // the message line after the last key
  bool char_area = true;
  int low_nibble = 0;  // the digit the cursor stands on at the end
};

void PrintTo(const WrapCase& c, std::ostream* os) {
  *os << c.name;
}

class Wrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, CursorsAndMessage) {
  const WrapCase& c = GetParam();
  TempFile f(c.file);
  const Outcome r = play(f.path(), c.input, c.keys);
  ASSERT_EQ(r.cursors.size(), c.keys.size());
  EXPECT_EQ(r.cursors, c.cursors);
  EXPECT_EQ(r.messages.back(), c.last_message);
  const int expected_area = c.char_area ? 58 + static_cast<int>(r.st.cursor.offset % 16) : 0;
  EXPECT_EQ(r.ascii_column, expected_area);
  EXPECT_EQ(r.st.cursor.low_nibble(), c.low_nibble);
}

const std::string& wrapped = search_wrapped;

const WrapCase wrap_cases[] = {
    {"NextOverThreeThenWrap", three, "ab\n", {f5, ctrl_n, ctrl_n, ctrl_n}, {2, 8, 14, 2}, wrapped},
    {"NextBeforeTheWrapClearsTheLine", three, "ab\n", {f5, ctrl_n}, {2, 8}, ""},
    {"PreviousOverThreeThenWrap",
     three,
     "ab\n",
     {f5, ctrl_n, ctrl_n, ctrl_p, ctrl_p, ctrl_p},
     {2, 8, 14, 8, 2, 14},
     wrapped},
    {"PreviousFromInsideAMatchFindsIt",
     three,
     "ab\n",
     {f5, ctrl_n, right, ctrl_p},
     {2, 8, 9, 8},
     ""},
    {"NextFromTheLastByteWraps", three, "ab\n", {f5, down, right, ctrl_n}, {2, 18, 19, 2}, wrapped},
    {"PreviousFromOffsetZeroWraps", three, "ab\n", {f5, home, ctrl_p}, {2, 0, 14}, wrapped},
    {"OnlyMatchAtTheCursor", "...xyz...", "xyz\n", {f5, ctrl_n, ctrl_p}, {3, 3, 3}, wrapped},
    {"NowhereIsNotFound",
     three,
     "zz\n",
     {f5, right, ctrl_n, ctrl_p},
     {0, 1, 1, 1},
     "zz: not found"},
    {"NoSearchYet", three, "", {right, right, ctrl_n}, {0, 1, 1}, no_search_to_repeat, false},
    {"HexKeepsTheHexArea", three, "6162\n", {f4, f6, ctrl_p}, {0, 2, 14}, wrapped, false},
    // From the low digit of byte 0 the hex search and its repeats keep the low digit.
    {"HexRepeatsKeepTheLowDigit",
     three,
     "6162\n",
     {right, f6, ctrl_n, ctrl_n, ctrl_p},
     {0, 2, 8, 14, 8},
     "",
     false,
     1},
    // F5 "ab", then F6 2E2E: Ctrl+N repeats the hex search.
    {"WhicheverRanLast", three, "ab\n2e2e\n", {f5, f6, ctrl_n}, {2, 4, 5}, "", false},
    {"AnyCaseFindsEitherCase",
     "..Ab....aB....AB....",
     "aB\n",
     {ctrl_f, ctrl_n, ctrl_n, ctrl_n},
     {2, 8, 14, 2},
     wrapped},
    // Right put the cursor on the low digit; the search leaves low_nibble as it was.
    {"AnyCaseNotFound", "..xy..", "abc\n", {right, ctrl_f}, {0, 0}, "abc: not found", true, 1},
    {"F5StaysCaseSensitiveAfterCtrlF",
     "..Ab....ab....AB....",
     "AB\nab\n",
     {ctrl_f, f5, ctrl_n},
     {2, 8, 8},
     wrapped},
    {"ShiftF5StillStopsAtTheEnd",
     three,
     "ab\n",
     {f5, ctrl_n, ctrl_n, shift_f5},
     {2, 8, 14, 15},
     "ab: not found"},
    // 'a' typed over offset 12 makes a third "ab".
    {"AnUnsavedChangeIsSeen",
     "..ab....ab..xb....",
     "ab\n",
     {f4, right, right, right, right, right, right, right, right, right, right, right, right,
      from_char('a'), f5, ctrl_p},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 13, 12},
     ""},
    {"EmptyFile", "", "ab\n", {f5, ctrl_n, ctrl_p}, {0, 0, 0}, "ab: not found"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Wrap, ::testing::ValuesIn(wrap_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WrapNotice, InTheNoticeAttributeAndTheMatchOnItsPage) {
  std::string file(0x300, '.');
  file.replace(0x40, 3, "key");
  file.replace(0x250, 3, "key");
  TempFile f(file);
  const Outcome r = play(f.path(), "key\n", {f5, ctrl_n, ctrl_n});
  EXPECT_EQ(r.cursors, (std::vector<file_offset>{0x40, 0x250, 0x40}));
  EXPECT_EQ(r.messages.back(), wrapped);
  EXPECT_EQ(r.last_attrs, std::string(14, '.'));
  EXPECT_EQ(r.page_start, 0);
}

// Backward through the editor's real 1 MiB blocks: matches that straddle block boundaries are
// found from the end down, and the search goes on past each boundary.
TEST(SearchBackward, AcrossTheScannersBlockBoundaries) {
  TempFile f("");
  constexpr file_offset mib = file_offset{1} << 20;
  ASSERT_TRUE(make_sparse_file(f.path(), 3 * mib + 100));
  ASSERT_TRUE(write_at(f.path(), 2 * mib - 3, "needle"));  // split 3 + 3 over the second boundary
  ASSERT_TRUE(write_at(f.path(), mib - 5, "needle"));      // split 5 + 1 over the first
  ASSERT_TRUE(write_at(f.path(), 7, "needle"));
  const Outcome back = play(f.path(), "needle\n", {f5, ctrl_end, ctrl_p, ctrl_p, ctrl_p, ctrl_p});
  EXPECT_EQ(back.cursors,
            (std::vector<file_offset>{7, 3 * mib, 2 * mib - 3, mib - 5, 7, 2 * mib - 3}));
  EXPECT_EQ(back.messages.back(), wrapped);
}

// A long backward search shows its progress and Esc cancels it: the cursor, its area and the
// page stay.
TEST(SearchBackward, EscAfterProgressCancels) {
  TempFile f("");
  // A terabyte (sparse): a scan over every core still runs when its progress first shows.
  ASSERT_TRUE(make_sparse_file(f.path(), file_offset{1} << 40));
  ASSERT_TRUE(write_at(f.path(), 0x10, "absent"));  // found by F5, then made unfindable below
  // F5 finds it at 0x10; a change to its first byte removes the only match, so Ctrl+P from
  // the last page runs through the whole gigabyte.
  const CancelledScan r =
      cancel_long_scan(f.path(), "absent\n", {f5, from_char('x'), ctrl_end, right, right, ctrl_p});
  EXPECT_TRUE(r.progress_seen);
  const file_offset last_page = (file_offset{1} << 40) - 256;
  EXPECT_EQ(r.st.cursor.offset, last_page + 2);
  EXPECT_NE(r.ascii_column, 0);
  EXPECT_EQ(r.page_start, last_page);
  EXPECT_EQ(trimmed_row(r.last, 2).substr(0, 16), search_cancelled);
}

// A file long enough for the searches to run on worker threads over 4 MiB slices (written
// here, so in the page cache): matches
// across slice edges are found, the unsaved changes count in every slice (one match is
// removed by a change, another is made of typed characters), and the nearest match wins.
TEST(SearchOverSlices, ChangesCountInEverySlice) {
  TempFile f("");
  constexpr file_offset mib = file_offset{1} << 20;
  write_whole_file(f.path(), std::string(48 * mib, '\0'));
  ASSERT_TRUE(write_at(f.path(), 20 * mib - 3, "needle"));
  ASSERT_TRUE(write_at(f.path(), 30 * mib + 0x10, "mark"));
  ASSERT_TRUE(write_at(f.path(), 40 * mib, "needle"));
  ASSERT_TRUE(write_at(f.path(), 44 * mib + 1, "needle"));
  const Keys typed = {from_char('n'), from_char('e'), from_char('e'),
                      from_char('d'), from_char('l'), from_char('e')};
  const Outcome r =
      play(f.path(), "needle\nmark\nneedle\n",
           Keys{f5, from_char('x'), f5} + typed + Keys{ctrl_home, f5, ctrl_p, ctrl_n});
  const file_offset made = 30 * mib + 0x10;
  EXPECT_EQ(r.cursors, (std::vector<file_offset>{20 * mib - 3, 20 * mib - 2, made, made + 1,
                                                 made + 2, made + 3, made + 4, made + 5, made + 6,
                                                 0, made, 44 * mib + 1, made}));
  EXPECT_EQ(r.messages[11], wrapped);
  EXPECT_EQ(r.messages[12], wrapped);
}

}  // namespace
}  // namespace pemzo::test
