// Ctrl+W through the real main loop: the question, the write exactly as the save at exit does,
// the emptied journal taking 19 more changes, and the report at exit listing every byte written
// in the order written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "base/keys.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

const keystroke Y = from_char('Y'), N = from_char('N');

// 19 changes, Ctrl+W and Y, 19 more (five of them to bytes written the first time), Esc and Y:
// the file holds every change, and the report lists all 38 writes, the first save's in its slot
// order, then the exit's.
TEST(WriteNow, NineteenMoreChangesAfterItThenTheExitSave) {
  std::string bytes(64, '\0');
  for (int i = 0; i < 64; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(0x40 + i);
  TempFile f(bytes);
  Session s;
  s.keys({f4});
  // The first 19: offsets 0 to 18 become 'a' + k.
  for (int k = 0; k < 19; ++k) {
    if (k == 16) s.keys({down, home});  // the character area stops at a row's end
    s.keys({from_char(static_cast<unsigned char>('a' + k))});
  }
  std::vector<Console> seen;
  s.host.ui.before_key = [&](int) { seen.push_back(s.host.ui.screen); };
  s.keys({ctrl_w, Y});
  const std::size_t ctrl_w_at = 22;  // F4, 19 characters, Down and Home before it
  // The next 19: offsets 14 to 32 become 'A' + k, the first five over bytes written already.
  s.keys({up, home, right, right, right, right, right, right, right, right, right, right, right,
          right, right, right});
  for (int k = 0; k < 19; ++k) {
    if (k == 2 || k == 18) s.keys({down, home});
    s.keys({from_char(static_cast<unsigned char>('A' + k))});
  }
  s.keys({esc, Y});
  ASSERT_EQ(s.run({f.path()}), 0);

  ASSERT_GT(seen.size(), ctrl_w_at + 2);
  const Console& written = seen[ctrl_w_at + 2];
  EXPECT_EQ(message_line(seen[ctrl_w_at + 1]), write_now_question);
  EXPECT_EQ(message_line(written), "19 changes written");
  EXPECT_EQ(row_text(written, 2, 65, 74), changes_label + "00");
  EXPECT_EQ(row_attrs(written, 5, 9, 55).find('H'), std::string::npos) << "no highlight left";

  std::string expected = bytes;
  std::string report;
  for (int k = 0; k < 19; ++k) {
    expected[static_cast<std::size_t>(k)] = static_cast<char>('a' + k);
    report += change_line(k, 0x40 + k, 'a' + k);
  }
  const std::string first = expected;
  for (int k = 0; k < 19; ++k) {
    const int at = 14 + k;
    report +=
        change_line(at, static_cast<unsigned char>(first[static_cast<std::size_t>(at)]), 'A' + k);
    expected[static_cast<std::size_t>(at)] = static_cast<char>('A' + k);
  }
  EXPECT_EQ(f.contents(), expected);
  EXPECT_EQ(s.host.out, written_report_head(38, f.path()) + report);
}

struct QuestionCase {
  const char* name;
  Keys keys;  // from "ABCD", the cursor in the character area
  std::string file_after;
  std::string report;   // {P} for the path
  std::string message;  // the message line as the last key was read
};

class WriteNowQuestion : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(WriteNowQuestion, FileReportAndMessage) {
  const QuestionCase& c = GetParam();
  TempFile f("ABCD");
  Session s;
  Console last;
  s.host.ui.before_key = [&](int) { last = s.host.ui.screen; };
  s.keys({f4});
  for (keystroke k : c.keys) s.keys({k});
  ASSERT_EQ(s.run({f.path()}), 0);
  EXPECT_EQ(f.contents(), c.file_after);
  EXPECT_EQ(s.host.out, replace_all(c.report, "{P}", f.path()));
  EXPECT_EQ(message_line(last), c.message);
}

const std::string x_written = written_report_head(1, "{P}") + change_line(0, 0x41, 0x78);

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteNowQuestion,
    ::testing::Values(
        QuestionCase{
            "NoChanges", {ctrl_w, esc}, "ABCD", not_changed_report("{P}"), no_changes_to_write},
        QuestionCase{"NLeavesEverything",
                     {from_char('x'), ctrl_w, N, esc, N},
                     "ABCD",
                     not_changed_report("{P}"),
                     save_question},
        QuestionCase{"AnotherKeyLeavesEverything",
                     {from_char('x'), ctrl_w, esc, f10, Y},
                     "xBCD",
                     x_written,
                     save_question},
        QuestionCase{"AFunctionKeyIsNoYes",  // Shift+F6 has the code of Y, but is no Y
                     {from_char('x'), ctrl_w, shift_f6, esc, N},
                     "ABCD",
                     not_changed_report("{P}"),
                     save_question},
        QuestionCase{"LowerCaseYThenEscQuitsAtOnce",
                     {from_char('x'), ctrl_w, from_char('y'), esc},
                     "xBCD",
                     x_written,
                     "1 change written"},
        QuestionCase{"WrittenThenNAtTheExit",  // the exit's N drops only the later change
                     {from_char('x'), ctrl_w, Y, from_char('z'), esc, N},
                     "xBCD",
                     x_written,
                     save_question},
        QuestionCase{
            "TheSameByteTwice",
            {from_char('x'), ctrl_w, Y, left, from_char('z'), ctrl_w, Y, esc},
            "zBCD",
            written_report_head(2, "{P}") + change_line(0, 0x41, 0x78) + change_line(0, 0x78, 0x7A),
            "1 change written"}),
    [](const auto& info) { return std::string(info.param.name); });

