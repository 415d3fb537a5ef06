// The exit question, the save and the report, compared byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <string>
#include <vector>

#include "base/keys.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

struct ExitCase {
  const char* name;
  std::vector<keystroke> keys;
  std::string file_after;  // from "ABCDEFGH"
  std::string report;      // with {P} for the path
  int status = 0;
};

class ExitHandler : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitHandler, ReportAndFile) {
  const ExitCase& c = GetParam();
  TempFile f("ABCDEFGH");
  Session s;
  for (keystroke k : c.keys) s.keys({k});
  EXPECT_EQ(s.run({f.path()}), c.status) << c.name;
  EXPECT_EQ(f.contents(), c.file_after) << c.name;
  EXPECT_EQ(s.host.out, replace_all(c.report, "{P}", f.path())) << c.name;
  // The closing steps leave the screen cleared in the attribute found at start.
  const Console& screen = s.editor.console;
  for (int row = 1; row <= screen.rows(); ++row) {
    EXPECT_EQ(row_text(screen, row), std::string(80, ' ')) << c.name << " row " << row;
    EXPECT_EQ(row_attrs(screen, row), std::string(80, '.')) << c.name << " row " << row;
  }
  EXPECT_EQ(s.editor.saved_screen.normattr, 0x07);
}

const keystroke Y = from_char('Y'), N = from_char('N');
const std::string unchanged = not_changed_report("{P}");

