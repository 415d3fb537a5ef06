// Ctrl+O, Ctrl+D and Ctrl+B through the real main loop: landing on differences across pages,
// the unsaved changes laid over, files of different lengths, an unreadable second file, the
// comparison ended, a long scan cancelled, and the second file never written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/keys.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

struct CompareRun {
  file_offset cursor = -1;
  int ascii_column = -1;
  std::string message;  // the message line when the last key was read, right-trimmed
};

CompareRun play(const std::string& ours, const std::string& theirs, const std::string& answers,
                std::vector<keystroke> ks, const std::string& other_path = "") {
  TempFile a(ours, "ours.bin");
  TempFile b(theirs, "theirs.bin");
  Session s;
  const std::string path = other_path.empty() ? b.path() : other_path;
  std::string input;
  for (char c : answers) input += c == '@' ? path : std::string(1, c);
  s.stdin_text(input);
  for (keystroke k : ks) s.keys({k});
  Console last;
  const int before_leaving = static_cast<int>(ks.size());
  s.host.ui.before_key = [&](int taken) {
    if (taken == before_leaving) last = s.host.ui.screen;
  };
  s.keys({esc, 'N'});
  s.run({a.path()});
  EXPECT_EQ(b.contents(), theirs);  // never written
  return {s.editor.st.cursor_offset, s.editor.st.ascii_column, message_line(last)};
}

std::string with(std::string s, std::size_t at, char c) {
  s.replace(at, 1, 1, c);
  return s;
}

TEST(Compare, NextAndPreviousAcrossPages) {
  const std::string ours = counting_bytes(2000);
  const std::string theirs = with(with(with(ours, 5, 'x'), 700, 'x'), 1999, 'x');
  EXPECT_EQ(play(ours, theirs, "@\n", {ctrl_o, ctrl_d}).cursor, 5);
  EXPECT_EQ(play(ours, theirs, "@\n", {ctrl_o, ctrl_d, ctrl_d}).cursor, 700);
  EXPECT_EQ(play(ours, theirs, "@\n", {ctrl_o, ctrl_d, ctrl_d, ctrl_d}).cursor, 1999);
  const CompareRun none = play(ours, theirs, "@\n", {ctrl_o, ctrl_d, ctrl_d, ctrl_d, ctrl_d});
  EXPECT_EQ(none.cursor, 1999);
  EXPECT_EQ(none.message.substr(0, 19), "No more differences");
  EXPECT_EQ(play(ours, theirs, "@\n", {ctrl_o, ctrl_end, ctrl_b}).cursor, 700);
  EXPECT_EQ(play(ours, theirs, "@\n", {ctrl_o, ctrl_end, ctrl_b, ctrl_b}).cursor, 5);
  const CompareRun first = play(ours, theirs, "@\n", {ctrl_o, right, right, ctrl_b, ctrl_b});
  EXPECT_EQ(first.cursor, 1);
  EXPECT_EQ(first.message.substr(0, 19), "No more differences");
}

TEST(Compare, KeepsTheAreaAndSeesUnsavedChanges) {
  const std::string ours = counting_bytes(300);
  const std::string theirs = with(ours, 200, 'x');
  // In the character area the cursor lands on the character.
  const CompareRun chars = play(ours, theirs, "@\n", {ctrl_o, f4, ctrl_d});
  EXPECT_EQ(chars.cursor, 200);
  EXPECT_EQ(chars.ascii_column, 58 + 200 % 16);
  // A change that makes our byte equal theirs removes the difference; one that makes it
  // differ adds one.
  EXPECT_EQ(play(ours, theirs, "@\n", {ctrl_o, f4, 'q', ctrl_b}).cursor, 0);
  const CompareRun equal = play(ours, theirs, "@\n", {ctrl_o, f4, ctrl_d, 'x', ctrl_b});
  EXPECT_EQ(equal.cursor, 201);
  EXPECT_EQ(equal.message.substr(0, 19), "No more differences");
}

// On a differing byte the message line shows the other file's byte; moving off clears it.
TEST(Compare, MessageLineShowsTheOtherByte) {
  const std::string ours = counting_bytes(300);
  const std::string theirs = with(ours, 200, 'x');
  EXPECT_EQ(play(ours, theirs, "@\n", {ctrl_o, ctrl_d}).message, "Other file: 78H");
  EXPECT_EQ(play(ours, theirs, "@\n", {ctrl_o, ctrl_d, right, right}).message, "");
  EXPECT_EQ(play(ours, ours.substr(0, 100), "@\n", {ctrl_o, ctrl_d}).message,
            "Other file: ends before this byte");
  EXPECT_EQ(play(ours, theirs, "@\n", {ctrl_o}).message.substr(0, 15), "Comparing with ");
  // Named while the cursor stands on a difference: its byte at once.
  EXPECT_EQ(play(ours, with(ours, 0, 'x'), "@\n", {ctrl_o}).message, "Other file: 78H");
}

