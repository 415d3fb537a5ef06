// Ctrl+U and Ctrl+Y by steps, through the real main loop: a typed byte, a paste, each match
// answered Y and a run of A are one step each; undoing a step gives every byte what it showed
// before it; Ctrl+Y takes back the last undo (Ctrl+U or F2) until a change is made.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/keys.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

const keystroke Y = from_char('Y'), N = from_char('N'), A = from_char('A');

keystroke k(char c) {
  return from_char(static_cast<unsigned char>(c));
}

// One input: a key, or a bracketed paste.
struct In {
  In(keystroke key) : key(key) {}  // NOLINT: a key is an input
  keystroke key = 0;
  std::string pasted;
  bool paste = false;
};

In paste_of(const std::string& text) {
  In in(0);
  in.pasted = text;
  in.paste = true;
  return in;
}

using Script = std::vector<In>;

Script operator+(Script a, const Script& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What a run showed as its last input was read, and what it left.
struct Outcome {
  std::string message;
  int changes = 0;
  file_offset cursor = -1;
  bool in_characters = false;
  Console screen;
  std::string file;    // after Esc and Y
  std::string report;  // standard output
  int beeps = 0;
};

// Runs `script` on a file holding `contents`, then Esc and Y (Y is left unread when nothing is
// changed). `at_each` runs as each input is read, with the number read before it.
Outcome run_script(const std::string& contents, const Script& script, const std::string& input = "",
                   std::vector<std::string> options = {},
                   const std::function<void(Session&, int)>& at_each = {}) {
  TempFile f(contents);
  Session s;
  s.stdin_text(input);
  Outcome o;
  const int last = static_cast<int>(script.size());
  s.host.ui.before_key = [&](int n) {
    if (at_each) at_each(s, n);
    if (n != last) return;
    o.message = message_line(s.host.ui.screen);
    o.changes = s.editor.doc.change_count();
    o.cursor = s.editor.st.cursor.offset;
    o.in_characters = s.editor.st.cursor.in_characters();
    o.screen = s.host.ui.screen;
    o.beeps = s.host.ui.beeps;
  };
  for (const In& in : script) {
    if (in.paste)
      s.paste(in.pasted);
    else
      s.keys({in.key});
  }
  s.keys({esc, Y});
  options.push_back(f.path());
  s.run(options);
  o.file = f.contents();
  o.report = s.host.out;
  return o;
}

const std::string dots(8, '.');

struct RedoCase {
  const char* what;
  Script script;  // on "........", the cursor on offset 0 in the hex area
  std::string file;
  int changes;
  file_offset cursor;
  std::string message;
};

void PrintTo(const RedoCase& c, std::ostream* os) {
  *os << c.what;
}

const RedoCase redo_cases[] = {
    {"Ctrl+U then Ctrl+Y", {k('4'), k('1'), ctrl_u, ctrl_y}, "A.......", 1, 0, ""},
    {"F2 then Ctrl+Y", {k('4'), k('1'), left, f2, ctrl_y}, "A.......", 1, 0, ""},
    {"F2 on a byte typed twice, then Ctrl+Y: its last value",
     {k('4'), k('1'), left, k('2'), left, f2, ctrl_y},
     "B.......",
     1,
     0,
     ""},
    {"two undos, one redo: the last undo comes back",
     {k('4'), k('1'), k('4'), k('2'), ctrl_u, ctrl_u, ctrl_y},
     "A.......",
     1,
     0,
     ""},
    {"two undos, two redos",
     {k('4'), k('1'), k('4'), k('2'), ctrl_u, ctrl_u, ctrl_y, ctrl_y},
     "AB......",
     2,
     1,
     ""},
    {"F2, then Ctrl+U, then two redos: the newest undo first",
     {k('4'), k('1'), k('4'), k('2'), left, f2, ctrl_u, ctrl_y, ctrl_y},
     "AB......",
     2,
     1,
     ""},
    {"Ctrl+U takes a redone F2 back again",
     {k('4'), k('1'), left, f2, ctrl_y, ctrl_u},
     dots,
     0,
     0,
     ""},
    {"nothing undone: nothing to redo",
     {k('4'), k('1'), ctrl_y},
     "A.......",
     1,
     1,
     "Nothing to redo"},
    {"every redo made: nothing more",
     {k('4'), k('1'), ctrl_u, ctrl_y, ctrl_y},
     "A.......",
     1,
     0,
     "Nothing to redo"},
    {"in the character area", {f4, k('x'), ctrl_u, ctrl_y}, "x.......", 1, 0, ""},
};

class Redo : public testing::TestWithParam<RedoCase> {};

TEST_P(Redo, TakesBackTheLastUndo) {
  const RedoCase& c = GetParam();
  const Outcome o = run_script(dots, c.script);
  EXPECT_EQ(o.changes, c.changes);
  EXPECT_EQ(o.cursor, c.cursor);
  EXPECT_EQ(o.message, c.message);
  EXPECT_EQ(o.file, c.file);
}

INSTANTIATE_TEST_SUITE_P(Cases, Redo, testing::ValuesIn(redo_cases));

// What comes between a Ctrl+U and a Ctrl+Y: moves, searches and windows keep the redo, a change
// drops it.
struct BetweenCase {
  const char* what;
  Script between;
  std::string input;  // standard input, for the prompts
  bool kept;
  std::string file;  // saved at the end
};

void PrintTo(const BetweenCase& c, std::ostream* os) {
  *os << c.what;
}

const BetweenCase between_cases[] = {
    {"nothing", {}, "", true, "A......."},
    {"Right and Left", {right, left, down, up}, "", true, "A......."},
    {"Ctrl+G to an offset and Ctrl+End", {ctrl_g, ctrl_end}, "5\n", true, "A......."},
    {"a search that finds and one that does not", {f5, f6}, "..\nEE\n", true, "A......."},
    {"the help window", {f1, esc}, "", true, "A......."},
    {"the keys window and the inspector", {f11, esc, f12, esc}, "", true, "A......."},
    {"F9 twice and F4 twice", {f9, f9, f4, f4}, "", true, "A......."},
    {"Ctrl+W answered N", {ctrl_w, N}, "", true, "A......."},
    {"a refused key", {k('g')}, "", true, "A......."},
    {"a typed byte", {right, right, k('4'), k('2')}, "", false, ".B......"},
    {"a paste", {paste_of("43")}, "", false, "C......."},
    {"a replace", {f5, ctrl_r, A}, "..\nZZ\n", false, "ZZZZZZZZ"},
};

class RedoKept : public testing::TestWithParam<BetweenCase> {};

TEST_P(RedoKept, UntilAChangeIsMade) {
  const BetweenCase& c = GetParam();
  // 41 typed at offset 0, taken back, the keys between, then Ctrl+Y.
  const Outcome o =
      run_script(dots, Script{k('4'), k('1'), ctrl_u} + c.between + Script{ctrl_y}, c.input);
  if (c.kept) {
    EXPECT_EQ(o.cursor, 0) << "the redo lands on its byte";
    EXPECT_NE(o.message, "Nothing to redo");
  } else {
    EXPECT_EQ(o.message, "Nothing to redo");
  }
  EXPECT_EQ(o.file, c.file);
}

INSTANTIATE_TEST_SUITE_P(Cases, RedoKept, testing::ValuesIn(between_cases));

// A 64-byte paste (in a journal of 64) over two bytes typed before it: one Ctrl+U gives those two
// their typed values back and every other byte the file's; one Ctrl+Y makes the paste again, and
// the save writes it with the report listing all 64 bytes.
TEST(StepUndo, APasteOverEarlierChangesIsOneStep) {
  const std::string contents(128, '.');
  std::string pasted_text, pasted;
  for (int b = 0; b < 64; ++b) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X ", 0xC0 + b);
    pasted_text += pair;
    pasted += static_cast<char>(0xC0 + b);
  }
  // 41 at offset 3 and 5A at offset 10, then the paste from offset 0.
  const Script typed = {right, right, right, right, right,  right,  k('4'), k('1'),
                        right, right, right, right, right,  right,  right,  right,
                        right, right, right, right, k('5'), k('A'), home};
  const Script pasting = typed + Script{paste_of(pasted_text)};

  const Outcome undone = run_script(contents, pasting + Script{ctrl_u}, "", {"--changes=64"});
  EXPECT_EQ(undone.changes, 2);
  EXPECT_EQ(undone.cursor, 0);
  EXPECT_EQ(undone.message, "64 bytes undone");
  // Row 5 shows offsets 0 to 15: 41 and 5A highlighted, the rest the file's dots.
  EXPECT_EQ(row_text(undone.screen, 5, 9, 55), "2E 2E 2E 41 2E 2E 2E 2E 2E 2E 5A 2E 2E 2E 2E 2E");
  EXPECT_EQ(row_attrs(undone.screen, 5, 18, 19), "HH");
  EXPECT_EQ(row_attrs(undone.screen, 5, 39, 40), "HH");
  EXPECT_EQ(row_attrs(undone.screen, 5, 9, 10), "..");
  EXPECT_EQ(row_text(undone.screen, 8, 9, 10), "2E") << "the paste's last row is taken back too";
  std::string expected_undone = contents;
  expected_undone[3] = 'A';
  expected_undone[10] = 'Z';
  EXPECT_EQ(undone.file, expected_undone);

  const Outcome twice =
      run_script(contents, pasting + Script{ctrl_u, ctrl_u}, "", {"--changes=64"});
  EXPECT_EQ(twice.changes, 1) << "the next Ctrl+U takes the newest typed byte";
  EXPECT_EQ(twice.cursor, 10);

  const Outcome redone =
      run_script(contents, pasting + Script{ctrl_u, ctrl_y}, "", {"--changes=64"});
  EXPECT_EQ(redone.changes, 64);
  EXPECT_EQ(redone.cursor, 0);
  EXPECT_EQ(redone.message, "64 bytes redone");
  for (int b = 0; b < 16; ++b)
    EXPECT_EQ(row_attrs(redone.screen, 8, 9 + 3 * b, 10 + 3 * b), "HH") << "offset " << 48 + b;
  EXPECT_EQ(redone.file, pasted + contents.substr(64));
  // The report in slot order: the two typed bytes kept their places.
  std::string report = change_line(3, 0x2E, 0xC3) + change_line(10, 0x2E, 0xCA);
  for (int b = 0; b < 64; ++b)
    if (b != 3 && b != 10) report += change_line(b, 0x2E, 0xC0 + b);
  EXPECT_NE(redone.report.find(report), std::string::npos) << redone.report;
  EXPECT_NE(redone.report.find("64 changes written"), std::string::npos);
}

