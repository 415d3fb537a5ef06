// The options ahead of the file's name: --changes=N, --view-only and --mouse, what each makes
// of the run, and the words around them that keep their old meaning.
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/keys.h"
#include "support/fixtures.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

const std::string bad_changes =
    "Pemzo: --changes takes a whole number from 1 to 1048576 "
    "(--changes=N), not ";

TEST(RunOptions, WhatEachOptionMakesOfTheRun) {
  InDirectory dir;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // all of standard error, when the run is refused or the file is missing
    int capacity = 19;
    bool view_only = false;
    bool mouse = false;
    bool bios = false;
  } cases[] = {
      {{"file"}, 0, ""},
      {{"--changes=100", "file"}, 0, "", 100},
      {{"--changes=1", "file"}, 0, "", 1},
      {{"--changes=1048576", "file"}, 0, "", 1048576},
      {{"--changes=007", "file"}, 0, "", 7},
      {{"--changes=30", "--changes=40", "file"}, 0, "", 40},
      {{"--view-only", "file"}, 0, "", 19, true},
      {{"--mouse", "file"}, 0, "", 19, false, true},
      {{"--mouse", "--view-only", "--changes=50", "file", "-b"}, 0, "", 50, true, true, true},
      // After the name an option is the second argument, looked at only for -b, as before.
      {{"file", "--mouse"}, 0, ""},
      {{"file", "--changes=0"}, 0, ""},
      {{"--changes=0", "file"}, 1, bad_changes + "\"0\"\n"},
      {{"--changes=1048577", "file"}, 1, bad_changes + "\"1048577\"\n"},
      {{"--changes=99999999999999999999", "file"}, 1, bad_changes + "\"99999999999999999999\"\n"},
      {{"--changes=-5", "file"}, 1, bad_changes + "\"-5\"\n"},
      {{"--changes=+5", "file"}, 1, bad_changes + "\"+5\"\n"},
      {{"--changes=12a", "file"}, 1, bad_changes + "\"12a\"\n"},
      {{"--changes= 5", "file"}, 1, bad_changes + "\" 5\"\n"},
      {{"--changes=", "file"}, 1, bad_changes + "\"\"\n"},
      {{"--changes", "file"}, 1, bad_changes + "\"\"\n"},
      {{"--mouse", "--changes=x"}, 1, bad_changes + "\"x\"\n"},
      // A value the terminal would act on is quoted as a file name is, so it cannot move the
      // cursor, ring the bell or fake a line of its own.
      {{"--changes=\033[2J\a", "file"}, 1, bad_changes + "''$'\\033''[2J'$'\\a'\n"},
      {{"--changes=5\nFile: x not found", "file"},
       1,
       bad_changes + "'5'$'\\n''File: x not found'\n"},
      {{"--changes=it's", "file"}, 1, bad_changes + "\"it's\"\n"},
      // Words that are no option name files, as they always did.
      {{"--changesx"}, 2, "File: --changesx not found\n"},
      {{"--Mouse"}, 2, "File: --Mouse not found\n"},
      {{"--", "--mouse"}, 2, "File: --mouse not found\n"},
      {{"--mouse", "--", "--view-only"}, 2, "File: --view-only not found\n"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    Session s;
    s.keys({esc});
    EXPECT_EQ(s.run(c.args), c.status);
    if (c.status == 0) {
      EXPECT_EQ(s.editor.doc.capacity(), c.capacity);
      EXPECT_EQ(s.editor.st.view_only, c.view_only);
      EXPECT_EQ(s.host.mouse_captured, c.mouse);
      EXPECT_EQ(s.editor.console.directvideo, !c.bios);
      EXPECT_EQ(s.host.out, not_changed_report("file"));
    } else {
      EXPECT_EQ(s.host.err.substr(0, c.err.size()), c.err);
      if (c.status == 1) {
        EXPECT_EQ(s.host.err, c.err);
      }
      EXPECT_EQ(s.host.screens_opened, 0);
    }
  }
}

// The options come off the line first; what is left counts as the whole line did.
TEST(RunOptions, TheRestOfTheLineKeepsItsMeaning) {
  Session alone;
  EXPECT_EQ(alone.run({"--mouse"}), 1);
  EXPECT_NE(alone.host.out.find("Usage: Pemzo [-hH?] filename.ext [-b]"), std::string::npos);

  Session help_switch;
  EXPECT_EQ(help_switch.run({"--view-only", "-h"}), 1);
  EXPECT_NE(help_switch.host.out.find("Extended usage:"), std::string::npos);

  Session help;
  EXPECT_EQ(help.run({"--help"}), 0);
  for (const char* line : {"--changes=N", "--view-only", "--mouse", "1 to 1048576"})
    EXPECT_NE(help.host.out.find(line), std::string::npos) << line;
}

