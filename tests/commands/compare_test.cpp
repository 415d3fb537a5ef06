// Ctrl+O, Ctrl+D and Ctrl+B through the real main loop: landing on differences across pages,
// the unsaved changes laid over, files of different lengths, an unreadable second file, the
// comparison ended, a long scan cancelled, and the second file never written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/quoting.h"
#include "screen/fields.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

struct CompareRun {
  file_offset cursor = -1;
  int ascii_column = -1;
  std::string message;  // the message line when the last key was read, right-trimmed
  int low_nibble = -1;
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
  return {s.editor.st.cursor.offset, s.ascii_column(), message_line(last),
          s.editor.st.cursor.low_nibble()};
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
  // Alt+P is Ctrl+B's second key, for where a multiplexer takes Ctrl+B.
  EXPECT_EQ(play(ours, theirs, "@\n", {ctrl_o, ctrl_end, alt_p, ctrl_b}).cursor, 5);
  const CompareRun first = play(ours, theirs, "@\n", {ctrl_o, right, right, ctrl_b, ctrl_b});
  EXPECT_EQ(first.cursor, 1);
  EXPECT_EQ(first.message.substr(0, 19), "No more differences");
  // From a low digit the cursor lands on the difference's high digit.
  const CompareRun from_low = play(ours, theirs, "@\n", {ctrl_o, right, ctrl_d});
  EXPECT_EQ(from_low.cursor, 5);
  EXPECT_EQ(from_low.low_nibble, 0);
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
  // The reason stays whole; the name gives way, visibly.
  EXPECT_EQ(told.message, "...nt/other.bin: No such file or directory");
  const CompareRun ended = play(ours, with(ours, 9, 'x'), "@\n\n", {ctrl_o, ctrl_o, ctrl_d});
  EXPECT_EQ(ended.cursor, 0);
  EXPECT_EQ(ended.message.substr(0, 28), "No file to compare with (Ctr");
}

struct LengthCase {
  const char* name;
  std::size_t ours, theirs;  // lengths; the bytes are counting bytes, so one is a prefix
  Keys keys;
  std::string message;  // the message line before Esc; "..." for the start of a cut name
};

class CompareLengths : public ::testing::TestWithParam<LengthCase> {};

