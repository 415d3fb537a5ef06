// The options file: options taken from it, the command line's winning over them, --no-config,
// PEMZO_CONFIG, where the file is looked for, and a bad line or file refused with one line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "base/keys.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

// A private directory standing in for $XDG_CONFIG_HOME, with pemzo/config in it.
struct ConfigHome {
  TempFile data{"0123456789abcdef"};  // the file the runs open, in the same directory
  std::string home() const { return data.dir() + "/xdg"; }
  std::string path() const { return home() + "/pemzo/config"; }
  void write(const std::string& text) const {
    ::mkdir(home().c_str(), 0700);
    ::mkdir((home() + "/pemzo").c_str(), 0700);
    write_whole_file(path(), text);
  }
};

struct Outcome {
  int status = -1;
  std::string err;
  int capacity = 0;
  bool view_only = false;
  bool mouse = false;
};

Outcome run_with(const std::map<std::string, std::string>& env, std::vector<std::string> args,
                 const std::string& file) {
  Session s;
  s.host.env = env;
  s.keys({esc});
  args.push_back(file);
  Outcome o;
  o.status = s.run(args);
  o.err = s.host.err;
  o.capacity = s.editor.doc.capacity();
  o.view_only = s.editor.st.view_only;
  o.mouse = s.host.mouse_captured;
  return o;
}

TEST(ConfigFile, OptionsTakenAndTheCommandLineWins) {
  struct Case {
    std::string file;  // the config file's text
    std::vector<std::string> args;
    int capacity;
    bool view_only;
    bool mouse;
  } cases[] = {
      {"", {}, 19, false, false},
      {"--changes=1000\n", {}, 1000, false, false},
      {"--mouse\n--view-only\n", {}, 19, true, true},
      // Comments, blank lines, blanks around an option, a CRLF line end, no last line end.
      {"# my options\n\n   --mouse   # clicks too\r\n\t--changes=40", {}, 40, false, true},
      // The last of the file's own wins, as on the command line.
      {"--changes=30\n--changes=50\n", {}, 50, false, false},
      // The command line's options come after the file's and win.
      {"--changes=1000\n", {"--changes=20"}, 20, false, false},
      {"--mouse\n", {"--no-mouse"}, 19, false, false},
      {"--view-only\n", {"--no-view-only"}, 19, false, false},
      {"--no-mouse\n", {"--mouse"}, 19, false, true},
      // --no-config: the file is not even read (its bad line says nothing).
      {"--mouse\n--changes=500\n", {"--no-config"}, 19, false, false},
      {"--bad-line\n", {"--no-config", "--mouse"}, 19, false, true},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE("file \"" + c.file + "\", line " + line);
    ConfigHome h;
    h.write(c.file);
    const Outcome o = run_with({{"XDG_CONFIG_HOME", h.home()}}, c.args, h.data.path());
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, c.view_only ? o.err : "");
    EXPECT_EQ(o.capacity, c.capacity);
    EXPECT_EQ(o.view_only, c.view_only);
    EXPECT_EQ(o.mouse, c.mouse);
  }
}

