// A file name that holds terminal controls reaches standard output and standard error only
// quoted: every message outside the editor's screen that names the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "base/keys.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

// Sets the window title, switches to the alternate screen and starts a fake report line.
const std::string hostile = "\x1B]0;owned\a\x1B[?1049h\nfake line";
// The same name as the messages show it (the tests run in the C locale), after "DIR/".
const std::string quoted_tail = "'$'\\033'']0;owned'$'\\a\\033''[?1049h'$'\\n''fake line'";

struct NameCase {
  const char* what;
  std::function<void(Session&, const std::string& path)> set_up;
  bool create = true;
  std::string out;  // with {N} for the quoted path
  std::string err;  // the first line, with {N}
  int status;
};

class HostileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(HostileName, IsQuotedInTheMessage) {
  const NameCase& c = GetParam();
  TempFile f("ABCDEFGH", hostile);
  const std::string& path = f.path();
  if (!c.create) {
    ASSERT_EQ(unlink(path.c_str()), 0);
  }
  Session s;
  c.set_up(s, path);
  EXPECT_EQ(s.run({path}), c.status) << c.what;
  const std::string name = "'" + f.dir() + "/" + quoted_tail;
  EXPECT_EQ(s.host.out, replace_all(c.out, "{N}", name)) << c.what;
  EXPECT_EQ(s.host.err.substr(0, s.host.err.find('\n') + 1), replace_all(c.err, "{N}", name))
      << c.what;
  for (const std::string* text : {&s.host.out, &s.host.err})
    EXPECT_EQ(text->find_first_of("\x1B\a"), std::string::npos) << c.what;
}

void no_keys(Session&, const std::string&) {}

INSTANTIATE_TEST_SUITE_P(
    EveryMessage, HostileName,
    ::testing::Values(
        NameCase{"not found", no_keys, false, "", "File: {N} not found\n", 2},
        NameCase{"no terminal", [](Session& s, const std::string&) { s.host.has_terminal = false; },
                 true, "", "Pemzo: {N}: no terminal to edit it on\n", 3},
        NameCase{"not changed", [](Session& s, const std::string&) { s.keys({esc}); }, true,
                 not_changed_report("{N}"), "", 0},
        NameCase{"written",
                 [](Session& s, const std::string&) {
                   s.keys({from_char('4'), from_char('2'), esc, from_char('Y')});
                 },
                 true, written_report_head(1, "{N}") + change_line(0, 0x41, 0x42), "", 0},
        NameCase{"not written",
                 [](Session& s, const std::string& path) {
                   s.keys({from_char('4'), from_char('2'), esc, from_char('Y')});
                   s.host.ui.before_key = [path](int n) {
                     if (n == 3) {
                       EXPECT_EQ(truncate(path.c_str(), 0), 0);
                     }
                   };
                 },
                 true, not_changed_report("{N}"), "Pemzo: 1 change not written to {N}:\n", 4},
        NameCase{"stopped", [](Session& s, const std::string&) { s.host.stop_sig = 15; }, true, "",
                 "Pemzo: stopped by signal 15; {N} was not changed.\n", 143}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

}  // namespace
}  // namespace pemzo::test