// A change that cannot be written (the file was cut short behind the editor's back) stays in
// the journal; what could be written is written and reported, the rest dropped by N.
TEST(WriteNowFailure, AChangePastTheEndStaysInTheJournal) {
  TempFile f("ABCDEFGH");
  Session s;
  s.keys({f4, from_char('a'), right, right, right, from_char('e'), ctrl_w});
  Console after;
  int changes_after = -1;
  s.host.ui.before_key = [&](int n) {
    if (n == 7) {
      EXPECT_EQ(truncate(f.path().c_str(), 2), 0);  // as the question is read
    }
    if (n == 8) {
      after = s.host.ui.screen;
      changes_after = s.editor.doc.change_count();
    }
  };
  s.keys({Y, esc, N});
  ASSERT_EQ(s.run({f.path()}), 0);
  EXPECT_EQ(notice_line(after), "1 change not written: beyond the end of the file");
  EXPECT_EQ(changes_after, 1);
  EXPECT_EQ(f.contents(), "aB");
  EXPECT_EQ(s.host.out, written_report_head(1, f.path()) + change_line(0, 0x41, 0x61));
}

struct EndCase {
  const char* name;
  Keys keys;            // from "ABCD", the cursor in the character area; then the keys run out
  int sync_error;       // the fsyncs fail with this errno (0: they succeed)
  int sync_fails_from;  // ...from the key numbered so (the first is 0) on
  int sync_fails_to;    // ...up to this key (-1: to the end)
  int signal;           // the stop signal that arrived as the keys ran out (0: the terminal went)
  std::string file_after;
  std::string report;  // {P} for the path
  std::string errors;  // standard error; {P} for the path
  int status;
  std::string message;  // the message line on the last screen shown
};

class WriteNowEnd : public ::testing::TestWithParam<EndCase> {};

// How a run that used Ctrl+W ends: the report lists every byte that is in the file, standard
// error says what is not known (dropped changes, a disk that did not confirm a sync), and the
// status tells the worst of it: 4 when a change could not be written, 6 when a sync failed,
// 128 + N when the run was stopped.
TEST_P(WriteNowEnd, ReportErrorsAndStatus) {
  const EndCase& c = GetParam();
  TempFile f("ABCD");
  Session s;
  const int count = static_cast<int>(c.keys.size()) + 1;
  s.host.ui.before_key = [&](int n) {
    const bool failing = n >= c.sync_fails_from && (c.sync_fails_to < 0 || n < c.sync_fails_to);
    DocumentAccess::file(s.editor.doc).failing_sync = failing ? c.sync_error : 0;
    if (n == count - 1 && c.signal != 0) s.host.stop_sig = c.signal;
  };
  s.keys({f4});
  for (keystroke k : c.keys) s.keys({k});
  EXPECT_EQ(s.run({f.path()}), c.status);
  EXPECT_EQ(f.contents(), c.file_after);
  EXPECT_EQ(s.host.out, replace_all(c.report, "{P}", f.path()));
  EXPECT_EQ(s.host.err, replace_all(c.errors, "{P}", f.path()));
  EXPECT_EQ(notice_line(s.screen()), c.message);
}

const std::string x_then_z =
    written_report_head(2, "{P}") + change_line(0, 0x41, 0x78) + change_line(0, 0x78, 0x7A);
