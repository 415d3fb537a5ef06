// Faults survived by the real program in tmux: stop signals with changes pending (while
// editing, at the save question, at a prompt), a terminal made too small and then large
// again, and a block device edited like a file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/screen_texts.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace pemzo::tmux {
namespace {

const std::string pemzo = PEMZO_BINARY;

// A private directory with a 1024-byte file of counting bytes.
class Faults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    file_ = dir_.file("data.bin");
    for (int i = 0; i < 1024; ++i) bytes_.push_back(static_cast<char>(i & 0xFF));
    std::ofstream(file_, std::ios::binary) << bytes_;
  }
  // The shell prints a mark first, so that the user's own screen can be recognised after the
  // editor has given it back.
  std::string command(const std::string& target) const {
    return "echo BEFORE-MARK; LC_ALL=C.UTF-8 " + pemzo + " " + quote(target);
  }
  TempDir dir_;
  std::string file_, bytes_;
};

struct StopCase {
  const char* name;
  int signal;
  const char* keys;     // after the change, before the signal
  std::string showing;  // what stands on the screen when the signal is sent
};

void PrintTo(const StopCase& c, std::ostream* os) {
  *os << c.name;
}

class StopSignal : public Faults, public ::testing::WithParamInterface<StopCase> {};

// A stop signal ends the run at once: no save, the terminal given back with the user's screen
// and a line that says the file was not changed, and the status 128 + the signal.
TEST_P(StopSignal, GivesTheTerminalBackAndLeavesTheFileAlone) {
  const StopCase& c = GetParam();
  Session s(command(file_));
  ASSERT_TRUE(s.wait_text(offset_field_text(0))) << s.screen();
  s.keys("4 1 Right F4 z");  // two changes: one in hex, one in the character area
  ASSERT_TRUE(s.wait_text(changes_label + "02")) << s.screen();
  if (*c.keys != '\0') s.keys(c.keys);
  ASSERT_TRUE(s.wait_text(c.showing)) << s.screen();
  ASSERT_TRUE(s.alternate_screen());

  kill(s.pid(), c.signal);
  ASSERT_TRUE(s.wait_dead()) << s.screen();
  EXPECT_EQ(s.exit_status(), 128 + c.signal);
  EXPECT_FALSE(s.alternate_screen());
  const std::string after = s.screen();
  EXPECT_NE(after.find("BEFORE-MARK"), std::string::npos) << after;
  EXPECT_NE(after.find("data.bin was not changed."), std::string::npos) << after;
  EXPECT_EQ(after.find(changes_label), std::string::npos) << "the editor's screen is gone";
  EXPECT_EQ(read_file(file_), bytes_);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, StopSignal,
    ::testing::Values(StopCase{"TermWhileEditing", SIGTERM, "", changes_label + "02"},
                      StopCase{"HupWhileEditing", SIGHUP, "", changes_label + "02"},
                      StopCase{"TermAtTheSaveQuestion", SIGTERM, "Escape", "Save the changes"},
                      StopCase{"HupAtTheSaveQuestion", SIGHUP, "Escape", "Save the changes"},
                      StopCase{"HupAtTheSearchPrompt", SIGHUP, "F5 a b",
                               text_search_prompt + "ab"}),
    [](const ::testing::TestParamInfo<StopCase>& i) { return std::string(i.param.name); });

// The terminal goes away during a long search while SIGHUP is blocked (as a program that
// started Pemzo may leave it): the search sees the end of input at its next look at the keys
// and the run ends, instead of scanning on at full speed to the end of a 1 TiB file.
TEST_F(Faults, HangUpDuringASearchWithSigHupBlocked) {
  if (shell("command -v python3").empty()) GTEST_SKIP() << "python3 blocks SIGHUP for the run";
  const std::string big = dir_.file("big.bin");
  if (::truncate(big.c_str(), 0) != 0) std::ofstream(big, std::ios::binary);
  if (::truncate(big.c_str(), off_t{1} << 40) != 0) GTEST_SKIP() << "no 1 TiB sparse file here";
  const std::string blocked =
      "python3 -c 'import os, signal, sys; signal.pthread_sigmask(signal.SIG_BLOCK, "
      "{signal.SIGHUP}); os.execv(sys.argv[1], sys.argv[1:])' ";
  Session s("LC_ALL=C.UTF-8 " + blocked + pemzo + " " + quote(big) + " 2>" +
            quote(dir_.file("err.txt")));
  ASSERT_TRUE(s.wait_text(offset_field_text(0))) << s.screen();
  ASSERT_TRUE(s.answer_prompt("F5", text_search_prompt, "absent")) << s.screen();
  ASSERT_TRUE(s.wait_text("Searching...")) << s.screen();
  const int pid = s.pid();
  ASSERT_GT(pid, 0);
  s.tmux("kill-server");  // the terminal hangs up
  const bool stopped = Session::wait([&] { return Session::ended(pid); });
  if (!stopped) kill(pid, SIGKILL);  // not left spinning behind the test
  EXPECT_TRUE(stopped) << "still searching";
  EXPECT_EQ(read_file(dir_.file("err.txt")),
            "Pemzo: the terminal went away; " + big + " was not changed.\n");
}

