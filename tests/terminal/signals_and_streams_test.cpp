// The real editor in tmux under the signals that end a run, with standard descriptors closed
// or elsewhere, and with the view-only notice when standard error is not the terminal; and a
// session that ends with its program still running, which must leave nothing behind.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/screen_texts.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace pemzo::tmux {
namespace {

const std::string pemzo = PEMZO_BINARY;

std::string rtrim(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

class Streams : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    bytes_ = std::string(0x200, '.');
    bytes_.replace(0x30, 6, "needle");
    path_ = dir_.write("data.bin", bytes_);
  }
  std::string in_dir(const std::string& command) const {
    return "cd " + quote(dir_.path()) + " && " + command;
  }
  TempDir dir_;
  std::string bytes_, path_;
};

struct Ending {
  const char* name;
  int signal;
};

void PrintTo(const Ending& e, std::ostream* os) {
  *os << e.name;
}

class EndingSignal : public Streams, public ::testing::WithParamInterface<Ending> {};

// Sent while editing with a change pending: the terminal's modes, its main screen, keypad mode
// off and the cursor shown are given back, nothing is written, and the status is 128+N.
TEST_P(EndingSignal, GivesTheTerminalBackAndWritesNothing) {
  const Ending& c = GetParam();
  // The shell stays, so that the terminal's state can be read after the editor has ended.
  Session s(in_dir("stty -a > before.txt; LC_ALL=C.UTF-8 " + quote(pemzo) +
                   " data.bin; echo $? > status.txt; stty -a > after.txt; echo DONE-MARK; "
                   "exec sleep 600"));
  ASSERT_TRUE(s.wait_text(changes_label + "00")) << s.screen();
  s.keys("4 1");
  ASSERT_TRUE(s.wait_text(changes_label + "01")) << s.screen();
  ASSERT_TRUE(s.alternate_screen());
  ASSERT_EQ(s.format("#{keypad_flag}"), "1\n") << "the editor turns keypad mode on";

  kill(s.pid(), c.signal);
  ASSERT_TRUE(s.wait_text("DONE-MARK")) << s.screen();
  EXPECT_EQ(read_file(dir_.file("status.txt")), std::to_string(128 + c.signal) + "\n");
  EXPECT_FALSE(s.alternate_screen());
  EXPECT_EQ(s.format("#{keypad_flag} #{cursor_flag}"), "0 1\n") << "keypad off, cursor shown";
  const std::string before = read_file(dir_.file("before.txt"));
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(read_file(dir_.file("after.txt")), before) << "the terminal's modes";
  EXPECT_NE(s.screen().find("data.bin was not changed."), std::string::npos) << s.screen();
  EXPECT_EQ(read_file(path_), bytes_);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         ::testing::Values(Ending{"Quit", SIGQUIT}, Ending{"Usr1", SIGUSR1},
                                           Ending{"Usr2", SIGUSR2}, Ending{"Alrm", SIGALRM},
                                           Ending{"Vtalrm", SIGVTALRM}, Ending{"Prof", SIGPROF},
                                           Ending{"Xcpu", SIGXCPU}, Ending{"Xfsz", SIGXFSZ},
                                           Ending{"Realtime", SIGRTMIN + 2}),
                         [](const ::testing::TestParamInfo<Ending>& i) {
                           return std::string(i.param.name);
                         });

// SIGPIPE is ignored: the editor goes on as if nothing had come.
TEST_F(Streams, SigpipeFromOutsideIsIgnored) {
  Session s(in_dir(quote(pemzo) + " data.bin"));
  ASSERT_TRUE(s.wait_text(offset_field_text(0))) << s.screen();
  kill(s.pid(), SIGPIPE);
  s.keys("Down");
  ASSERT_TRUE(s.wait_text(offset_field_text(0x10))) << s.screen();
  s.keys("Escape");
  ASSERT_TRUE(s.wait_dead()) << s.screen();
  EXPECT_EQ(s.exit_status(), 0);
}

// Started with standard input closed, the prompts are typed on the terminal: F5 shows its
// prompt, Esc cancels it, and a search typed there runs.
TEST_F(Streams, StandardInputClosedThenF5) {
  Session s(in_dir(quote(pemzo) + " data.bin <&-"));
  ASSERT_TRUE(s.wait_text(offset_field_text(0))) << s.screen();
  s.keys("F5");
  ASSERT_TRUE(s.wait_text(text_search_prompt)) << s.screen();
  s.keys("Escape");
  ASSERT_TRUE(s.wait_gone(text_search_prompt)) << s.screen();
  s.keys("Down");
  ASSERT_TRUE(s.wait_text(offset_field_text(0x10))) << s.screen();
  ASSERT_TRUE(s.answer_prompt("F5", text_search_prompt, "needle")) << s.screen();
  ASSERT_TRUE(s.wait_text(offset_field_text(0x30))) << s.screen();
  s.keys("Escape");
  ASSERT_TRUE(s.wait_dead()) << s.screen();
  EXPECT_EQ(s.exit_status(), 0);
  EXPECT_EQ(read_file(path_), bytes_);
}

// Standard output and error closed: the report is not written into the file, which takes
// the first free descriptor.
TEST_F(Streams, StandardOutputAndErrorClosedLeaveTheFileAlone) {
  Session s(in_dir(quote(pemzo) + " data.bin >&- 2>&-"));
  ASSERT_TRUE(s.wait_text(changes_label + "00")) << s.screen();
  s.keys("4 1");
  ASSERT_TRUE(s.wait_text(changes_label + "01")) << s.screen();
  ASSERT_TRUE(s.answer_save_question("y")) << s.screen();
  ASSERT_TRUE(s.wait_dead()) << s.screen();
  EXPECT_EQ(s.exit_status(), 5);  // the report reached nobody
  EXPECT_EQ(read_file(path_), with_byte(bytes_, 0, 0x41));
}

