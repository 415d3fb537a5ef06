// Start-up: the command line, the file open and the first page.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/keys.h"
#include "support/fixtures.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

struct CommandLineCase {
  std::vector<std::string> args;
  int status;
  std::string stdout_has;  // a text the usage window shows, or "" for none
  std::string stderr_is;   // the first line on standard error, or ""
  bool bios = false;       // whether BIOS video was selected (for runs that open the file)
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, StatusOutputAndVideoSwitch) {
  const CommandLineCase& c = GetParam();
  InDirectory dir;
  Session s;
  s.keys({keys::esc});
  EXPECT_EQ(s.run(c.args), c.status);
  if (!c.stdout_has.empty()) {
    EXPECT_NE(s.host.out.find(c.stdout_has), std::string::npos) << s.host.out;
  }
  if (!c.stderr_is.empty()) {
    EXPECT_EQ(s.host.err.substr(0, s.host.err.find('\n') + 1), c.stderr_is);
  }
  if (c.status == 0) {
    EXPECT_EQ(s.editor.console.directvideo, !c.bios);
    EXPECT_EQ(s.host.out, not_changed_report(c.args[0]));
  } else {
    EXPECT_EQ(s.host.screens_opened, 0) << "nothing is drawn on an early exit";
  }
}

const std::string usage = "Usage: Pemzo [-hH?] filename.ext [-b]";
const std::string extended = "Extended usage:";

INSTANTIATE_TEST_SUITE_P(
    Rows, CommandLine,
    ::testing::Values(
        CommandLineCase{{}, 1, usage, ""}, CommandLineCase{{"-?"}, 1, extended, ""},
        CommandLineCase{{"/?"}, 1, extended, ""}, CommandLineCase{{"-h"}, 1, extended, ""},
        CommandLineCase{{"-H"}, 1, extended, ""}, CommandLineCase{{"/h"}, 1, extended, ""},
        CommandLineCase{{"/H", "file", "more"}, 1, extended, ""},
        CommandLineCase{{"-x"}, 2, "", "File: -x not found\n"},
        CommandLineCase{{"-h1"}, 2, "", "File: -h1 not found\n"},
        CommandLineCase{{"-b"}, 2, "", "File: -b not found\n"},
        CommandLineCase{{"missing.bin", "-b"}, 2, "", "File: missing.bin not found\n"},
        CommandLineCase{{"file"}, 0, "", "", false},
        CommandLineCase{{"file", "-b"}, 0, "", "", true},
        CommandLineCase{{"file", "/B"}, 0, "", "", true},
        CommandLineCase{{"file", "x-bios"}, 0, "", "", true},
        CommandLineCase{{"file", "extra", "-b"}, 0, "", "", false},
        CommandLineCase{{"file", "-b", "extra"}, 0, "", "", false},
        CommandLineCase{{"file", "-h"}, 0, "", "", false}));

TEST(LongOptions, VersionPrintsTheVersionAndTheCredit) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, std::vector<std::string>{"--version", "file"}}) {
    Session s;
    EXPECT_EQ(s.run(args), 0);
    EXPECT_EQ(s.host.out, "pemzo 2.45\na hex viewer and byte editor for one file\n");
    EXPECT_EQ(s.host.err, "");
    EXPECT_EQ(s.host.screens_opened, 0);
  }
}

// --help prints the extended usage window exactly as -h does, then the command-line forms.
TEST(LongOptions, HelpPrintsTheExtendedUsageAndEndsWithStatus0) {
  for (bool terminal : {false, true}) {
    Session dash_h;
    dash_h.host.stdout_tty = terminal;
    ASSERT_EQ(dash_h.run({"-h"}), 1);
    Session s;
    s.host.stdout_tty = terminal;
    EXPECT_EQ(s.run({"--help", "file"}), 0);
    EXPECT_EQ(s.host.out.substr(0, dash_h.host.out.size()), dash_h.host.out);
    const std::string rest = s.host.out.substr(dash_h.host.out.size());
    EXPECT_EQ(rest.rfind("Usage: pemzo [-hH?] filename.ext [-b]\n", 0), 0u) << rest;
    for (const char* form : {"pemzo -- filename.ext [-b]", "pemzo --help", "pemzo --version"})
      EXPECT_NE(rest.find(form), std::string::npos) << form;
    EXPECT_EQ(s.host.screens_opened, 0);
  }
}

// What the command line prints on standard output (the usage windows, --help, --version) and
// cannot print there is said on standard error, once, with status 5.
TEST(LongOptions, OutputThatCannotBeWrittenIsSaidWithStatus5) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"-h"},
        std::vector<std::string>{"--help"}, std::vector<std::string>{"--version"}}) {
    SCOPED_TRACE(args.empty() ? "no argument" : args[0]);
    for (const auto& [error, reason] :
         {std::pair{ENOSPC, "No space left on device"}, std::pair{EPIPE, "Broken pipe"}}) {
      Session s;
      s.host.stdout_error = error;
      EXPECT_EQ(s.run(args), 5);
      EXPECT_EQ(s.host.err, std::string("Pemzo: standard output: ") + reason + "\n");
      EXPECT_EQ(s.host.screens_opened, 0);
    }
  }
}