std::string case_name(const ::testing::TestParamInfo<ExitCase>& info) {
  std::string name;
  for (const char* p = info.param.name; *p != '\0'; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitHandler,
    ::testing::Values(
        ExitCase{"no changes", {esc}, "ABCDEFGH", unchanged},
        ExitCase{"every change undone", {from_char('4'), f2, esc}, "ABCDEFGH", unchanged},
        ExitCase{"Y with one change",
                 {from_char('4'), from_char('2'), esc, Y},
                 "BBCDEFGH",
                 written_report_head(1, "{P}") + change_line(0, 0x41, 0x42)},
        ExitCase{"Y with three changes",
                 {f4, from_char('x'), from_char('y'), from_char('z'), f10, Y},
                 "xyzDEFGH",
                 written_report_head(3, "{P}") + change_line(0, 0x41, 0x78) +
                     change_line(0x1, 0x42, 0x79) + change_line(0x2, 0x43, 0x7A)},
        ExitCase{"N", {from_char('4'), from_char('2'), esc, N}, "ABCDEFGH", unchanged},
        ExitCase{"y",
                 {f4, from_char('q'), esc, from_char('y')},
                 "qBCDEFGH",
                 written_report_head(1, "{P}") + change_line(0, 0x41, 0x71)},
        ExitCase{"n", {f4, from_char('q'), esc, from_char('n')}, "ABCDEFGH", unchanged},
        ExitCase{"another key, then a later Esc and Y",
                 {f4, from_char('q'), esc, from_char('q'), esc, esc, f10, f10, esc, Y},
                 "qBCDEFGH",
                 written_report_head(1, "{P}") + change_line(0, 0x41, 0x71)},
        ExitCase{"Shift+F6 counts as Y",
                 {f4, from_char('q'), esc, shift_f6},
                 "qBCDEFGH",
                 written_report_head(1, "{P}") + change_line(0, 0x41, 0x71)},
        ExitCase{"a byte set to its own value is written",
                 {from_char('4'), from_char('1'), esc, Y},
                 "ABCDEFGH",
                 written_report_head(1, "{P}") + change_line(0, 0x41, 0x41)}),
    case_name);

TEST(ExitQuestion, ShownOnTheMessageLineAndRemovedByAnotherKey) {
  TempFile f("ABCDEFGH");
  Session s;
  std::vector<Console> seen;
  s.host.ui.before_key = [&](int) { seen.push_back(s.host.ui.screen); };
  s.keys({f4, from_char('q'), esc, from_char('x'), esc, N});
  ASSERT_EQ(s.run({f.path()}), 0);
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(row_text(seen[3], 2, 1, 23), save_question);
  EXPECT_EQ(row_attrs(seen[3], 2, 1, 23), std::string(23, 'p'));
  EXPECT_EQ(row_text(seen[4], 2, 1, 42), std::string(42, ' '));
  EXPECT_EQ(row_attrs(seen[4], 2, 1, 42), std::string(42, 'p'));
  EXPECT_EQ(s.editor.doc.change_count(), 1);
}

// A save that fails is never reported as a success: the file was cut short behind the
// editor's back, so one change lies past its end.
TEST(FailedSave, ChangesPastTheEndAreRefusedAndReported) {
  TempFile f("ABCDEFGH");
  Session s;
  s.keys({f4, from_char('a'), right, right, right, from_char('d'), esc, Y});
  s.host.ui.before_key = [&](int n) {
    if (n == 7) {
      EXPECT_EQ(truncate(f.path().c_str(), 2), 0);
    }
  };
  EXPECT_EQ(s.run({f.path()}), 4);
  EXPECT_EQ(f.contents(), "aB");  // never extended
  EXPECT_EQ(s.host.out, written_report_head(1, f.path()) + change_line(0, 0x41, 0x61));
  EXPECT_NE(s.host.err.find(f.path()), std::string::npos) << s.host.err;
  EXPECT_NE(s.host.err.find(change_line(0x4, 0x45, 0x64, "beyond the end of the file")),
            std::string::npos)
      << s.host.err;
}

TEST(FailedSave, NothingWrittenGivesNoSuccessLine) {
  TempFile f("ABCDEFGH");
  Session s;
  s.keys({f4, from_char('a'), esc, Y});
  s.host.ui.before_key = [&](int n) {
    if (n == 3) {
      EXPECT_EQ(truncate(f.path().c_str(), 0), 0);
    }
  };
  EXPECT_EQ(s.run({f.path()}), 4);
  EXPECT_EQ(f.contents(), "");
  EXPECT_EQ(s.host.out.find("written"), std::string::npos) << s.host.out;
  EXPECT_NE(s.host.err.find(change_line(0, 0x41, 0x61, "beyond the end of the file")),
            std::string::npos);
}

// Another program changes a byte the user also changed: its byte stays, the report says so,
// and the user's other changes are written.
TEST(FailedSave, AByteChangedOnDiskSinceItWasReadIsNotOverwritten) {
  TempFile f("ABCDEFGH");
  Session s;
  s.keys({f4, from_char('a'), right, right, right, from_char('d'), from_char('e'), esc, Y});
  s.host.ui.before_key = [&](int n) {
    if (n == 8) {
      const int fd = ::open(f.path().c_str(), O_WRONLY);
      EXPECT_EQ(::pwrite(fd, "Z", 1, 4), 1);
      ::close(fd);
    }
  };
  EXPECT_EQ(s.run({f.path()}), 4);
  EXPECT_EQ(f.contents(), "aBCDZeGH");
  EXPECT_EQ(s.host.out, written_report_head(2, f.path()) + change_line(0, 0x41, 0x61) +
                            change_line(0x5, 0x46, 0x65));
  EXPECT_EQ(s.host.err,
            "Pemzo: 1 change not written to " + f.path() + ":\n" +
                change_line(0x4, 0x45, 0x64, "changed on disk since it was read: now 5AH"));
}

// The name no longer leads to the file that was opened: nothing is written anywhere.
TEST(FailedSave, NothingIsWrittenWhenTheNameLeadsElsewhere) {
  struct Case {
    const char* what;
    bool replace;  // renamed away and a new file put at the name, else deleted
    std::string reason;
  };
  const Case cases[] = {
      {"deleted", false,
       "the name no longer leads to the file that was opened: No such file or directory"},
      {"renamed and replaced", true,
       "the name now leads to another file than the one that was opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFile f("ABCDEFGH");
    const int opened = ::open(f.path().c_str(), O_RDONLY);  // to read the old file back
    ASSERT_GE(opened, 0);
    Session s;
    s.keys({f4, from_char('a'), from_char('b'), esc, Y});
    s.host.ui.before_key = [&](int n) {
      if (n != 4) return;
      if (c.replace) {
        EXPECT_EQ(::rename(f.path().c_str(), (f.path() + ".old").c_str()), 0);
        write_whole_file(f.path(), "NEWFILE!");
      } else {
        EXPECT_EQ(::unlink(f.path().c_str()), 0);
      }
    };
    EXPECT_EQ(s.run({f.path()}), 4);
    char old_bytes[9] = {};
    EXPECT_EQ(::pread(opened, old_bytes, 8, 0), 8);
    ::close(opened);
    EXPECT_STREQ(old_bytes, "ABCDEFGH");
    if (c.replace) {
      EXPECT_EQ(f.contents(), "NEWFILE!");
    }
    EXPECT_EQ(s.host.out, not_changed_report(f.path()));
    EXPECT_EQ(s.host.err, "Pemzo: 2 changes not written to " + f.path() + ":\n" +
                              change_line(0, 0x41, 0x61, c.reason) +
                              change_line(0x1, 0x42, 0x62, c.reason));
  }
}

// Standard output that cannot take the report: standard error says so and gives the report,
// and the status is not 0.
TEST(ReportLost, IsToldOnStandardErrorWithANonZeroStatus) {
  struct Case {
    const char* what;
    int error;
    std::vector<keystroke> keys;
    std::string file_after;
    std::string err;  // with {P}
    int status;
  };
  const Case cases[] = {
      {"a full device",
       ENOSPC,
       {from_char('4'), from_char('2'), esc, Y},
       "BBCDEFGH",
       "Pemzo: the report could not be written to standard output: No space left on device; "
       "here it is:\n1 change written to {P}:\n" +
           change_line(0, 0x41, 0x42),
       5},
      {"a closed descriptor",
       EBADF,
       {esc},
       "ABCDEFGH",
       "Pemzo: the report could not be written to standard output: Bad file descriptor; here "
       "it is:\n{P} was not changed.\n",
       5},
      {"a reader gone",
       EPIPE,
       {from_char('4'), from_char('2'), esc, N},
       "ABCDEFGH",
       "Pemzo: the report could not be written to standard output: Broken pipe; here it "
       "is:\n{P} was not changed.\n",
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFile f("ABCDEFGH");
    Session s;
    s.host.stdout_error = c.error;
    for (keystroke k : c.keys) s.keys({k});
    EXPECT_EQ(s.run({f.path()}), c.status);
    EXPECT_EQ(f.contents(), c.file_after);
    EXPECT_EQ(s.host.err, replace_all(c.err, "{P}", f.path()));
  }
}

// Changes that were not written weigh more than a lost report: the status stays 4.
TEST(ReportLost, FailedChangesKeepStatus4) {
  TempFile f("ABCDEFGH");
  Session s;
  s.host.stdout_error = ENOSPC;
  s.keys({f4, from_char('a'), right, right, right, from_char('d'), esc, Y});
  s.host.ui.before_key = [&](int n) {
    if (n == 7) {
      EXPECT_EQ(truncate(f.path().c_str(), 2), 0);
    }
  };
  EXPECT_EQ(s.run({f.path()}), 4);
  EXPECT_EQ(f.contents(), "aB");
  EXPECT_EQ(s.host.err,
            "Pemzo: the report could not be written to standard output: No space left on "
            "device; here it is:\n1 change written to " +
                f.path() + ":\n" + change_line(0, 0x41, 0x61) + "Pemzo: 1 change not written to " +
                f.path() + ":\n" + change_line(0x4, 0x45, 0x64, "beyond the end of the file"));
}

// A stop signal once Y has been answered lets the save finish: the report and the status say
// what was written, not 128 + N.
TEST(StopDuringTheSave, TheSaveFinishesAndTheStatusSaysWhatWasWritten) {
  TempFile f("ABCDEFGH");
  Session s;
  s.keys({from_char('4'), from_char('2'), esc, Y});
  s.host.ui.before_key = [&](int n) {
    if (n == 3) s.host.stop_sig = 15;  // as the Y is taken
  };
  EXPECT_EQ(s.run({f.path()}), 0);
  EXPECT_EQ(f.contents(), "BBCDEFGH");
  EXPECT_EQ(s.host.out, written_report_head(1, f.path()) + change_line(0, 0x41, 0x42));
  EXPECT_EQ(s.host.err, "Pemzo: signal 15 arrived during the save; the save was finished.\n");
}

// Before the save nothing is written, and the signal decides the status.
TEST(StopDuringTheSave, ASignalBeforeAnyWriteGives128PlusN) {
  TempFile f("ABCDEFGH");
  Session s;
  s.keys({esc});
  s.host.ui.before_key = [&](int) { s.host.stop_sig = 2; };
  EXPECT_EQ(s.run({f.path()}), 130);
  EXPECT_EQ(f.contents(), "ABCDEFGH");
}

// The file is emptied between the save's length check and its write (a hook stands in for the
// other program's timing): it stays empty instead of growing back to 49 bytes.
TEST(FailedSave, AFileEmptiedDuringTheSaveDoesNotGrow) {
  TempFile f(counting_bytes(100));
  Session s;
  s.keys({f4, down, down, down, from_char('x'), esc, Y});  // offset 0x30
  s.host.ui.before_key = [&](int n) {
    if (n == 6) {
      DocumentAccess::file(s.editor.doc).between_check_and_write = [&] {
        EXPECT_EQ(truncate(f.path().c_str(), 0), 0);
      };
    }
  };
  EXPECT_EQ(s.run({f.path()}), 4);
  EXPECT_EQ(f.contents(), "");
  EXPECT_EQ(s.host.err, "Pemzo: 1 change not written to " + f.path() + ":\n" +
                            change_line(0x30, 0x30, 0x78, "beyond the end of the file"));
}

}  // namespace
}  // namespace pemzo::test