TEST(ConfigFile, ABadLineIsOneLineNamingTheFileAndLineWithStatusOne) {
  const std::string bad_changes =
      "--changes takes a whole number from 1 to 1048576 (--changes=N), not ";
  struct Case {
    std::string file;
    std::string why;  // after "Pemzo: PATH:"
  } cases[] = {
      {"--mose\n", "1: \"--mose\" is not an option the options file can hold"},
      {"# ok\n--mouse\n\n--changes=0\n", "4: " + bad_changes + "\"0\""},
      {"--changes\n", "1: " + bad_changes + "\"\""},
      {"--mouse --view-only\n", "1: one option a line, not \"--mouse --view-only\""},
      {"--no-config\n", "1: \"--no-config\" is not an option the options file can hold"},
      {"--help\n", "1: \"--help\" is not an option the options file can hold"},
      {"--\n", "1: \"--\" is not an option the options file can hold"},
      {"-b\n", "1: \"-b\" is not an option the options file can hold"},
      {"data.bin\n", "1: \"data.bin\" is not an option the options file can hold"},
      {"mouse\n", "1: \"mouse\" is not an option the options file can hold"},
      // A byte the terminal would act on is quoted as file names are.
      {"--mouse\x1b]0;x\x07\n",
       "1: '--mouse'$'\\033'']0;x'$'\\a' is not an option the options "
       "file can hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ConfigHome h;
    h.write(c.file);
    Session s;
    s.host.env = {{"XDG_CONFIG_HOME", h.home()}};
    EXPECT_EQ(s.run({h.data.path()}), 1);
    EXPECT_EQ(s.host.err, "Pemzo: " + h.path() + ":" + c.why + "\n");
    EXPECT_EQ(s.host.screens_opened, 0);
    EXPECT_EQ(s.host.out, "");
  }
}

// Where the file is looked for: PEMZO_CONFIG first, then XDG_CONFIG_HOME when it is absolute,
// then ~/.config; a missing file at the usual place is no error, a named one is.
TEST(ConfigFile, WhereTheFileIsLookedFor) {
  ConfigHome h;
  h.write("--changes=77\n");
  const std::string other = h.data.dir() + "/other.conf";
  write_whole_file(other, "--changes=88\n");
  // The same directory as a HOME: HOME/.config/pemzo/config.
  ::mkdir((h.data.dir() + "/.config").c_str(), 0700);
  ::mkdir((h.data.dir() + "/.config/pemzo").c_str(), 0700);
  write_whole_file(h.data.dir() + "/.config/pemzo/config", "--changes=99\n");
  const std::string fifo = h.data.dir() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string plain = h.data.dir() + "/plain";  // a HOME that is a file
  write_whole_file(plain, "x");
  using Env = std::map<std::string, std::string>;
  struct Case {
    Env env;
    int status;
    int capacity;
    std::string err;
  } cases[] = {
      {Env{}, 0, 19, ""},  // no HOME, no XDG_CONFIG_HOME: no file
      {Env{{"XDG_CONFIG_HOME", h.home()}}, 0, 77, ""},
      {Env{{"HOME", h.data.dir()}}, 0, 99, ""},
      {Env{{"HOME", h.data.dir()}, {"XDG_CONFIG_HOME", ""}}, 0, 99, ""},
      {Env{{"HOME", h.data.dir()}, {"XDG_CONFIG_HOME", "xdg"}}, 0, 99, ""},  // relative: ignored
      {Env{{"XDG_CONFIG_HOME", h.home()}, {"PEMZO_CONFIG", other}}, 0, 88, ""},
      {Env{{"XDG_CONFIG_HOME", h.home()}, {"PEMZO_CONFIG", ""}}, 0, 77, ""},
      {Env{{"XDG_CONFIG_HOME", h.data.dir() + "/none"}}, 0, 19, ""},
      {Env{{"HOME", plain}}, 0, 19, ""},
      {Env{{"PEMZO_CONFIG", h.data.dir() + "/none"}}, 1, 0,
       "Pemzo: " + h.data.dir() +
           "/none: the options file cannot be read: No such file or directory\n"},
      {Env{{"PEMZO_CONFIG", h.home()}}, 1, 0,
       "Pemzo: " + h.home() + ": the options file cannot be read: Is a directory\n"},
      // A device that reads as empty is an empty file; a FIFO (never waited on) or a device
      // that gives bytes is no options file.
      {Env{{"PEMZO_CONFIG", "/dev/null"}}, 0, 19, ""},
      {Env{{"PEMZO_CONFIG", fifo}}, 1, 0,
       "Pemzo: " + fifo + ": the options file cannot be read: not a regular file\n"},
      {Env{{"PEMZO_CONFIG", "/dev/zero"}}, 1, 0,
       "Pemzo: /dev/zero: the options file cannot be read: not a regular file\n"},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& [k, v] : c.env) trace += k + "=" + v + " ";
    SCOPED_TRACE(trace);
    const Outcome o = run_with(c.env, {}, h.data.path());
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.err, c.err);
    if (c.status == 0) {
      EXPECT_EQ(o.capacity, c.capacity);
    }
  }
}

// Usage, help and version need no options: a bad file does not stand in their way.
TEST(ConfigFile, UsageHelpAndVersionReadNoFile) {
  ConfigHome h;
  h.write("--nonsense\n");
  const std::map<std::string, std::string> env = {{"XDG_CONFIG_HOME", h.home()}};
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{}, {"--help"}, {"--version"}, {"-h"}, {"--mouse"}}) {
    Session s;
    s.host.env = env;
    const int status = s.run(args);
    EXPECT_TRUE(status == 0 || status == 1) << status;
    EXPECT_EQ(s.host.err, "");
    EXPECT_NE(s.host.out, "");
  }
}

}  // namespace
}  // namespace pemzo::test