// Standard input a pipe that delivers nothing: the prompt shows while its line is awaited,
// and Esc on the terminal cancels it.
TEST_F(Streams, APromptAwaitedOnAPipeShowsAndEscCancelsIt) {
  Session s(in_dir("tail -f /dev/null | " + quote(pemzo) + " data.bin"));
  ASSERT_TRUE(s.wait_text(offset_field_text(0))) << s.screen();
  for (const char* key : {"F5", "F6", "F3"}) {
    SCOPED_TRACE(key);
    s.keys(key);
    ASSERT_TRUE(s.wait_screen([](const std::string& now) {
      return now.find(text_search_prompt) != std::string::npos ||
             now.find(hex_search_prompt) != std::string::npos ||
             now.find(page_prompt) != std::string::npos;
    })) << s.screen();
    s.keys("Escape");
    ASSERT_TRUE(s.wait_screen([](const std::string& now) {
      return now.find("Search for") == std::string::npos &&
             now.find(page_prompt) == std::string::npos;
    })) << s.screen();
  }
  s.keys("Down");
  ASSERT_TRUE(s.wait_text(offset_field_text(0x10))) << s.screen();
  s.keys("Escape");
  ASSERT_TRUE(s.wait_dead()) << s.screen();
  EXPECT_EQ(s.exit_status(), 0);
}

// A file the user cannot write, so that it is opened view-only; as root, the run drops to
// another user (root could write it anyway).
std::string view_only(const TempDir& dir, const std::string& path, const std::string& rest) {
  chmod(path.c_str(), 0444);
  chmod(dir.path().c_str(), 0755);
  const std::string as_user =
      getuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  return "cd " + quote(dir.path()) + " && " + as_user + quote(pemzo) + " data.bin " + rest;
}

TEST_F(Streams, TheViewOnlyNoticeShowsWithStandardErrorElsewhere) {
  for (const char* redirect : {"2>/dev/null", "2>notice.txt"}) {
    SCOPED_TRACE(redirect);
    Session s(view_only(dir_, path_, redirect));
    ASSERT_TRUE(s.wait_text(view_only_notice)) << s.screen();
    ASSERT_TRUE(s.wait_text(press_any_key)) << s.screen();
    s.keys("a");
    ASSERT_TRUE(s.wait_text(offset_field_text(0))) << s.screen();
    s.keys("Escape");
    ASSERT_TRUE(s.wait_dead()) << s.screen();
    EXPECT_EQ(s.exit_status(), 0);
  }
  EXPECT_EQ(read_file(dir_.file("notice.txt")), view_only_notice + "\n" + press_any_key)
      << "standard error still has it";
}

// A signal during the notice's key wait: the line after the notice is a line of its own.
TEST_F(Streams, ASignalDuringTheNoticeWaitStartsTheNextLineOnItsOwn) {
  for (const char* redirect : {"", "2>/dev/null"}) {
    SCOPED_TRACE(std::string("stderr ") + redirect);
    Session s(view_only(dir_, path_,
                        std::string(redirect) + "; status=$?; echo AFTER-MARK; exit $status"));
    ASSERT_TRUE(s.wait_text(press_any_key)) << s.screen();
    kill(s.pid(), SIGTERM);
    ASSERT_TRUE(s.wait_dead()) << s.screen();
    EXPECT_EQ(s.exit_status(), 128 + SIGTERM);
    std::vector<std::string> lines;
    for (const std::string& l : s.lines())
      if (!rtrim(l).empty() && !l.starts_with("Pane is dead")) lines.push_back(rtrim(l));
    ASSERT_GE(lines.size(), 3u) << s.screen();
    EXPECT_EQ(lines[0], view_only_notice);
    EXPECT_EQ(lines[1], press_any_key);
    if (*redirect == '\0') {
      ASSERT_EQ(lines.size(), 4u) << s.screen();
      EXPECT_TRUE(lines[2].starts_with("Pemzo: ")) << lines[2];
      EXPECT_EQ(lines[3], "AFTER-MARK");
    } else {
      ASSERT_EQ(lines.size(), 3u) << s.screen();
      EXPECT_EQ(lines[2], "AFTER-MARK");
    }
  }
}

// A test that ends with a program still running leaves none of it behind: once the session
// is gone, so is the program, in every build. (A hang-up of the terminal itself with the
// program running left a sanitizer build spinning in its exit-time leak check about one time
// in six, hence the rounds.)
TEST(SessionEnd, LeavesNoProgramRunning) {
  TempDir dir;
  const std::string path = dir.write("data.bin", std::string(0x100, '.'));
  const struct {
    const char* name;
    std::string command, shows;
  } cases[] = {
      {"pemzo", "LC_ALL=C.UTF-8 " + pemzo + " " + quote(path), changes_label + "00"},
      {"pemzo-keys", PEMZO_KEYS_BINARY, "pemzo-keys: press keys"},
  };
  for (const auto& c : cases) {
    for (int round = 1; round <= 5; ++round) {
      SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
      int pid = 0;
      {
        Session s(c.command);
        ASSERT_TRUE(s.wait_text(c.shows)) << s.screen();
        pid = s.pid();
        ASSERT_GT(pid, 0);
      }
      EXPECT_TRUE(Session::ended(pid)) << "state " << Session::state(pid);
      if (!Session::ended(pid)) kill(pid, SIGKILL);  // not left behind the test
    }
  }
}

}  // namespace
}  // namespace pemzo::tmux