const std::string not_confirmed =
    "Pemzo: the changes written to {P} are in the file, but the disk did not confirm them: "
    "Input/output error\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteNowEnd,
    ::testing::Values(
        // The bytes of a failed sync stay written: the journal is empty, Esc quits at once.
        EndCase{"SyncFailsThenEsc",
                {from_char('x'), ctrl_w, Y, esc},
                EIO,
                0,
                -1,
                0,
                "xBCD",
                x_written,
                not_confirmed,
                6,
                "1 change written, not synced: Input/output error"},
        // N at the exit drops the later change only; the first one is still reported.
        EndCase{"SyncFailsThenN",
                {from_char('x'), ctrl_w, Y, from_char('y'), esc, N},
                EIO,
                0,
                -1,
                0,
                "xBCD",
                x_written,
                not_confirmed,
                6,
                save_question},
        // The same byte again, saved at the exit (whose sync succeeds): it is written over the
        // byte Ctrl+W wrote, not refused as changed on disk, and the status keeps the failure.
        EndCase{"SyncFailsThenTheSameByteSaved",
                {from_char('x'), ctrl_w, Y, left, from_char('z'), esc, Y},
                EIO,
                0,
                4,
                0,
                "zBCD",
                x_then_z,
                not_confirmed,
                6,
                save_question},
        // Only the exit's sync fails.
        EndCase{"TheExitSyncFails",
                {from_char('x'), esc, Y},
                ENOSPC,
                0,
                -1,
                0,
                "xBCD",
                x_written,
                "Pemzo: the changes written to {P} are in the file, but the disk did not confirm "
                "them: No space left on device\n",
                6,
                save_question},
        // The terminal goes away after Ctrl+W: what it wrote is listed, and only a live change
        // is said to be dropped. 128 + N tells how the run ended.
        EndCase{"TerminalGoneWithNothingLeft",
                {from_char('x'), ctrl_w, Y},
                0,
                0,
                -1,
                0,
                "xBCD",
                x_written,
                "Pemzo: the terminal went away.\n",
                129,
                "1 change written"},
        EndCase{"TerminalGoneWithAChangeLeft",
                {from_char('x'), ctrl_w, Y, from_char('y')},
                0,
                0,
                -1,
                0,
                "xBCD",
                x_written,
                "Pemzo: the terminal went away; the changes not yet written to {P} were "
                "dropped.\n",
                129,
                "1 change written"},
        EndCase{"TermSignalWithNothingLeft",
                {from_char('x'), ctrl_w, Y},
                0,
                0,
                -1,
                SIGTERM,
                "xBCD",
                x_written,
                "Pemzo: stopped by signal 15.\n",
                143,
                "1 change written"},
        EndCase{"HangUpWithAChangeLeft",
                {from_char('x'), ctrl_w, Y, from_char('y')},
                0,
                0,
                -1,
                SIGHUP,
                "xBCD",
                x_written,
                "Pemzo: stopped by signal 1; the changes not yet written to {P} were dropped.\n",
                129,
                "1 change written"},
        EndCase{"SignalBeforeAnyWrite",
                {from_char('x')},
                0,
                0,
                -1,
                SIGTERM,
                "ABCD",
                "",
                "Pemzo: stopped by signal 15; {P} was not changed.\nPemzo: 1 change was dropped.\n",
                143,
                ""},
        // A failed sync outranks the stop: the status says that not everything is on the disk.
        EndCase{"SyncFailsThenTheTerminalGoes",
                {from_char('x'), ctrl_w, Y},
                EIO,
                0,
                -1,
                0,
                "xBCD",
                x_written,
                "Pemzo: the terminal went away.\n" + not_confirmed,
                6,
                "1 change written, not synced: Input/output error"}),
    [](const auto& info) { return std::string(info.param.name); });

// A running executable cannot be opened for writing, not even by root.
TEST(WriteNowViewOnly, ANoticeAndNothingWritten) {
  std::string path;
  if (geteuid() == 0) {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    ASSERT_GT(n, 0);
    path.assign(buf, static_cast<std::size_t>(n));
    const int fd = ::open(path.c_str(), O_RDWR);
    if (fd >= 0) {
      ::close(fd);
      GTEST_SKIP() << "this kernel lets a running executable be opened for writing";
    }
  }
  TempFile f("read only");
  if (path.empty()) {
    ASSERT_EQ(chmod(f.path().c_str(), 0444), 0);
    path = f.path();
  }
  const std::string before = read_whole_file(path);
  Session s;
  Console last;
  s.host.ui.before_key = [&](int) { last = s.host.ui.screen; };
  s.keys({from_char('4'), ctrl_w, esc});
  EXPECT_EQ(s.run({path}), 0);
  EXPECT_EQ(message_line(last), view_only_no_write);
  EXPECT_EQ(s.editor.doc.change_count(), 1);
  EXPECT_EQ(read_whole_file(path), before);
  EXPECT_EQ(s.host.out, not_changed_report(path));
}

}  // namespace
}  // namespace pemzo::test