// Replace: each match answered Y is a step, a run of A one step, also after a Y and over bytes
// changed before it.
struct ReplaceCase {
  const char* what;
  std::string file;
  Script script;
  std::string input;
  std::string saved;
  int changes;
  std::string message;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) {
  *os << c.what;
}

const std::string abs_ = "AB.AB.AB.AB";

const ReplaceCase replace_cases[] = {
    {"A: one Ctrl+U takes the run back",
     abs_,
     {f5, ctrl_r, A, ctrl_u},
     "AB\nXY\n",
     abs_,
     0,
     "8 bytes undone"},
    {"A: one Ctrl+Y makes it again",
     abs_,
     {f5, ctrl_r, A, ctrl_u, ctrl_y},
     "AB\nXY\n",
     "XY.XY.XY.XY",
     8,
     "8 bytes redone"},
    {"Y by Y: one Ctrl+U takes back the last match",
     abs_,
     {f5, ctrl_r, Y, Y, Y, Y, ctrl_u},
     "AB\nXY\n",
     "XY.XY.XY.AB",
     6,
     "2 bytes undone"},
    {"Y by Y: two Ctrl+U the last two",
     abs_,
     {f5, ctrl_r, Y, Y, Y, Y, ctrl_u, ctrl_u},
     "AB\nXY\n",
     "XY.XY.AB.AB",
     4,
     "2 bytes undone"},
    {"Y by Y: all four, then two redone",
     abs_,
     {f5, ctrl_r, Y, Y, Y, Y, ctrl_u, ctrl_u, ctrl_u, ctrl_u, ctrl_y, ctrl_y},
     "AB\nXY\n",
     "XY.XY.AB.AB",
     4,
     "2 bytes redone"},
    {"Y, N, Y then Esc: the last Y is the last step",
     abs_,
     {f5, ctrl_r, Y, N, Y, esc, ctrl_u},
     "AB\nXY\n",
     "XY.AB.AB.AB",
     2,
     "2 bytes undone"},
    {"Y then A: the run from A is one step",
     abs_,
     {f5, ctrl_r, Y, A, ctrl_u},
     "AB\nXY\n",
     "XY.AB.AB.AB",
     2,
     "6 bytes undone"},
    {"A over bytes typed before: their typed values come back",
     "AC.AC.AC.AC",
     {f4, right, k('B'), right, right, k('B'), home, f5, ctrl_r, A, ctrl_u},
     "AB\nXY\n",
     "AB.AB.AC.AC",
     2,
     "4 bytes undone"},
    {"a hex replace with ?? keeps those bytes out of the step",
     "\x01\x02\x03\x01\x02\x03",
     {f6, ctrl_r, A, ctrl_u, ctrl_y, ctrl_u},
     "01 ?? 03\nFF ?? FF\n",
     "\x01\x02\x03\x01\x02\x03",
     0,
     "4 bytes undone"},
};