// When the files differ only in length, the message line tells by how much, on the
// "No more differences" line and when the comparison starts.
TEST_P(CompareLengths, TellWhichFileGoesOnAndHowFar) {
  const LengthCase& c = GetParam();
  const std::string bytes = counting_bytes(std::max(c.ours, c.theirs));
  std::string message =
      play(bytes.substr(0, c.ours), bytes.substr(0, c.theirs), "@\n", c.keys).message;
  if (c.message.starts_with("Comparing with ...")) {  // the temp path is cut to fit
    ASSERT_TRUE(message.starts_with("Comparing with ...")) << message;
    EXPECT_EQ(message.size(), 42u) << message;
    message = message.substr(message.find(';'));
    EXPECT_EQ(message, c.message.substr(c.message.find(';')));
  } else {
    EXPECT_EQ(message, c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareLengths,
    ::testing::Values(
        LengthCase{
            "OtherLongerAtTheStart", 300, 312, {ctrl_o}, "Comparing with ...; other +12 bytes"},
        LengthCase{"OtherLongerForward",
                   300,
                   312,
                   {ctrl_o, ctrl_d},
                   "No more differences; other +12 bytes"},
        LengthCase{"OtherLongerBackward",
                   300,
                   312,
                   {ctrl_o, ctrl_end, ctrl_b},
                   "No more differences; other +12 bytes"},
        LengthCase{"OneByteMore", 300, 301, {ctrl_o, ctrl_d}, "No more differences; other +1 byte"},
        LengthCase{"OursEmpty", 0, 5, {ctrl_o, ctrl_d}, "No more differences; other +5 bytes"},
        LengthCase{
            "OursLongerAtTheStart", 600, 400, {ctrl_o}, "Comparing with ...; this +200 bytes"},
        LengthCase{"OursLongerBackward",
                   600,
                   400,
                   {ctrl_o, ctrl_b},
                   "No more differences; this +200 bytes"},
        LengthCase{"SameLength", 300, 300, {ctrl_o, ctrl_d}, "No more differences"}),
    [](const auto& info) { return std::string(info.param.name); });

// A difference of lengths too long for the whole line keeps its number whole.
TEST(Compare, AHugeDifferenceOfLengths) {
  TempFile other("", "huge.bin");
  ASSERT_TRUE(make_sparse_file(other.path(), file_offset{1} << 40));
  EXPECT_EQ(play("", "", "@\n", {ctrl_o, ctrl_d}, other.path()).message,
            "Other +1099511627776 bytes");
}

// The other file replaced by a rename, or removed, while it is compared: the next Ctrl+D or
// Ctrl+B says so and ends the comparison instead of comparing with what was opened.
TEST(Compare, TheOtherFileReplacedOrRemoved) {
  for (const bool replace : {true, false}) {
    SCOPED_TRACE(replace ? "replaced" : "removed");
    const std::string ours = counting_bytes(300);
    TempFile a(ours, "ours.bin");
    TempFile b(with(ours, 9, 'x'), "theirs.bin");
    const std::string newer = b.dir() + "/newer.bin";
    write_whole_file(newer, with(ours, 100, 'y'));
    Session s;
    s.stdin_text(b.path() + "\n");
    Screens seen(s);
    s.host.ui.before_key = [&](int n) {
      seen.at_key.push_back(s.host.ui.screen);
      if (n == 2) {
        if (replace)
          EXPECT_EQ(std::rename(newer.c_str(), b.path().c_str()), 0);
        else
          EXPECT_EQ(std::remove(b.path().c_str()), 0);
      }
    };
    s.keys({ctrl_o, ctrl_d, ctrl_d, ctrl_d, esc});
    ASSERT_EQ(s.run({a.path()}), 0);
    ASSERT_EQ(seen.at_key.size(), 5u);
    EXPECT_EQ(s.editor.st.cursor.offset, 9) << "no scan of the old contents";
    const std::string told = message_line(seen.at_key[3]);
    EXPECT_TRUE(told.ends_with(replace ? " replaced: comparison ended" : " gone: comparison ended"))
        << told;
    EXPECT_TRUE(told.starts_with("...")) << told;
    EXPECT_EQ(row_attrs(seen.at_key[2], 5, 9, 56).find('D'), 27u) << "byte 9 marked";
    EXPECT_EQ(row_attrs(seen.at_key[3], 5, 9, 56).find('D'), std::string::npos) << "marks gone";
    EXPECT_EQ(message_line(seen.at_key[4]).substr(0, 23), "No file to compare with");
    std::remove(newer.c_str());
  }
}

struct NameCase {
  const char* name;
  std::string typed;  // the other file's name in the directory, as typed
  std::string decoy;  // a file whose name is what the typed one would lose
  bool on_the_terminal;
};

class CompareNames : public ::testing::TestWithParam<NameCase> {};

// The name typed is the file compared with: UTF-8 characters and names longer than 80 bytes are
// kept as typed, never cut down to another file's name; the message line shows it as glyphs.
TEST_P(CompareNames, TheNameTypedIsTheFileOpened) {
  const NameCase& c = GetParam();
  const std::string ours = counting_bytes(300);
  TempFile a(ours, "ours.bin");
  TempFile wanted(with(ours, 200, 'x'), c.typed);
  write_whole_file(wanted.dir() + "/" + c.decoy, with(ours, 100, 'y'));
  const std::string path = wanted.dir() + "/" + c.typed;
  Session s;
  Screens seen(s);
  if (c.on_the_terminal) {
    s.host.prompts_terminal = true;
    s.keys({ctrl_o});
    s.host.ui.type_characters(path);
    s.keys({enter});
  } else {
    s.stdin_text(path + "\n");
    s.keys({ctrl_o});
  }
  s.keys({ctrl_d, esc});
  ASSERT_EQ(s.run({a.path()}), 0);
  EXPECT_EQ(s.editor.st.cursor.offset, 200);
  EXPECT_EQ(s.editor.compare.name, path);
  const Console& told = seen.at_key[seen.at_key.size() - 2];  // as Ctrl+D was read
  const std::string message = message_line(told);
  EXPECT_TRUE(message.starts_with("Comparing with ...")) << message;
  const std::string shown = name_cells(quote_name(path, true), true);  // as standard error has it
  EXPECT_TRUE(message.ends_with(shown.substr(shown.size() > 20 ? shown.size() - 20 : 0)))
      << message;
  std::remove((wanted.dir() + "/" + c.decoy).c_str());
}

const std::string long_base = std::string(90, 'l') + ".bin";

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareNames,
    ::testing::Values(
        NameCase{"Utf8FromStandardInput",
                 "donn\xC3\xA9"
                 "es.bin",
                 "donnes.bin", false},
        NameCase{"Utf8OnTheTerminal",
                 "donn\xC3\xA9"
                 "es.bin",
                 "donnes.bin", true},
        NameCase{"LongFromStandardInput", long_base + ".orig", long_base, false},
        NameCase{"LongOnTheTerminal", long_base + ".orig", long_base, true},
        // Not UTF-8: kept as typed, and quoted on the message line as on standard error.
        NameCase{"LatinOneByte", "caf\xE9.bin", "caf.bin", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Compare, EscCancelsALongScan) {
  TempFile a("", "big.bin");
  TempFile b("", "other.bin");
  // A terabyte (sparse): a scan over every core still runs when its progress first shows.
  for (const TempFile* f : {&a, &b}) ASSERT_TRUE(make_sparse_file(f->path(), file_offset{1} << 40));
  const CancelledScan r = cancel_long_scan(a.path(), b.path() + "\n", {ctrl_o, ctrl_d});
  EXPECT_TRUE(r.progress_seen);
  EXPECT_EQ(r.st.cursor.offset, 0);
  EXPECT_EQ(trimmed_row(r.last, 2).substr(0, 16), search_cancelled);
}

}  // namespace
}  // namespace pemzo::test
