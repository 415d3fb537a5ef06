// The Debian package: `cpack -G DEB` in the build directory gives a .deb that installs both
// programs and their manual pages (compressed) under /usr with the copyright file and the
// changelog Debian requires, and the program in it is the real one.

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
  for (const char* entry :
       {"root/root", "./usr/bin/pemzo\n", "./usr/bin/pemzo-keys\n",
        "./usr/share/man/man1/pemzo.1.gz\n", "./usr/share/man/man1/pemzo-keys.1.gz\n",
        "./usr/share/doc/pemzo/copyright\n", "./usr/share/doc/pemzo/changelog.gz\n"})
    EXPECT_NE(contents.output.find(entry), std::string::npos) << entry << "\n" << contents.output;
  // Debian keeps manual pages compressed, never beside their plain text.
  EXPECT_EQ(contents.output.find("./usr/share/man/man1/pemzo.1\n"), std::string::npos)
      << contents.output;
  // The programs are executable, the manual is not.
  auto mode_of = [&](const std::string& name) {
    const std::size_t at = contents.output.find(name);
    if (at == std::string::npos) return std::string();
    const std::size_t line = contents.output.rfind('\n', at);
    return contents.output.substr(line == std::string::npos ? 0 : line + 1, 10);
  };
  EXPECT_EQ(mode_of("./usr/bin/pemzo\n"), "-rwxr-xr-x");
  EXPECT_EQ(mode_of("./usr/bin/pemzo-keys\n"), "-rwxr-xr-x");
  for (const char* file : {"./usr/share/man/man1/pemzo.1.gz\n", "./usr/share/doc/pemzo/copyright\n",
                           "./usr/share/doc/pemzo/changelog.gz\n"})
    EXPECT_EQ(mode_of(file), "-rw-r--r--") << file;

  const Outcome control =
      run("dpkg-deb -f " + quote(path) + " Package Version Section Depends Maintainer");
  ASSERT_EQ(control.status, 0) << control.output;
  EXPECT_NE(control.output.find("Package: pemzo\n"), std::string::npos) << control.output;
  EXPECT_NE(control.output.find("Version: 2.45\n"), std::string::npos) << control.output;
  EXPECT_NE(control.output.find("libtinfo6"), std::string::npos) << control.output;
  // The maintainer is a name and an address, and not the old stand-in.
  const std::size_t maintainer = control.output.find("Maintainer: ");
  ASSERT_NE(maintainer, std::string::npos) << control.output;
  const std::string who = control.output.substr(
      maintainer + 12, control.output.find('\n', maintainer) - maintainer - 12);
  EXPECT_NE(who.find(" <"), std::string::npos) << who;
  EXPECT_TRUE(who.ends_with(">")) << who;
  EXPECT_EQ(who.find("pemzo@example.org"), std::string::npos) << who;

  // The packaged files are the real ones: the program answers --version, the manual is ours.
  const std::string root = out.file("root");
  ASSERT_EQ(run("dpkg-deb -x " + quote(path) + " " + quote(root)).status, 0);
  const Outcome version = run(quote(root + "/usr/bin/pemzo") + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("pemzo 2.45\n", 0), 0u) << version.output;
  for (const char* page : {"pemzo.1", "pemzo-keys.1"}) {
    const Outcome text = run("gzip -dc " + quote(root + "/usr/share/man/man1/" + page + ".gz"));
    EXPECT_EQ(text.status, 0) << text.output;
    EXPECT_EQ(text.output, read_file(source_dir + "/docs/" + page)) << page;
  }
  // The copyright file in Debian's machine-readable form, and a changelog entry for this
  // version by the same maintainer.
  const std::string copyright = read_file(root + "/usr/share/doc/pemzo/copyright");
  EXPECT_TRUE(copyright.starts_with(
      "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
      << copyright;
  // Published under the MIT licence, which Debian names Expat; its text stands in the file.
  EXPECT_NE(copyright.find("\nCopyright: 2027 The Pemzo developers\nLicense: Expat\n"),
            std::string::npos)
      << copyright;
  EXPECT_NE(copyright.find("\nLicense: Expat\n Permission is hereby granted, free of charge,"),
            std::string::npos)
      << copyright;
  EXPECT_EQ(copyright.find("rights reserved"), std::string::npos) << copyright;
  const Outcome changelog = run("gzip -dc " + quote(root + "/usr/share/doc/pemzo/changelog.gz"));
  EXPECT_EQ(changelog.status, 0) << changelog.output;
  EXPECT_TRUE(changelog.output.starts_with("pemzo (2.45) unstable; urgency=medium\n"))
      << changelog.output;
  EXPECT_NE(changelog.output.find("\n -- " + who + "  "), std::string::npos) << changelog.output;

  // Debian's own checker finds no error and no warning (its notes are for the maintainer).
  if (have("lintian")) {
    const Outcome lint = run("lintian " + quote(path));
    EXPECT_EQ(lint.output.find("E: "), std::string::npos) << lint.output;
    EXPECT_EQ(lint.output.find("W: "), std::string::npos) << lint.output;
  }
}

}  // namespace
}  // namespace pemzo::tmux