// A writable file opened with --view-only: the view-only notice and its key wait, typed bytes
// shown and counted, Ctrl+W refused, Esc leaves at once, and the file is not even opened for
// writing.
TEST(RunOptions, ViewOnlyOnAWritableFile) {
  TempFile f("0123456789abcdef");
  Session s;
  Console at_esc;
  s.host.ui.before_key = [&](int k) {
    if (k == 4) at_esc = s.host.ui.screen;
  };
  s.keys({from_char('4'), from_char('1'), f4, ctrl_w, esc});
  EXPECT_EQ(s.run({"--view-only", f.path()}), 0);
  EXPECT_EQ(s.host.err, view_only_asked_notice + "\n" + press_any_key);
  EXPECT_EQ(s.host.any_key_waits, 1);
  EXPECT_FALSE(DocumentAccess::file(s.editor.doc).writable());
  EXPECT_EQ(row_text(at_esc, 5, 9, 10), "41");
  EXPECT_EQ(row_text(at_esc, 2, 65, 74), changes_label + "01");
  EXPECT_EQ(message_line(at_esc), view_only_no_write);
  EXPECT_EQ(s.host.ui.keys_taken, 5) << "no question at the exit";
  EXPECT_EQ(s.host.out, not_changed_report(f.path()));
  EXPECT_EQ(f.contents(), "0123456789abcdef");
}

