// The Debian package: `cpack -G DEB` in the build directory gives a .deb that installs both
// programs and the manual under /usr, and the program in it is the real one.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "command.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace pemzo::tmux {
namespace {

const std::string source_dir = PEMZO_SOURCE_DIR;
const std::string build_dir = PEMZO_BUILD_DIR;

TEST(DebianPackage, InstallsBothProgramsAndTheManual) {
  if (!have("dpkg-deb")) GTEST_SKIP() << "dpkg-deb is not on this machine";
  ASSERT_TRUE(have("cpack")) << "cpack comes with cmake";
  TempDir out;
  ASSERT_FALSE(out.path().empty());
  // Into a directory of its own, so that the build directory is left as it was.
  const Outcome pack = run("cd " + quote(build_dir) + " && cpack -G DEB -B " + quote(out.path()));
  ASSERT_EQ(pack.status, 0) << pack.output;
  std::string path;
  for (const auto& entry : std::filesystem::directory_iterator(out.path()))
    if (entry.path().extension() == ".deb") path = entry.path();
  ASSERT_FALSE(path.empty()) << pack.output;

  const Outcome contents = run("dpkg-deb -c " + quote(path));
  ASSERT_EQ(contents.status, 0) << contents.output;
  for (const char* entry : {"root/root", "./usr/bin/pemzo\n", "./usr/bin/pemzo-keys\n",
                            "./usr/share/man/man1/pemzo.1\n"})
    EXPECT_NE(contents.output.find(entry), std::string::npos) << entry << "\n" << contents.output;
  // The programs are executable, the manual is not.
  auto mode_of = [&](const std::string& name) {
    const std::size_t at = contents.output.find(name);
    if (at == std::string::npos) return std::string();
    const std::size_t line = contents.output.rfind('\n', at);
    return contents.output.substr(line == std::string::npos ? 0 : line + 1, 10);
  };
  EXPECT_EQ(mode_of("./usr/bin/pemzo\n"), "-rwxr-xr-x");
  EXPECT_EQ(mode_of("./usr/bin/pemzo-keys\n"), "-rwxr-xr-x");
  EXPECT_EQ(mode_of("./usr/share/man/man1/pemzo.1\n"), "-rw-r--r--");

  const Outcome control = run("dpkg-deb -f " + quote(path) + " Package Version Section Depends");
  ASSERT_EQ(control.status, 0) << control.output;
  EXPECT_NE(control.output.find("Package: pemzo\n"), std::string::npos) << control.output;
  EXPECT_NE(control.output.find("Version: 2.45\n"), std::string::npos) << control.output;
  EXPECT_NE(control.output.find("libtinfo6"), std::string::npos) << control.output;

  // The packaged files are the real ones: the program answers --version, the manual is ours.
  const std::string root = out.file("root");
  ASSERT_EQ(run("dpkg-deb -x " + quote(path) + " " + quote(root)).status, 0);
  const Outcome version = run(quote(root + "/usr/bin/pemzo") + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("pemzo 2.45\n", 0), 0u) << version.output;
  EXPECT_EQ(read_file(root + "/usr/share/man/man1/pemzo.1"),
            read_file(source_dir + "/docs/pemzo.1"));
}

}  // namespace
}  // namespace pemzo::tmux
