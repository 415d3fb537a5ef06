// Bookmarks (Ctrl+X) through the whole program: set, go, list and clear; kept per file between
// runs in the state file, which runs on other files share; a damaged or unreadable state file;
// a run killed while it writes the state file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "base/keys.h"
#include "editing/bookmark_store.h"
#include "screen/bookmark_marks.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

const keystroke S_key = from_char('S'), C_key = from_char('C');
keystroke digit(int n) {
  return from_char(static_cast<unsigned char>('0' + n));
}

// A private XDG_STATE_HOME beside the files the runs open.
struct StateHome {
  TempFile data{counting_bytes(0x400)};
  std::string home() const { return data.dir() + "/state"; }
  std::string path() const { return home() + "/pemzo/bookmarks"; }
  void write(const std::string& text) const {
    ::mkdir(home().c_str(), 0700);
    ::mkdir((home() + "/pemzo").c_str(), 0700);
    write_whole_file(path(), text);
  }
  // The bookmarks the state file holds for `file`.
  BookmarkSet kept(const std::string& file) const {
    BookmarkSet marks;
    load_bookmarks(path(), file, &marks);
    return marks;
  }
};

BookmarkSet with(std::initializer_list<std::pair<int, file_offset>> marks) {
  BookmarkSet b = no_bookmarks;
  for (const auto& [n, at] : marks) b[static_cast<std::size_t>(n)] = at;
  return b;
}

// The marks column (76) of the data rows 5 to 20, a '.' for a blank.
std::string marks_column(const Console& c) {
  std::string out;
  for (int row = 5; row <= 20; ++row) {
    const Cell cell = c.cell(76, row);
    out += cell.ch == ' ' ? '.' : static_cast<char>(cell.ch);
  }
  return out;
}

struct BookmarkRun {
  int status = -1;
  file_offset cursor = -1;
  Console last;  // the screen as the closing Esc was read
  std::string err;
};

// One run on `file` with the state home, standard input `input` and the keys `ks`, then Esc.
BookmarkRun run_on(const StateHome& h, const std::string& file, const Keys& ks,
                   const std::string& input = "") {
  Session s;
  s.host.env = {{"XDG_STATE_HOME", h.home()}};
  s.stdin_text(input);
  for (keystroke k : ks) s.keys({k});
  s.keys({esc});
  BookmarkRun r;
  const int leaving = static_cast<int>(ks.size());
  s.host.ui.before_key = [&](int n) {
    if (n == leaving) r.last = s.host.ui.screen;
  };
  r.status = s.run({file});
  r.cursor = s.editor.st.cursor.offset;
  r.err = s.host.err;
  return r;
}