class ReplaceSteps : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceSteps, UndoneAndRedoneByStep) {
  const ReplaceCase& c = GetParam();
  const Outcome o = run_script(c.file, c.script, c.input);
  EXPECT_EQ(o.changes, c.changes);
  EXPECT_EQ(o.message, c.message);
  EXPECT_EQ(o.file, c.saved);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceSteps, testing::ValuesIn(replace_cases));

// A run of A cut short by Esc while it scans on is one step too: what it replaced before the Esc.
TEST(StepUndo, ARunStoppedByEscIsOneStep) {
  TempFile f("");
  ASSERT_TRUE(make_sparse_file(f.path(), file_offset{1} << 40));
  ASSERT_TRUE(write_at(f.path(), 0, "AB.AB"));
  Session s;
  s.host.clock_step = 40;
  s.stdin_text("AB\nXY\n");
  s.keys({f5, ctrl_r, A});
  std::string stopped;
  s.host.ui.push_key(esc, [&] {
    stopped = message_line(s.screen());
    return stopped.starts_with("Replacing... ");
  });
  std::vector<std::string> messages;
  std::vector<int> changes;
  s.host.ui.before_key = [&](int) {
    messages.push_back(message_line(s.screen()));
    changes.push_back(s.editor.doc.change_count());
  };
  s.keys({ctrl_u, ctrl_u, esc});
  ASSERT_EQ(s.run({f.path()}), 0);
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(messages[messages.size() - 3], "Replace stopped, 2 replaced");
  EXPECT_EQ(changes[changes.size() - 3], 4);
  EXPECT_EQ(messages[messages.size() - 2], "4 bytes undone");
  EXPECT_EQ(changes[changes.size() - 2], 0);
  EXPECT_EQ(messages.back(), no_changes_to_undo);
}