// The bytes of the shown page that differ are marked in both areas; a changed byte keeps its
// highlight; bytes past the other file's end differ; the marks go with the comparison.
TEST(Compare, MarksOnThePage) {
  TempFile a(counting_bytes(40), "ours.bin");
  TempFile b(with(counting_bytes(40), 3, 'x').substr(0, 36), "theirs.bin");
  Session s;
  s.stdin_text(b.path() + "\n\n");
  Screens seen(s);
  // Ctrl+O; then 0x30 typed over byte 0 (now differing and changed); then the comparison ended.
  s.keys({ctrl_o, from_char('3'), from_char('0'), ctrl_o, esc, from_char('N')});
  ASSERT_EQ(s.run({a.path()}), 0);
  const Console& marked = seen.at_key[1];
  // Byte 3 differs: its two digits (columns 18, 19) and its character (column 62).
  EXPECT_EQ(row_attrs(marked, 5, 15, 21), "...DD..");
  EXPECT_EQ(marked.cell(62, 5).attr, attr::differing);
  EXPECT_EQ(marked.cell(61, 5).attr, attr::page_row);
  // Bytes 36 to 39 (row 7, columns 21 to 31) lie past the other file's end.
  EXPECT_EQ(row_attrs(marked, 7, 18, 32), "...DD.DD.DD.DD.");
  EXPECT_EQ(row_attrs(marked, 7, 61, 68), "..DDDD..");
  // The typed byte 0 shows its highlight, not the mark.
  const Console& typed = seen.at_key[3];
  EXPECT_EQ(row_attrs(typed, 5, 9, 10), "HH");
  // Ended: no mark is left.
  const Console& ended = seen.at_key[4];
  EXPECT_EQ(row_attrs(ended, 5, 18, 19), "..");
  EXPECT_EQ(row_attrs(ended, 7, 9, 32), std::string(24, '.'));
}

TEST(Compare, DifferentLengths) {
  const std::string ours = counting_bytes(600);
  EXPECT_EQ(play(ours, ours.substr(0, 400), "@\n", {ctrl_o, ctrl_d}).cursor, 400);
  const CompareRun longer = play(ours, ours + "tail", "@\n", {ctrl_o, ctrl_d});
  EXPECT_EQ(longer.cursor, 0);
  EXPECT_EQ(longer.message.substr(0, 19), "No more differences");
}

TEST(Compare, UnreadableFileAndEndedComparison) {
  const std::string ours = counting_bytes(300);
  const CompareRun missing = play(ours, ours, "/nonexistent/other.bin\n", {ctrl_o, ctrl_d});
  EXPECT_EQ(missing.cursor, 0);
  EXPECT_EQ(missing.message.substr(0, 28), "No file to compare with (Ctr");
  const CompareRun told = play(ours, ours, "/nonexistent/other.bin\n", {ctrl_o});
  EXPECT_EQ(told.message, "/nonexistent/other.bin: No such file or di");  // cut at column 42
  const CompareRun ended = play(ours, with(ours, 9, 'x'), "@\n\n", {ctrl_o, ctrl_o, ctrl_d});
  EXPECT_EQ(ended.cursor, 0);
  EXPECT_EQ(ended.message.substr(0, 28), "No file to compare with (Ctr");
}

TEST(Compare, EscCancelsALongScan) {
  TempFile a("", "big.bin");
  TempFile b("", "other.bin");
  // A terabyte (sparse): a scan over every core still runs when its progress first shows.
  for (const TempFile* f : {&a, &b}) ASSERT_TRUE(make_sparse_file(f->path(), file_offset{1} << 40));
  const CancelledScan r = cancel_long_scan(a.path(), b.path() + "\n", {ctrl_o, ctrl_d});
  EXPECT_TRUE(r.progress_seen);
  EXPECT_EQ(r.st.cursor_offset, 0);
  EXPECT_EQ(trimmed_row(r.last, 2).substr(0, 16), "Search cancelled");
}

}  // namespace
}  // namespace pemzo::test