TEST(Bookmarks, SetGoListAndClear) {
  struct Case {
    const char* what;
    std::string input;  // Ctrl+G's answers
    Keys keys;
    file_offset cursor;
    std::string message;
    std::string marks;  // the marks column of the page shown at the end
    BookmarkSet kept;   // in the state file after the run
  } cases[] = {
      {"set at the cursor",
       "0x25\n",
       {ctrl_g, ctrl_x, S_key, digit(3)},
       0x25,
       "Bookmark 3 set at 00000025",
       "..3.............",
       with({{3, 0x25}})},
      {"a small s sets too",
       "0x25\n",
       {ctrl_g, ctrl_x, from_char('s'), digit(0)},
       0x25,
       "Bookmark 0 set at 00000025",
       "..0.............",
       with({{0, 0x25}})},
      {"set, then go back to it from another page",
       "0x25\n",
       {ctrl_g, ctrl_x, S_key, digit(3), ctrl_end, ctrl_x, digit(3)},
       0x25,
       "At bookmark 3",
       "..3.............",
       with({{3, 0x25}})},
      {"go to one on another page",
       "0x325\n0\n",
       {ctrl_g, ctrl_x, S_key, digit(9), ctrl_g, ctrl_x, digit(9)},
       0x325,
       "At bookmark 9",
       "..9.............",
       with({{9, 0x325}})},
      {"the lowest of a row's bookmarks is its mark",
       "0x25\n0x2F\n",
       {ctrl_g, ctrl_x, S_key, digit(7), ctrl_g, ctrl_x, S_key, digit(2)},
       0x2F,
       "Bookmark 2 set at 0000002F",
       "..2.............",
       with({{2, 0x2F}, {7, 0x25}})},
      {"set again moves it",
       "0x25\n0xF0\n",
       {ctrl_g, ctrl_x, S_key, digit(3), ctrl_g, ctrl_x, S_key, digit(3)},
       0xF0,
       "Bookmark 3 set at 000000F0",
       "...............3",
       with({{3, 0xF0}})},
      {"clear",
       "0x25\n",
       {ctrl_g, ctrl_x, S_key, digit(3), ctrl_x, C_key, digit(3)},
       0x25,
       "Bookmark 3 cleared",
       "................",
       no_bookmarks},
      {"go to one cleared",
       "0x25\n",
       {ctrl_g, ctrl_x, S_key, digit(3), ctrl_x, C_key, digit(3), ctrl_x, digit(3)},
       0x25,
       "Bookmark 3 is not set",
       "................",
       no_bookmarks},
      {"clear one not set",
       "",
       {ctrl_x, C_key, digit(4)},
       0,
       "Bookmark 4 is not set",
       "................",
       no_bookmarks},
      {"Esc closes the window",
       "0x25\n",
       {ctrl_g, ctrl_x, esc},
       0x25,
       "",
       "................",
       no_bookmarks},
      {"S, then Esc, sets nothing",
       "0x25\n",
       {ctrl_g, ctrl_x, S_key, esc},
       0x25,
       "",
       "................",
       no_bookmarks},
      {"another key closes the window and does nothing",
       "",
       {ctrl_x, from_char('4'), ctrl_x, f5},
       0,
       "Bookmark 4 is not set",
       "................",
       no_bookmarks},
      {"in the character area the cursor stays there",
       "",
       {right, right, ctrl_x, S_key, digit(1), f4, ctrl_home, ctrl_x, digit(1)},
       1,
       "At bookmark 1",
       "1...............",
       with({{1, 1}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StateHome h;
    const BookmarkRun r = run_on(h, h.data.path(), c.keys, c.input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.cursor, c.cursor);
    EXPECT_EQ(message_line(r.last), c.message);
    EXPECT_EQ(marks_column(r.last), c.marks);
    EXPECT_EQ(h.kept(h.data.path()), c.kept);
  }
}

TEST(Bookmarks, TheWindowListsEachWithItsBytes) {
  StateHome h;
  h.write(std::string("# mine\n") + "0=0 3=41 5=3FC 8=5000\t" + h.data.path() + "\n");
  Session s;
  s.host.env = {{"XDG_STATE_HOME", h.home()}};
  std::vector<Console> seen;
  s.host.ui.before_key = [&](int) { seen.push_back(s.host.ui.screen); };
  s.keys({from_char('4'), from_char('2'), ctrl_x, esc, esc, from_char('N')});
  ASSERT_EQ(s.run({h.data.path()}), 0);
  ASSERT_EQ(seen.size(), 6u);
  const Console& open = seen[3];
  EXPECT_EQ(open.cell(1, 3).ch, 0xC9);
  EXPECT_EQ(open.cell(79, 16).ch, 0xBC);
  EXPECT_EQ(row_text(open, 4, 2, 78),
            "Bookmarks: a digit goes there; S and a digit sets one here; C clears one     ");
  const std::vector<std::string> rows = {
      // The change typed at offset 0 shows, as the page does.
      " 0  00000000  42 01 02 03 04 05 06 07  B\xFA\xFA\xFA\xFA\xFA\xFA\xFA",
      " 1  -",
      " 2  -",
      " 3  00000041  41 42 43 44 45 46 47 48  ABCDEFGH",
      " 4  -",
      // The file's last four bytes: the rest of the row is blank.
      " 5  000003FC  FC FD FE FF              \xFA\xFA\xFA\xFA",
      " 6  -",
      " 7  -",
      " 8  00005000  past the end of the file",
      " 9  -",
      " Esc closes this window.",
  };
  for (std::size_t k = 0; k < rows.size(); ++k) {
    std::string row = row_text(open, 5 + static_cast<int>(k), 2, 78);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    EXPECT_EQ(row, rows[k]) << k;
  }
  // Closed, the screen is as before, the marks on rows 5 (0), 9 (3) and none else on page 0.
  EXPECT_EQ(marks_column(seen[4]), "0...3...........");
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(row_text(seen[4], row), row_text(seen[2], row)) << row;
}

TEST(Bookmarks, KeptForTheSameFileAndNotForAnother) {
  StateHome h;
  const std::string other = h.data.dir() + "/other.bin";
  write_whole_file(other, counting_bytes(0x400));
  const std::string link = h.data.dir() + "/link.bin";
  ASSERT_EQ(::symlink(h.data.path().c_str(), link.c_str()), 0);

  run_on(h, h.data.path(), {ctrl_g, ctrl_x, S_key, digit(3), ctrl_g, ctrl_x, S_key, digit(7)},
         "0x25\n0x310\n");
  // The second run shows the marks on its first screen and goes to them.
  const BookmarkRun again = run_on(h, h.data.path(), {ctrl_x, digit(7)});
  EXPECT_EQ(again.cursor, 0x310);
  EXPECT_EQ(marks_column(again.last), ".7..............");
  const BookmarkRun first = run_on(h, h.data.path(), {});
  EXPECT_EQ(marks_column(first.last), "..3.............");
  EXPECT_EQ(message_line(first.last), "");
  // Through a symbolic link it is the same file.
  EXPECT_EQ(run_on(h, link, {ctrl_x, digit(3)}).cursor, 0x25);
  // Another file has none of them.
  const BookmarkRun elsewhere = run_on(h, other, {ctrl_x, digit(3)});
  EXPECT_EQ(elsewhere.cursor, 0);
  EXPECT_EQ(message_line(elsewhere.last), "Bookmark 3 is not set");
  EXPECT_EQ(marks_column(elsewhere.last), "................");
}

// Run A on one file reads the state file, run B on another sets a bookmark meanwhile, then A
// sets one: the state file keeps both, as A read it again before writing.
TEST(Bookmarks, TwoRunsOnTwoFilesEachKeepTheirs) {
  StateHome h;
  const std::string other = h.data.dir() + "/other.bin";
  write_whole_file(other, counting_bytes(0x400));
  h.write("0=100\t" + other + "\n5=200\t" + h.data.path() + "\n");

  Session a;
  a.host.env = {{"XDG_STATE_HOME", h.home()}};
  a.stdin_text("0x20\n");
  bool b_ran = false;
  a.host.ui.before_key = [&](int n) {
    if (n != 1 || b_ran) return;
    b_ran = true;
    const BookmarkRun b = run_on(h, other, {ctrl_g, ctrl_x, S_key, digit(1)}, "0x30\n");
    EXPECT_EQ(message_line(b.last), "Bookmark 1 set at 00000030");
  };
  a.keys({ctrl_g, ctrl_x, S_key, digit(2), esc});
  ASSERT_EQ(a.run({h.data.path()}), 0);
  ASSERT_TRUE(b_ran);
  EXPECT_EQ(h.kept(h.data.path()), with({{2, 0x20}, {5, 0x200}}));
  EXPECT_EQ(h.kept(other), with({{0, 0x100}, {1, 0x30}}));
}

// Two runs on the same file, each setting or clearing its own bookmarks in turn: a save changes
// only the bookmark set or cleared, so neither erases the other's, and a run takes on what the
// other saved (A goes to B's bookmark 1; B's clearing of 5 stays cleared, though A had it).
TEST(Bookmarks, TwoRunsOnTheSameFileKeepEachOthers) {
  StateHome h;
  h.write("5=200\t" + h.data.path() + "\n");
  Session a;
  a.host.env = {{"XDG_STATE_HOME", h.home()}};
  a.stdin_text("0x20\n");
  std::vector<std::string> b_said;
  std::vector<Console> seen;
  a.host.ui.before_key = [&](int n) {
    seen.push_back(a.host.ui.screen);
    if (n == 1)
      b_said.push_back(
          message_line(run_on(h, h.data.path(), {ctrl_g, ctrl_x, S_key, digit(1)}, "0x30\n").last));
    if (n == 4)
      b_said.push_back(
          message_line(run_on(h, h.data.path(),
                              {ctrl_x, C_key, digit(5), ctrl_g, ctrl_x, S_key, digit(7)}, "0x70\n")
                           .last));
  };
  a.keys({ctrl_g, ctrl_x, S_key, digit(2), ctrl_x, digit(1), ctrl_x, S_key, digit(9), esc});
  ASSERT_EQ(a.run({h.data.path()}), 0);
  EXPECT_EQ(b_said,
            (std::vector<std::string>{"Bookmark 1 set at 00000030", "Bookmark 7 set at 00000070"}));
  EXPECT_EQ(message_line(seen[6]), "At bookmark 1");
  EXPECT_EQ(marks_column(seen[4]), "..21............") << "B's 1 at 0x30 on its row";
  const BookmarkSet all = with({{1, 0x30}, {2, 0x20}, {7, 0x70}, {9, 0x30}});
  EXPECT_EQ(h.kept(h.data.path()), all);
  EXPECT_EQ(a.editor.bookmarks.at, all);
}

TEST(Bookmarks, APlaceThatIsPastTheEndIsKept) {
  StateHome h;
  h.write("4=1000 6=10\t" + h.data.path() + "\n");
  const BookmarkRun r = run_on(h, h.data.path(), {ctrl_x, digit(4), ctrl_x, C_key, digit(6)});
  EXPECT_EQ(r.cursor, 0);
  EXPECT_EQ(message_line(r.last), "Bookmark 6 cleared");
  EXPECT_EQ(h.kept(h.data.path()), with({{4, 0x1000}}));
  const BookmarkRun told = run_on(h, h.data.path(), {ctrl_x, digit(4)});
  EXPECT_EQ(message_line(told.last), "Bookmark 4 lies past the end of the file");
  EXPECT_EQ(told.cursor, 0);
}

// A damaged state file: one notice, the readable lines used, the start goes on; the next save
// keeps the damaged file whole under the first free name (bookmarks.damaged, then .damaged.1 and
// on, none written over) and writes a valid one. With every name taken nothing is replaced.
TEST(Bookmarks, ADamagedStateFile) {
  StateHome h;
  const std::string other = h.data.dir() + "/other.bin";
  struct Case {
    std::string text;
    std::string notice;
    BookmarkSet loaded;  // this file's, as the run found them
  } cases[] = {
      {"\x01\x02garbage\n3=25\t" + h.data.path() + "\n", "Bookmarks file: damaged line 1 left out",
       with({{3, 0x25}})},
      {"3=25\t" + h.data.path() + "\n2=zz\t" + other + "\n",
       "Bookmarks file: damaged line 2 left out", with({{3, 0x25}})},
      // Cut short: the last line lacks its end.
      {"1=10\t" + other + "\n3=25\t" + h.data.path(), "Bookmarks file: damaged line 2 left out",
       no_bookmarks},
      {"3=25 3=26\t" + h.data.path() + "\n", "Bookmarks file: damaged line 1 left out",
       no_bookmarks},
      {"3=25\trelative/path\n", "Bookmarks file: damaged line 1 left out", no_bookmarks},
      {std::string("\0\0\0\0", 4), "Bookmarks file: damaged line 1 left out", no_bookmarks},
      // Several: how many, not only the first.
      {"1=10\t" + other + "\nbad\n3=25\t" + h.data.path() + "\nworse\n\x7f\n",
       "Bookmarks file: 3 damaged lines left out", with({{3, 0x25}})},
  };
  std::vector<std::string> copies;  // the texts kept so far, by copy
  const auto copy_name = [&](std::size_t k) {
    return h.path() + ".damaged" + (k == 0 ? "" : "." + std::to_string(k));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    h.write(c.text);
    const BookmarkRun shown = run_on(h, h.data.path(), {});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(message_line(shown.last), c.notice);
    EXPECT_EQ(read_whole_file(h.path()), c.text) << "not written over by reading it";

    const BookmarkRun set = run_on(h, h.data.path(), {ctrl_x, S_key, digit(9)});
    EXPECT_EQ(message_line(set.last), "Bookmark 9 set at 00000000");
    copies.push_back(c.text);
    for (std::size_t k = 0; k < copies.size(); ++k)
      EXPECT_EQ(read_whole_file(copy_name(k)), copies[k]) << k;
    BookmarkSet expected = c.loaded;
    expected[9] = 0;
    EXPECT_EQ(h.kept(h.data.path()), expected);
    EXPECT_EQ(parse_bookmarks(read_whole_file(h.path())).first_bad_line, 0);
    const BookmarkRun clean = run_on(h, h.data.path(), {});
    EXPECT_EQ(message_line(clean.last), "");
  }
  ASSERT_LT(copies.size(), static_cast<std::size_t>(damaged_copies));
  while (copies.size() < static_cast<std::size_t>(damaged_copies)) {
    copies.push_back("copy " + std::to_string(copies.size()));
    write_whole_file(copy_name(copies.size() - 1), copies.back());
  }
  const std::string damaged = "bad\n1=10\t" + h.data.path() + "\n";
  h.write(damaged);
  const BookmarkRun full = run_on(h, h.data.path(), {ctrl_x, S_key, digit(9)});
  EXPECT_EQ(notice_line(full.last), "Bookmark 9 set, not saved: too many damaged copies");
  EXPECT_EQ(read_whole_file(h.path()), damaged);
  for (std::size_t k = 0; k < copies.size(); ++k)
    EXPECT_EQ(read_whole_file(copy_name(k)), copies[k]) << k;
  EXPECT_NE(::access(copy_name(copies.size()).c_str(), F_OK), 0);
}

// A state file that cannot be read (here a directory in its place) is one notice and is never
// replaced; the bookmarks then last for the run.
TEST(Bookmarks, AnUnreadableStateFileIsNeverReplaced) {
  StateHome h;
  ::mkdir(h.home().c_str(), 0700);
  ::mkdir((h.home() + "/pemzo").c_str(), 0700);
  ASSERT_EQ(::mkdir(h.path().c_str(), 0700), 0);
  const BookmarkRun r =
      run_on(h, h.data.path(), {ctrl_x, S_key, digit(2), ctrl_home, ctrl_x, digit(2)});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.cursor, 0);
  EXPECT_EQ(message_line(r.last), "At bookmark 2");
  Session s;
  s.host.env = {{"XDG_STATE_HOME", h.home()}};
  std::vector<Console> seen;
  s.host.ui.before_key = [&](int) { seen.push_back(s.host.ui.screen); };
  s.keys({ctrl_x, S_key, digit(2), esc});
  ASSERT_EQ(s.run({h.data.path()}), 0);
  EXPECT_EQ(message_line(seen[0]), "Bookmarks file unreadable: Is a directory");
  EXPECT_EQ(message_line(seen[3]), "Bookmark 2 set, not saved: Is a directory");
  struct stat st {};
  ASSERT_EQ(::stat(h.path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// Another writer holding the lock past the wait: the bookmark is set for the run, the state
// file left as it was, and the message fits the room of an own text.
TEST(Bookmarks, ALockHeldElsewhereLeavesTheStateFileAsItWas) {
  StateHome h;
  const std::string text = "1=10\t" + h.data.path() + "\n";
  h.write(text);
  const int held = ::open((h.path() + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  Session s;
  s.host.env = {{"XDG_STATE_HOME", h.home()}};
  Screens seen(s);
  s.keys({right, ctrl_x, S_key, digit(2), ctrl_home, ctrl_x, digit(2), esc});
  ASSERT_EQ(s.run({h.data.path()}), 0);
  ::close(held);
  ASSERT_EQ(seen.at_key.size(), 8u);
  EXPECT_EQ(notice_line(seen.at_key[4]), "Bookmark 2 set, not saved");
  EXPECT_EQ(message_line(seen.at_key[7]), "At bookmark 2");
  EXPECT_EQ(s.editor.st.cursor.offset, 0);  // Right moved a digit, not a byte
  EXPECT_EQ(read_whole_file(h.path()), text);
}

// Where the state file is kept: under an absolute XDG_STATE_HOME (created when missing, private
// to the user), else under HOME only when HOME is an existing directory. Without such a place
// (no HOME, a HOME that is not there or not a directory) the bookmarks last for the run and
// nothing is created anywhere.
TEST(Bookmarks, WhereTheyAreKept) {
  TempFile f(counting_bytes(64));
  const std::string d = f.dir();
  ASSERT_EQ(::mkdir((d + "/home").c_str(), 0700), 0);
  using Env = std::map<std::string, std::string>;
  struct Case {
    Env env;
    std::string kept;  // the state file written, empty: none
  } cases[] = {
      {Env{}, ""},
      {Env{{"HOME", d + "/missing/x"}}, ""},
      {Env{{"HOME", d + "/missing/x"}, {"XDG_STATE_HOME", "relative"}}, ""},
      {Env{{"HOME", d + "/missing/x"}, {"XDG_STATE_HOME", ""}}, ""},
      {Env{{"HOME", f.path()}}, ""},  // a file, not a directory
      {Env{{"HOME", d + "/home"}}, d + "/home/.local/state/pemzo/bookmarks"},
      {Env{{"HOME", d + "/missing/x"}, {"XDG_STATE_HOME", d + "/missing/state"}},
       d + "/missing/state/pemzo/bookmarks"},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& [k, v] : c.env) trace += k + "=" + v + " ";
    SCOPED_TRACE(trace);
    Session s;
    s.host.env = c.env;
    Console last;
    s.host.ui.before_key = [&](int) { last = s.host.ui.screen; };
    s.keys({right, right, ctrl_x, S_key, digit(1), esc});
    ASSERT_EQ(s.run({"--no-config", f.path()}), 0);  // no options file looked for under HOME
    EXPECT_EQ(message_line(last),
              c.kept.empty() ? "Bookmark 1 set for this run only" : "Bookmark 1 set at 00000001");
    struct stat st {};
    if (c.kept.empty()) {
      EXPECT_NE(::stat((d + "/missing/x").c_str(), &st), 0);
      continue;
    }
    EXPECT_EQ(parse_bookmarks(read_whole_file(c.kept)).files.at(f.path()), with({{1, 1}}));
    ASSERT_EQ(::stat(c.kept.substr(0, c.kept.rfind('/')).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  struct stat st {};
  EXPECT_NE(::stat((d + "/missing/x").c_str(), &st), 0);
}

// Killed while it writes the new state file, a run leaves the old one whole; the lock it held
// goes with it, so the next save goes through.
TEST(Bookmarks, TheStateFileSurvivesAKillDuringItsWrite) {
  StateHome h;
  std::string text = "1=10\t/some/other/file\n";
  for (int k = 0; k < 200; ++k) text += "2=20\t/file/number/" + std::to_string(k) + "\n";
  h.write(text);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    save_bookmarks(h.path(), h.data.path(), with({{3, 0x30}}), 1u << 3, nullptr,
                   [] { ::raise(SIGKILL); });
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_EQ(read_whole_file(h.path()), text);
  EXPECT_EQ(h.kept(h.data.path()), no_bookmarks);

  EXPECT_EQ(save_bookmarks(h.path(), h.data.path(), with({{3, 0x30}}), 1u << 3).error, 0);
  EXPECT_EQ(h.kept(h.data.path()), with({{3, 0x30}}));
  EXPECT_EQ(h.kept("/some/other/file"), with({{1, 0x10}}));
  EXPECT_EQ(parse_bookmarks(read_whole_file(h.path())).files.size(), 202u);
}

TEST(Bookmarks, PathsOfAnyBytesComeBackAsTheyWere) {
  BookmarkTable table;
  const std::vector<std::string> paths = {"/a b/c", "/with\ttab", "/with\nline", "/per%cent%41",
                                          "/\x7f\x01\xff\xc3\xa9"};
  for (std::size_t k = 0; k < paths.size(); ++k)
    table.files[paths[k]] = with({{static_cast<int>(k), static_cast<file_offset>(k) << 40}});
  table.files["/none"] = no_bookmarks;  // a file without bookmarks has no line
  const std::string text = format_bookmarks(table);
  const BookmarkTable back = parse_bookmarks(text);
  EXPECT_EQ(back.first_bad_line, 0);
  table.files.erase("/none");
  EXPECT_EQ(back.files, table.files);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + static_cast<int>(paths.size()));
}

// The marks stand two columns right of a full row's last character, within 80 columns.
TEST(Bookmarks, TheMarkColumnIsTheOneARowLeavesFree) {
  const std::pair<int, int> cases[] = {{8, 76}, {9, 77}, {12, 80}, {13, 0}, {14, 0}, {16, 0}};
  for (const auto& [digits, column] : cases)
    EXPECT_EQ(bookmark_mark_column(layout::DataColumns{digits}), column) << digits;
}

}  // namespace
}  // namespace pemzo::test