// After "--" the next argument is the file's name whatever it looks like; the rest of the line
// counts as it would without the "--". Alone, "--" names the file "--".
TEST(LongOptions, DoubleDashOpensANameThatLooksLikeASwitch) {
  InDirectory dir;
  for (const char* name : {"-h", "--help", "--version", "--", "-b"}) {
    std::ofstream(name) << "switch-like";
  }
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // "" when standard output is not checked
    bool bios = false;
  } cases[] = {
      {{"--", "-h"}, 0, not_changed_report("-h")},
      {{"--", "--help"}, 0, not_changed_report("--help")},
      {{"--", "--version"}, 0, not_changed_report("--version")},
      {{"--", "--"}, 0, not_changed_report("--")},
      {{"--", "-b"}, 0, not_changed_report("-b")},
      {{"--", "file", "-b"}, 0, not_changed_report("file"), true},
      {{"--", "file", "extra", "-b"}, 0, not_changed_report("file")},
      {{"--", "missing"}, 2, ""},
      {{"--"}, 0, not_changed_report("--")},
      {{"--helpx"}, 2, ""},
      {{"file", "--"}, 0, not_changed_report("file")},
  };
  for (const Case& c : cases) {
    Session s;
    s.keys({keys::esc});
    EXPECT_EQ(s.run(c.args), c.status) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
    if (!c.out.empty()) {
      EXPECT_EQ(s.host.out, c.out);
      EXPECT_EQ(s.editor.console.directvideo, !c.bios);
    }
  }
}

// "--" alone is a file's name like any other argument that is no help switch.
TEST(LongOptions, DoubleDashAloneIsAFileName) {
  InDirectory dir;
  Session s;
  EXPECT_EQ(s.run({"--"}), 2);
  EXPECT_EQ(s.host.err.rfind("File: -- not found\n", 0), 0u) << s.host.err;
  EXPECT_EQ(s.host.out, "");
}

TEST(Usage, WindowRowsArePrintedWithFrameAndShadow) {
  Session s;
  EXPECT_EQ(s.run({}), 1);
  // Rows 10 to 18: the frame, six lines of text and the shadow row.
  std::vector<std::string> lines;
  std::string out = s.host.out;
  for (std::size_t p = 0; (p = out.find('\n')) != std::string::npos; out.erase(0, p + 1))
    lines.push_back(out.substr(0, p));
  ASSERT_EQ(lines.size(), 9u) << s.host.out;
  EXPECT_EQ(lines[0].rfind("\u2554\u2550", 0), 0u) << lines[0];
  EXPECT_NE(lines[2].find(usage), std::string::npos);
  EXPECT_EQ(lines[7].rfind("\u255a", 0), 0u) << lines[7];
  EXPECT_EQ(s.host.out.find('\x1b'), std::string::npos) << "no colours when not a terminal";
}

TEST(Usage, ColouredOnATerminal) {
  Session s;
  s.host.stdout_tty = true;
  EXPECT_EQ(s.run({"-h"}), 1);
  EXPECT_NE(s.host.out.find("\x1b["), std::string::npos);
  EXPECT_NE(s.host.out.find(extended), std::string::npos);
}

struct FirstPageCase {
  std::size_t length;
  std::int64_t last_offset;
  int bytes_in_page;
};

class FirstPage : public ::testing::TestWithParam<FirstPageCase> {};

TEST_P(FirstPage, GeometryAndFirstRead) {
  const FirstPageCase& c = GetParam();
  TempFile f(counting_bytes(c.length));
  Session s;
  s.keys({keys::esc});
  EXPECT_EQ(s.run({f.path()}), 0);
  EXPECT_EQ(s.editor.st.last_offset, c.last_offset);
  EXPECT_EQ(s.editor.doc.page().bytes_in_page, c.bytes_in_page);
  EXPECT_EQ(s.editor.st.geometry.page_size, 256);
  EXPECT_EQ(s.editor.st.geometry.last_data_row, 19);
  EXPECT_EQ(s.editor.doc.page().page_buffer.size(), 256u);
  EXPECT_FALSE(s.editor.st.view_only);
}

INSTANTIATE_TEST_SUITE_P(Lengths, FirstPage,
                         ::testing::Values(FirstPageCase{0, -1, 0}, FirstPageCase{17, 16, 17},
                                           FirstPageCase{256, 255, 256},
                                           FirstPageCase{1000, 999, 256}));