// The journal's room rule holds for a redo: with the journal filled behind the editor (no key
// can fill it while a redo waits, as every change drops the redo) Ctrl+Y is refused with the
// journal-full notice and the bell, the redo kept; once a place is free again it is made.
TEST(RedoRoom, RefusedWhenTheJournalIsFull) {
  const Script script = {k('4'), k('1'), ctrl_u, ctrl_y, ctrl_y};
  Console refused;
  int changes_refused = -1, beeps_refused = -1;
  const Outcome o = run_script(dots, script, "", {"--changes=2"}, [&](Session& s, int n) {
    ChangeJournal& j = DocumentAccess::journal(s.editor.doc);
    if (n == 3) {  // before the first Ctrl+Y: two places taken behind the editor
      journal_record(j, 5, 'x', '.');
      journal_record(j, 6, 'y', '.');
    }
    if (n == 4) {  // before the second: one given back
      refused = s.host.ui.screen;
      changes_refused = s.editor.doc.change_count();
      beeps_refused = s.host.ui.beeps;
      journal_undo(j, 6);
    }
  });
  EXPECT_EQ(message_line(refused), journal_full_notice(2));
  EXPECT_EQ(changes_refused, 2);
  EXPECT_EQ(beeps_refused, 1);
  EXPECT_EQ(row_text(refused, 5, 9, 10), "2E") << "nothing redone";
  EXPECT_EQ(o.changes, 2);
  EXPECT_EQ(o.cursor, 0);
  EXPECT_EQ(o.file, "A....x..");
}

// Ctrl+W forgets the steps once it has written a byte: what it wrote cannot be taken back and
// nothing undone before it can be redone. A change it could not write stays in the journal,
// and Ctrl+U still takes it back.
TEST(StepUndo, WrittenChangesLeaveTheSteps) {
  {
    const Outcome o =
        run_script(dots, {k('4'), k('1'), k('4'), k('2'), ctrl_u, ctrl_w, Y, ctrl_y, ctrl_u});
    EXPECT_EQ(o.message, no_changes_to_undo);
    EXPECT_EQ(o.file, "A.......");
  }
  TempFile f(dots);
  Session s;
  s.keys({k('4'), k('1'), k('4'), k('2')});
  // Another program rewrites offset 1 before Ctrl+W: its change is kept, not written.
  s.host.ui.push_pause([&] { write_at(f.path(), 1, "Q"); });
  s.keys({ctrl_w, Y, ctrl_u, ctrl_u, esc});
  std::vector<int> changes;
  std::vector<std::string> messages;
  s.host.ui.before_key = [&](int) {
    changes.push_back(s.editor.doc.change_count());
    messages.push_back(message_line(s.host.ui.screen));
  };
  ASSERT_EQ(s.run({f.path()}), 0);
  ASSERT_GE(changes.size(), 3u);
  // Before the last Ctrl+U and before Esc.
  EXPECT_EQ(changes[changes.size() - 3], 1) << "Ctrl+W kept the change it could not write";
  EXPECT_EQ(changes[changes.size() - 2], 0) << "the change kept went back";
  EXPECT_EQ(messages.back(), no_changes_to_undo);
  EXPECT_EQ(f.contents(), "AQ......");
}

}  // namespace
}  // namespace pemzo::test
