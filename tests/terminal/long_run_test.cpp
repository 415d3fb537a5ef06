// A long replace (Ctrl+R, A) in the real binary: it shows its progress, and a signal sent
// meanwhile ends it and the run at once, with the signal's status, nothing written and the
// report saying which changes were dropped.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/screen_texts.h"
#include "terminal/temp_dir.h"
#include "terminal/tmux_session.h"

namespace pemzo::tmux {
namespace {

const std::string pemzo = PEMZO_BINARY;

struct SignalCase {
  const char* name;
  int signal;
};

class SignalDuringReplace : public ::testing::TestWithParam<SignalCase> {};

// 1 TiB of zeros (sparse) with 01 at its start: the first match is replaced, then the run
// scans on for more, which would take minutes.
TEST_P(SignalDuringReplace, EndsAtOnceAndWritesNothing) {
  const SignalCase& c = GetParam();
  TempDir dir;
  const std::string big = dir.write("big.bin", std::string(1, '\x01'));
  if (::truncate(big.c_str(), off_t{1} << 40) != 0) GTEST_SKIP() << "no 1 TiB sparse file here";
  Session s("LC_ALL=C.UTF-8 " + quote(pemzo) + " " + quote(big) + " 2>" +
            quote(dir.file("err.txt")));
  ASSERT_TRUE(s.wait_text(changes_label + "00")) << s.screen();
  ASSERT_TRUE(s.answer_prompt("F6", hex_search_prompt, "01")) << s.screen();
  ASSERT_TRUE(s.answer_prompt("C-r", "Replace with:", "02")) << s.screen();
  ASSERT_TRUE(s.wait_text("Replace (Y/N/A)?")) << s.screen();
  s.keys("a");
  ASSERT_TRUE(s.wait_text("Replacing... 1 replaced")) << s.screen();
  const int pid = s.pid();
  ASSERT_GT(pid, 0);
  kill(pid, c.signal);
  const bool ended = Session::wait([&] { return Session::ended(pid); });
  if (!ended) kill(pid, SIGKILL);  // not left scanning behind the test
  ASSERT_TRUE(ended) << "still replacing";
  ASSERT_TRUE(s.wait_dead()) << s.screen();
  EXPECT_EQ(s.exit_status(), 128 + c.signal);
  EXPECT_EQ(read_file(dir.file("err.txt")),
            "Pemzo: stopped by signal " + std::to_string(c.signal) + "; " + big +
                " was not changed.\nPemzo: 1 change was dropped.\n");
  std::ifstream in(big, std::ios::binary);
  EXPECT_EQ(in.get(), 0x01) << "nothing written";
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringReplace,
                         ::testing::Values(SignalCase{"Term", SIGTERM}, SignalCase{"Hup", SIGHUP}),
                         [](const ::testing::TestParamInfo<SignalCase>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
}  // namespace pemzo::tmux
