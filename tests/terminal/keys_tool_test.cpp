// pemzo-keys in tmux: the real keyboard path from tmux's key sequences to keystroke words,
// the waits that block, signals and resizing.

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "tmux_session.h"

namespace pemzo::tmux {
namespace {

const std::string keys_tool = PEMZO_KEYS_BINARY;
// Tests wait for this text before they send keys or signals, so that nothing is sent to a program
// still starting up. Its return also shows that the screen was painted again after a resize or a
// stop.
const std::string header = "pemzo-keys: press keys";

// The last line with anything on it, without its trailing spaces. Empty and all-space lines at the
// bottom are dropped first, and a wholly blank screen gives an empty string, so callers can
// compare the result directly.
std::string last_line(const Session& s) {
  std::vector<std::string> lines = s.lines();
  while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos)
    lines.pop_back();
  if (lines.empty()) return "";
  std::string last = lines.back();
  // The loop above ended on a line with a non-space character, so a position is found here and
  // only the spaces after it go.
  last.erase(last.find_last_not_of(' ') + 1);
  return last;
}

// Each answer is compared with the last line, not searched for on the whole screen, where a word
// from an earlier key could satisfy the check. For the typed characters the low byte of the word
// is the ASCII code: 0x1E61 ends in 0x61, which is 'a'.
TEST(KeysTool, ReportsTheKeystrokeWordOfEachKey) {
  const struct {
    const char* key;
    const char* word;
  } cases[] = {
      {"F1", "0x3B00 F1"},
      {"F2", "0x3C00 F2"},
      {"F3", "0x3D00 F3"},
      {"F4", "0x3E00 F4"},
      {"F5", "0x3F00 F5"},
      {"F6", "0x4000 F6"},
      {"F7", "0x4100 F7"},
      {"F8", "0x4200 F8"},
      {"F9", "0x4300 F9"},
      {"F10", "0x4400 F10"},
      {"F11", "0x8500 F11"},
      {"F12", "0x8600 F12"},
      {"S-F5", "0x5800 Shift+F5"},
      {"S-F6", "0x5900 Shift+F6"},
      {"C-Home", "0x77E0 Ctrl+Home"},
      {"C-End", "0x75E0 Ctrl+End"},
      {"C-PPage", "0x84E0 Ctrl+PgUp"},
      {"C-NPage", "0x76E0 Ctrl+PgDn"},
      {"Up", "0x48E0 Up"},
      {"Down", "0x50E0 Down"},
      {"Left", "0x4BE0 Left"},
      {"Right", "0x4DE0 Right"},
      {"Home", "0x47E0 Home"},
      {"End", "0x4FE0 End"},
      {"PPage", "0x49E0 PgUp"},
      {"NPage", "0x51E0 PgDn"},
      {"Escape", "0x011B Esc"},
      {"Enter", "0x1C0D Enter"},
      {"BSpace", "0x0E08 Backspace"},
      {"Tab", "0x0F09 Tab"},
      {"a", "0x1E61 'a'"},
      {"7", "0x0837 '7'"},
  };
  for (const char* term : {"tmux-256color", "xterm-256color"}) {
    SCOPED_TRACE(term);
    Session s(keys_tool, term);
    ASSERT_TRUE(s.wait_text(header)) << s.screen();
    for (const auto& c : cases) {
      SCOPED_TRACE(c.key);
      s.keys(c.key);
      // The lambda ignores the text it is handed and reads the screen again through last_line,
      // which needs the session.
      EXPECT_TRUE(s.wait_screen([&](const std::string&) { return last_line(s) == c.word; }))
          << "last line: " << last_line(s);
    }
    // An unknown sequence is swallowed whole: the next line is the key after it.
    s.hex("1b 5b 39 39 7e");
    s.keys("z");
    EXPECT_TRUE(s.wait_screen([&](const std::string&) { return last_line(s) == "0x2C7A 'z'"; }));
    const std::string text = s.screen();
    // The two lines must be neighbours, so a line printed for the unknown sequence would break the
    // match. This relies on "7" being the last entry of the table.
    EXPECT_NE(text.find("0x0837 '7'\n0x2C7A 'z'"), std::string::npos) << text;
    // Esc before a cursor key (rxvt's Alt) and xterm's Menu key have names of their own; an
    // Alt key that came as Esc and a key says that it types nothing.
    s.hex("1b 1b 5b 41");
    EXPECT_TRUE(s.wait_screen([&](const std::string&) {
      return last_line(s) == "0x9800 Alt+Up (Esc and a key: types nothing)";
    })) << "last line: "
        << last_line(s);
    s.hex("1b 6e");
    EXPECT_TRUE(s.wait_screen([&](const std::string&) {
      return last_line(s) == "0x3100 Alt+N (Esc and a key: types nothing)";
    })) << "last line: "
        << last_line(s);
    s.hex("1b 5b 32 39 7e");
    EXPECT_TRUE(s.wait_screen([&](const std::string&) {
      return last_line(s) == "0xFF00 Menu (does nothing)";
    })) << "last line: "
        << last_line(s);
    // A single Esc is only reported, as the table expects; two in a row end the program with
    // status 0.
    s.keys("Escape Escape");
    ASSERT_TRUE(s.wait_dead());
    EXPECT_EQ(s.exit_status(), 0);
    EXPECT_FALSE(s.alternate_screen());
  }
}

// User plus system time of a process in clock ticks, from /proc. The command name in field 2 may
// itself hold spaces or parentheses, so counting starts after the last ')': skipping it and the
// space leaves field 3 as the first one read. The process must still exist, since an empty text
// has no such position.
long cpu_ticks(int pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::istringstream rest(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    // Fields 14 and 15 of the stat line are utime and stime.
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

TEST(KeysTool, AWaitingProcessUsesNoCpu) {
  Session s(keys_tool);
  ASSERT_TRUE(s.wait_text(header));
  const int pid = s.pid();
  ASSERT_GT(pid, 0);
  s.keys("Escape");  // a pending lone Esc must not make it spin either
  ASSERT_TRUE(s.wait_text("0x011B Esc"));
  // Taken only once the Esc is on the screen, so that start-up and the handling of the key are not
  // counted.
  const long before = cpu_ticks(pid);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  // At the usual 100 ticks a second, a busy loop would use about 200 in these two seconds; 2
  // leaves room for a stray wake-up.
  EXPECT_LE(cpu_ticks(pid) - before, 2) << "ticks of CPU used while waiting for a key";
}

TEST(KeysTool, RefusesTerminalsThatCannotShowAScreen) {
  const struct {
    const char* term;
    const char* reason;
  } cases[] = {{"dumb", "\"dumb\" cannot show a full screen"},
               {"no-such-terminal-x", "unknown terminal type \"no-such-terminal-x\""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    // TERM is set inside the command, so it reaches the program alone and tmux can still show the
    // refusal that is read below.
    Session s(std::string("TERM=") + c.term + " " + keys_tool);
    ASSERT_TRUE(s.wait_dead());
    EXPECT_EQ(s.exit_status(), 3);
    EXPECT_NE(s.screen().find(c.reason), std::string::npos) << s.screen();
  }
}

TEST(KeysTool, StopSignalsEndTheWaitAndGiveTheTerminalBack) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    Session s(keys_tool);
    ASSERT_TRUE(s.wait_text(header));
    // Without this check, the one after the end would also pass for a program that had never
    // entered the alternate screen.
    ASSERT_TRUE(s.alternate_screen());
    kill(s.pid(), sig);
    ASSERT_TRUE(s.wait_dead());
    // For SIGTERM, which is 15, this is 143.
    EXPECT_EQ(s.exit_status(), 128 + sig);
    EXPECT_FALSE(s.alternate_screen());
  }
}

TEST(KeysTool, ACrashGivesTheTerminalBack) {
  // The limit is inherited by the program, so the deliberate crash leaves no core file.
  Session s("ulimit -c 0; " + keys_tool);
  ASSERT_TRUE(s.wait_text(header));
  ASSERT_TRUE(s.alternate_screen());
  kill(s.pid(), SIGSEGV);
  ASSERT_TRUE(s.wait_dead());
  EXPECT_EQ(s.exit_status(), 128 + SIGSEGV);  // it died of the signal itself
  EXPECT_FALSE(s.alternate_screen());
}

TEST(KeysTool, ASmallTerminalShowsANoticeAndTheScreenComesBack) {
  Session s(keys_tool);
  ASSERT_TRUE(s.wait_text(header));
  s.keys("a");
  ASSERT_TRUE(s.wait_text("0x1E61 'a'"));
  // Only the width is too small here; the 25 rows would be enough.
  s.tmux("resize-window -t t -x 60 -y 25");
  ASSERT_TRUE(s.wait_text("needs a terminal of at least 80x24")) << s.screen();
  s.keys("b");  // typed at a screen that cannot be seen: dropped
  s.tmux("resize-window -t t -x 80 -y 25");
  ASSERT_TRUE(s.wait_text(header)) << s.screen();
  EXPECT_NE(s.screen().find("0x1E61 'a'"), std::string::npos);
  s.keys("c");
  // Keys arrive in order, so once 'c' is shown a 'b' that had been kept would be there too, and
  // the check for its absence needs no further delay.
  ASSERT_TRUE(s.wait_text("0x2E63 'c'"));
  EXPECT_EQ(s.screen().find("0x3062 'b'"), std::string::npos);
}

TEST(KeysTool, RepaintsAfterBeingStoppedAndContinued) {
  Session s(keys_tool);
  ASSERT_TRUE(s.wait_text(header));
  // SIGSTOP cannot be caught, so the program gets no chance to prepare, and it cannot repaint
  // while the screen is being wiped.
  kill(s.pid(), SIGSTOP);
  // The escaped semicolon passes the shell and reaches tmux as its separator between two commands.
  s.tmux("send-keys -t t -R \\; clear-history -t t");  // the terminal forgets the screen
  ASSERT_TRUE(s.wait_screen(
      [](const std::string& text) { return text.find(header) == std::string::npos; }));
  kill(s.pid(), SIGCONT);
  ASSERT_TRUE(s.wait_text(header)) << s.screen();
  s.keys("q");
  EXPECT_TRUE(s.wait_text("0x1071 'q'"));
}

TEST(KeysTool, AStopFromOutsideLeavesItWorking) {
  // A pane's process group has no job control: the stop is refused by the system, and the
  // program must come back to its screen and keys.
  Session s(keys_tool);
  ASSERT_TRUE(s.wait_text(header));
  kill(s.pid(), SIGTSTP);
  // An answer to this key shows that the program still reads its input after the signal; the
  // checks below show that its screen is in place as well.
  s.keys("q");
  ASSERT_TRUE(s.wait_text("0x1071 'q'")) << s.screen();
  EXPECT_TRUE(s.alternate_screen());
  EXPECT_NE(s.screen().find(header), std::string::npos);
}

}  // namespace
}  // namespace pemzo::tmux
