// The real program reads its options file from the environment's places: a bad line there
// refuses the run before the terminal is touched, --no-config and PEMZO_CONFIG as the
// manual says.
#include <gtest/gtest.h>

#include <string>

#include "command.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace pemzo::tmux {
namespace {

TEST(ConfigFile, TheRealProgramReadsTheFileTheEnvironmentNames) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("xdg/pemzo"));
  const std::string config = dir.write("xdg/pemzo/config", "# mine\n--mouse\n--changes=zero\n");
  const std::string other = dir.write("other", "--frobnicate\n");
  const std::string file = dir.write("data.bin", "abc");
  const std::string pemzo = quote(PEMZO_BINARY);
  const std::string xdg = "XDG_CONFIG_HOME=" + quote(dir.file("xdg")) + " ";

  const Outcome bad = run(xdg + pemzo + " " + quote(file));
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.output, "Pemzo: " + config +
                            ":3: --changes takes a whole number from 1 to 1048576 "
                            "(--changes=N), not \"zero\"\n");

  const Outcome named = run(xdg + "PEMZO_CONFIG=" + quote(other) + " " + pemzo + " " + quote(file));
  EXPECT_EQ(named.status, 1);
  EXPECT_EQ(named.output, "Pemzo: " + other +
                              ":1: \"--frobnicate\" is not an option the options file can hold\n");

  // Without the file the run goes on to the terminal check: setsid leaves it no terminal.
  const Outcome skipped = run(xdg + "setsid -w " + pemzo + " --no-config " + quote(file));
  EXPECT_EQ(skipped.status, 3);
  EXPECT_EQ(skipped.output, "Pemzo: " + file + ": no terminal to edit it on\n");
}

}  // namespace
}  // namespace pemzo::tmux