// Made smaller than 80x24 the terminal shows a notice instead of the editor; made large again
// it shows the whole screen with the editing state intact, and editing goes on.
TEST_F(Faults, ResizeTo60x20AndBack) {
  Session s(command(file_));
  ASSERT_TRUE(s.wait_text(offset_field_text(0))) << s.screen();
  s.keys("NPage Down 4 1");
  ASSERT_TRUE(s.wait_text(changes_label + "01")) << s.screen();
  const std::string before = s.screen(true);

  s.tmux("resize-window -t t -x 60 -y 20");
  ASSERT_TRUE(s.wait_text("needs a terminal of at least 80x")) << s.screen();
  EXPECT_EQ(s.screen().find(changes_label + "01"), std::string::npos) << s.screen();

  s.tmux("resize-window -t t -x 80 -y 25");
  ASSERT_TRUE(s.wait_screen([&](const std::string& now) { return now == before; }, true))
      << s.screen();
  EXPECT_NE(s.screen().find(offset_field_text(0x111)), std::string::npos) << s.screen();

  ASSERT_TRUE(s.answer_save_question("y")) << s.screen();
  ASSERT_TRUE(s.wait_dead()) << s.screen();
  EXPECT_EQ(s.exit_status(), 0);
  EXPECT_EQ(read_file(file_), with_byte(bytes_, 0x110, 0x41));
}

// A loop device over a small image: opened, sized by the device's real size, a page turned,
// a byte changed and saved; the change reaches the image.
TEST_F(Faults, BlockDeviceOnALoopDevice) {
  const std::string image = dir_.file("disk.img");
  std::string disk(64 * 1024, '\0');
  for (std::size_t i = 0; i < disk.size(); ++i) disk[i] = static_cast<char>((i * 7) & 0xFF);
  std::ofstream(image, std::ios::binary) << disk;

  int status = 0;
  std::string device = shell("losetup -f --show " + quote(image), &status);
  while (!device.empty() && device.back() == '\n') device.pop_back();
  if (status != 0 || device.empty())
    GTEST_SKIP() << "no loop device here (losetup -f --show needs root and the loop driver)";
  struct Detach {
    std::string dev;
    ~Detach() {
      if (!dev.empty()) shell("losetup -d " + quote(dev));
    }
  } detach{device};

  Session s(command(device));
  ASSERT_TRUE(s.wait_text(size_field_text(65536))) << s.screen();
  s.keys("C-End");
  ASSERT_TRUE(s.wait_text(page_label + "00FF")) << s.screen();
  s.keys("F4 Q");
  ASSERT_TRUE(s.wait_text(changes_label + "01")) << s.screen();
  ASSERT_TRUE(s.answer_save_question("y")) << s.screen();
  ASSERT_TRUE(s.wait_dead()) << s.screen();
  EXPECT_EQ(s.exit_status(), 0);
  EXPECT_NE(s.screen().find("1 change written to " + device + ":"), std::string::npos)
      << s.screen();
  EXPECT_NE(s.screen().find(change_text(0xFF00, 0x00, 0x51)), std::string::npos) << s.screen();

  // The device's own view, then the image behind it once detached.
  shell("blockdev --flushbufs " + quote(device));
  shell("losetup -d " + quote(device));
  detach.dev.clear();
  disk[0xFF00] = 'Q';
  EXPECT_EQ(read_file(image), disk);
}

}  // namespace
}  // namespace pemzo::tmux