// In view-only mode, asked for or not, the first change says once that changes are shown and
// never written, and a full journal points to Ctrl+U, as Ctrl+W writes nothing there.
TEST(RunOptions, ViewOnlySaysWhatItIs) {
  const std::string within = std::string(9, ' ');  // the message line's end, up to column 53
  const struct {
    const char* name;
    std::vector<std::string> args;  // before the file's name
    bool read_only;                 // the file cannot be opened for writing
    Keys keys;
    std::string paste;                  // pasted after the keys, when given
    std::vector<std::string> messages;  // the message line (to column 53) after each key
  } cases[] = {
      {"AskedForFirstChangeOnce",
       {"--view-only"},
       false,
       {from_char('4'), from_char('1'), down, from_char('4')},
       "",
       {view_only_change_notice, view_only_change_notice, "", ""}},
      {"ReadOnlyFile", {}, true, {f4, from_char('x')}, "", {"", view_only_change_notice}},
      {"JournalFullPointsToUndo",
       {"--view-only", "--changes=1"},
       false,
       {from_char('4'), from_char('1'), from_char('4')},
       "",
       {view_only_change_notice, view_only_change_notice,
        "Journal full: 1 change; Ctrl+U frees one"}},
      {"EditingJournalFullStillWrites",
       {"--changes=1"},
       false,
       {from_char('4'), from_char('1'), from_char('4')},
       "",
       {"", "", "Journal full: 1 change; Ctrl+W writes"}},
      {"PasteTooLongPointsToUndo",
       {"--view-only"},
       false,
       {from_char('4'), from_char('1')},
       std::string(60, '7'),
       {view_only_change_notice, view_only_change_notice,
        "Paste needs 30 changes, 18 free (Ctrl+U)"}},
      {"FirstChangeAPaste", {"--view-only"}, false, {home}, "4142", {"", view_only_change_notice}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFile f(std::string(64, '.'));
    std::string path = f.path();
    if (c.read_only) {
      // Root may write a file of mode 0444, never a running executable (ETXTBSY).
      if (::geteuid() == 0) {
        char buf[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        ASSERT_GT(n, 0);
        path.assign(buf, static_cast<std::size_t>(n));
      } else {
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
      }
    }
    Session s;
    Screens seen(s);
    for (const keystroke k : c.keys) s.keys({k});
    if (!c.paste.empty()) s.paste(c.paste);
    s.keys({esc, from_char('N')});  // N answers the save question where there is one
    std::vector<std::string> args = c.args;
    args.push_back(path);
    EXPECT_EQ(s.run(args), 0);
    const bool asked = !c.args.empty() && c.args[0] == "--view-only";
    EXPECT_EQ(s.editor.st.view_only, asked || c.read_only);
    EXPECT_EQ(s.host.err.substr(0, s.host.err.find('\n')), asked         ? view_only_asked_notice
                                                           : c.read_only ? view_only_notice
                                                                         : "");
    ASSERT_GE(seen.at_key.size(), c.messages.size() + 1);
    for (std::size_t k = 0; k < c.messages.size(); ++k) {
      const std::string line = row_text(seen.at_key[k + 1], 2, 1, 53);
      EXPECT_EQ(line.substr(0, line.find_last_not_of(' ') + 1), c.messages[k]) << "after key " << k;
    }
    EXPECT_EQ(f.contents(), std::string(64, '.'));
  }
}

// With room for 100 changes, 64 typed bytes (four rows of the character area) are all kept,
// shown, written on Y and reported.
TEST(RunOptions, AHundredChangesTakeSixtyFourBytesAndWriteThem) {
  TempFile f(std::string(256, '.'));
  Session s;
  Console before_exit;
  const std::string typed = "The quick brown fox jumps over the lazy dog; 0123456789 ABCDEFGHI";
  s.keys({f4});
  for (int row = 0; row < 4; ++row) {
    s.type(typed.substr(static_cast<std::size_t>(row) * 16, 16));
    s.keys({down, home});
  }
  s.host.ui.before_key = [&](int) { before_exit = s.host.ui.screen; };
  s.keys({esc, from_char('Y')});
  EXPECT_EQ(s.run({"--changes=100", f.path()}), 0);
  EXPECT_EQ(s.editor.doc.saved_count(), 64);
  std::string expected(256, '.');
  expected.replace(0, 64, typed.substr(0, 64));
  EXPECT_EQ(f.contents(), expected);
  std::string report = written_report_head(64, f.path());
  for (int k = 0; k < 64; ++k) report += change_line(k, '.', typed[static_cast<std::size_t>(k)]);
  EXPECT_EQ(s.host.out, report);
}

// With room for 100 changes a bracketed paste of 64 hex pairs is entered whole (19 would
// refuse it) and written on Y; without the option the same paste enters nothing.
TEST(RunOptions, AHundredChangesTakeAPasteOfSixtyFourBytes) {
  std::string pairs, bytes;
  for (int k = 0; k < 64; ++k) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X ", k ^ 0xA5);
    pairs += pair;
    bytes += static_cast<char>(k ^ 0xA5);
  }
  for (const bool room : {true, false}) {
    SCOPED_TRACE(room ? "--changes=100" : "the journal's 19");
    TempFile f(std::string(128, '.'));
    Session s;
    s.paste(pairs).keys({esc, from_char('Y')});
    std::vector<std::string> args = {f.path()};
    if (room) args.insert(args.begin(), "--changes=100");
    EXPECT_EQ(s.run(args), 0);
    EXPECT_EQ(f.contents(), room ? bytes + std::string(64, '.') : std::string(128, '.'));
    EXPECT_EQ(s.editor.doc.saved_count(), room ? 64 : 0);
  }
}

// A count of three digits, then fewer: the Changes field shows every digit and blanks what the
// longer count covered; the journal full at 100 refuses the next byte with the bell.
TEST(RunOptions, TheChangesFieldGrowsAndShrinksWithTheCount) {
  TempFile f(std::string(256, '.'));
  Session s;
  Screens screens(s);
  s.keys({f4});
  for (int row = 0; row < 7; ++row) {
    s.type(std::string(16, 'x'));
    s.keys({down, home});
  }
  s.type("xxxx");  // 112 + 4 keys: the last 16 are refused
  s.keys({ctrl_u});
  s.keys({esc, from_char('N')});
  EXPECT_EQ(s.run({"--changes=100", f.path()}), 0);
  const std::size_t at_undo = screens.at_key.size() - 3, after_undo = at_undo + 1;
  EXPECT_EQ(row_text(screens.at_key[at_undo], 2, 55, 80),
            page_label + "0000 " + changes_label + "100     ");
  EXPECT_EQ(row_text(screens.at_key[after_undo], 2, 55, 80),
            page_label + "0000 " + changes_label + "99      ");
  EXPECT_EQ(s.host.ui.beeps, 16);
  EXPECT_EQ(row_text(screens.at_key[at_undo], 11, 59, 74), "xxxx............");
  EXPECT_EQ(row_text(screens.at_key[at_undo], 12, 59, 74), "................");
}

}  // namespace
}  // namespace pemzo::test