TEST(FileName, FifteenCharactersAndLongerAreKeptWhole) {
  for (const std::string& name : {std::string("abcdefghijk.bin"), std::string(120, 'n')}) {
    TempFile f("x", name);
    Session s;
    s.keys({keys::esc});
    EXPECT_EQ(s.run({f.path()}), 0);
    EXPECT_EQ(s.editor.st.file_name, f.path());
    EXPECT_EQ(s.host.out, not_changed_report(f.path()));
  }
}

TEST(FileOpen, WhatCannotBeOpenedIsNotFoundWithItsReason) {
  TempFile f("x");
  const std::string fifo = f.dir() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string not_a_file = "not a regular file or block device";
  const std::string no_end = "size unknown, and reading has no end";
  const struct {
    std::string path, reason;
  } cases[] = {
      {f.dir() + "/missing", "No such file or directory"},
      {f.dir(), "Is a directory"},
      {fifo, not_a_file},
      {"/dev/null", not_a_file},
      {"/dev/zero", not_a_file},
      // Its size is 0, and a read at 0 fails: it holds the address space, which has no end.
      {"/proc/self/mem", no_end},
      // Its size is 0, and only whole entries can be read, without end.
      {"/proc/self/pagemap", no_end},
  };
  for (const auto& c : cases) {
    Session s;
    EXPECT_EQ(s.run({c.path}), 2) << c.path;
    EXPECT_EQ(s.host.err, "File: " + c.path + " not found\nReason: " + c.reason + "\n");
    EXPECT_EQ(s.host.screens_opened, 0);
  }
}

// Ctrl+O gives the same reasons on the message line, the name cut to keep them whole.
TEST(FileOpen, TheSecondFileGetsTheSameReasons) {
  const struct {
    std::string path, message;
  } cases[] = {
      {"/dev/zero", "...ero: not a regular file or block device"},
      {"/proc/self/mem", "...m: size unknown, and reading has no end"},
  };
  for (const auto& c : cases) {
    TempFile f("abc");
    Session s;
    Screens seen(s);
    s.stdin_text(c.path + "\n");
    s.keys({keys::ctrl_o, keys::esc});
    EXPECT_EQ(s.run({f.path()}), 0);
    ASSERT_EQ(seen.at_key.size(), 2u);
    EXPECT_EQ(message_line(seen.at_key[1]), c.message) << c.path;
  }
}

// A running executable cannot be opened for writing, not even by root: an honest way to make
// the read/write open fail.
TEST(FileOpen, ViewOnlyWhenTheReadWriteOpenFails) {
  std::string path;
  if (geteuid() == 0) {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    ASSERT_GT(n, 0);
    path.assign(buf, static_cast<std::size_t>(n));
    int fd = open(path.c_str(), O_RDWR);
    if (fd >= 0) {
      close(fd);
      GTEST_SKIP() << "this kernel lets a running executable be opened for writing";
    }
  }
  TempFile f("read only");
  if (path.empty()) {
    ASSERT_EQ(chmod(f.path().c_str(), 0444), 0);
    path = f.path();
  }
  Session s;
  Screens seen(s);
  s.keys({keys::from_char('4'), keys::esc});  // a change typed in view-only mode is never asked for
  EXPECT_EQ(s.run({path}), 0);
  EXPECT_TRUE(s.editor.st.view_only);
  // After the key wait the editor shows the file: its first four bytes on the first row.
  char first[4] = {};
  std::ifstream(path, std::ios::binary).read(first, sizeof first);
  char shown[16];
  std::snprintf(shown, sizeof shown, "%02X %02X %02X %02X", static_cast<unsigned char>(first[0]),
                static_cast<unsigned char>(first[1]), static_cast<unsigned char>(first[2]),
                static_cast<unsigned char>(first[3]));
  ASSERT_FALSE(seen.at_key.empty());
  EXPECT_EQ(row_text(seen.at_key[0], 5, 9, 19), shown);
  EXPECT_EQ(s.host.err, view_only_notice + "\n" + press_any_key);
  EXPECT_EQ(s.host.any_key_waits, 1);
  EXPECT_EQ(s.host.out, not_changed_report(path));
}

TEST(Terminal, EditingNeedsATerminalOfEightyByTwentyFour) {
  TempFile f("abc");
  struct {
    bool has_terminal;
    int rows, columns;
  } cases[] = {{false, 0, 0}, {true, 23, 80}, {true, 24, 79}};
  for (const auto& c : cases) {
    Session s;
    s.host.has_terminal = c.has_terminal;
    s.host.rows = c.rows;
    s.host.columns = c.columns;
    EXPECT_EQ(s.run({f.path()}), 3);
    EXPECT_EQ(s.host.screens_opened, 0);
    EXPECT_EQ(std::count(s.host.err.begin(), s.host.err.end(), '\n'), 1) << s.host.err;
    EXPECT_EQ(f.contents(), "abc");
  }
}

}  // namespace
}  // namespace pemzo::test
