// The real binary in tmux: what reaches the terminal and the exit status after a save, with a
// file name made to take the terminal over and with a standard output that cannot take the
// report.
#include <gtest/gtest.h>

#include <string>

#include "support/screen_texts.h"
#include "terminal/temp_dir.h"
#include "terminal/tmux_session.h"

namespace pemzo::tmux {
namespace {

std::string pemzo(const std::string& path) {
  return std::string(PEMZO_BINARY) + " " + quote(path);
}

// Whether the pane shows `text`, lines wrapped at the terminal's edge joined again.
bool shows(const Session& t, const std::string& text) {
  return Session::wait(
      [&] { return t.tmux("capture-pane -p -J -S - -t t").find(text) != std::string::npos; });
}

// Edits the byte at offset 0 and saves.
void edit_and_save(const Session& t) {
  ASSERT_TRUE(t.wait_text(changes_label + "00")) << t.screen();
  t.keys("4 1");
  ASSERT_TRUE(t.answer_save_question("y")) << t.screen();
}

// The report names the file quoted: the title stays, the shell is not left on the alternate
// screen, and no line of the report is faked.
TEST(Report, AFileNameCannotTakeTheTerminalOver) {
  TempDir dir;
  const std::string name = "\x1B]2;owned\a\x1B[?1049h\nfake";
  const std::string path = dir.write(name, "abcdefgh");
  Session t(pemzo(path));
  edit_and_save(t);
  ASSERT_TRUE(t.wait_dead());
  EXPECT_EQ(t.exit_status(), 0);
  EXPECT_EQ(read_file(path), "Abcdefgh");
  EXPECT_FALSE(t.alternate_screen()) << t.screen();
  EXPECT_EQ(t.format("#{pane_title}").find("owned"), std::string::npos);
  EXPECT_TRUE(shows(t, "1 change written to '" + dir.path() +
                           "/'$'\\033'']2;owned'$'\\a\\033''[?1049h'$'\\n''fake':"))
      << t.screen();
}

struct Unwritable {
  const char* name;
  const char* redirect;  // of the program's standard output
  const char* error;     // as the failure is told
};

void PrintTo(const Unwritable& c, std::ostream* os) {
  *os << c.name;
}

class UnwritableStandardOutput : public ::testing::TestWithParam<Unwritable> {};

// A standard output that cannot take the report: the file is saved, the status is 5, and
// standard error tells why and then gives the report.
TEST_P(UnwritableStandardOutput, IsToldOnStandardError) {
  const Unwritable& c = GetParam();
  TempDir dir;
  const std::string path = dir.write("data.bin", "abcdefgh");
  Session t(pemzo(path) + " " + c.redirect);
  edit_and_save(t);
  ASSERT_TRUE(t.wait_dead());
  EXPECT_EQ(t.exit_status(), 5);
  EXPECT_EQ(read_file(path), "Abcdefgh");
  EXPECT_TRUE(shows(t, std::string("Pemzo: the report could not be written to standard output: ") +
                           c.error + "; here it is:"))
      << t.screen();
  EXPECT_TRUE(shows(t, "1 change written to " + path + ":")) << t.screen();
}

// Full: /dev/full; closed: started with standard output closed, so the report reached nobody.
INSTANTIATE_TEST_SUITE_P(Report, UnwritableStandardOutput,
                         ::testing::Values(Unwritable{"Full", "> /dev/full",
                                                      "No space left on device"},
                                           Unwritable{"Closed", ">&-", "Bad file descriptor"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The reader of the pipe has gone: no SIGPIPE death, the failure is told.
TEST(Report, APipeWithoutReaderIsToldOnStandardError) {
  TempDir dir;
  const std::string path = dir.write("data.bin", "abcdefgh");
  const std::string status = dir.file("status");
  Session t("(" + pemzo(path) + "; echo $? > " + quote(status) + ") | true");
  edit_and_save(t);
  ASSERT_TRUE(t.wait_dead());
  EXPECT_EQ(read_file(status), "5\n");
  EXPECT_EQ(read_file(path), "Abcdefgh");
  EXPECT_TRUE(shows(t,
                    "Pemzo: the report could not be written to standard output: Broken "
                    "pipe; here it is:"))
      << t.screen();
}

}  // namespace
}  // namespace pemzo::tmux
