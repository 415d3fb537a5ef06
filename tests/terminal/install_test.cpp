// The installed tree and the manual page: `cmake --install` into a temporary prefix puts both
// programs and the manual where a user looks for them, and the manual renders without warnings
// and names every key, prompt and exit status the program has.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "command.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace pemzo::tmux {
namespace {

const std::string source_dir = PEMZO_SOURCE_DIR;
const std::string build_dir = PEMZO_BUILD_DIR;
const std::string manual = source_dir + "/docs/pemzo.1";

TEST(Install, PutsBothProgramsAndTheManualUnderThePrefix) {
  TempDir prefix;
  ASSERT_FALSE(prefix.path().empty());
  const Outcome install =
      run("cmake --install " + quote(build_dir) + " --prefix " + quote(prefix.path()));
  ASSERT_EQ(install.status, 0) << install.output;

  for (const char* program : {"bin/pemzo", "bin/pemzo-keys"}) {
    const std::string path = prefix.path() + "/" + program;
    EXPECT_EQ(access(path.c_str(), X_OK), 0) << path << " is missing or not executable";
  }
  for (const char* page : {"pemzo.1", "pemzo-keys.1"}) {
    const std::string installed_manual = prefix.path() + "/share/man/man1/" + page;
    ASSERT_TRUE(std::filesystem::is_regular_file(installed_manual)) << install.output;
    EXPECT_EQ(read_file(installed_manual), read_file(source_dir + "/docs/" + page));
  }

  // The installed program is the real one, not a stand-in: without an argument it shows the
  // usage window and ends with status 1.
  const Outcome usage = run(quote(prefix.path() + "/bin/pemzo"));
  EXPECT_EQ(usage.status, 1) << usage.output;
  EXPECT_NE(usage.output.find("Usage: Pemzo [-hH?] filename.ext [-b]"), std::string::npos)
      << usage.output;
}

TEST(Manual, RendersWithoutAnyWarning) {
  ASSERT_TRUE(have("groff")) << "groff is needed to check the manual (.ci/run installs it)";
  // -ww turns on every warning; -z renders without output, so anything printed is a warning.
  // UTF-8 and, as man shows a page under LANG=C, ASCII (which lacks the glyphs of the frames
  // and the middle dot); and a narrow terminal, where long lines and tables most likely
  // complain.
  for (const char* page : {"pemzo.1", "pemzo-keys.1"}) {
    for (const char* options : {"-Tutf8", "-Tutf8 -rLL=60n", "-Tascii", "-Tascii -rLL=60n"}) {
      SCOPED_TRACE(std::string(page) + " " + options);
      const Outcome o = run("LC_ALL=C groff -man -ww -z " + std::string(options) + " " +
                            quote(source_dir + "/docs/" + page));
      EXPECT_EQ(o.status, 0) << o.output;
      EXPECT_EQ(o.output, "");
    }
  }
}

// `text` in double quotes, as the manual sets the program's own texts.
std::string quoted(const std::string& text) {
  return '"' + text + '"';
}

TEST(Manual, NamesEveryKeyPromptAndExitStatus) {
  ASSERT_TRUE(have("groff")) << "groff is needed to check the manual (.ci/run installs it)";
  const Outcome o = run("groff -man -Tutf8 -rHY=0 -P-cbou " + quote(manual));
  ASSERT_EQ(o.status, 0) << o.output;
  // The rendered text, with groff's line filling undone: one space between words.
  std::string text;
  for (char c : o.output) {
    const bool blank = c == ' ' || c == '\n' || c == '\t';
    if (!blank || (!text.empty() && text.back() != ' ')) text += blank ? ' ' : c;
  }
  const std::string expected[] = {
      // the usage line and the switches
      "pemzo [-hH?] filename.ext [-b]", "-h, -H, -?, /h, /H, /?",
      // the keys of the key table
      "F1", "Esc, F10", "Left, Right", "Up, Down", "Home, End", "PgUp, PgDn",
      "Ctrl+Home, Ctrl+PgUp", "Ctrl+End, Ctrl+PgDn", "F2", "F3", "F4", "F5", "F6",
      "Shift+F5, Shift+F6", "F9", "F7 and F8",
      // the program's own texts, exactly as it shows them
      quoted(page_prompt), quoted(text_search_prompt), quoted(hex_search_prompt),
      quoted(save_question), quoted(undo_in_ascii_notice), ": not found", view_only_notice,
      press_any_key, change_text(0x10, 0x41, 0x42), "changes written to", "was not changed.",
      // the limits
      "19 changes", "80 columns and 24 rows",
      // every exit status with its meaning
      "0 A normal run.", "1 A usage window was shown", "2 The file cannot be opened",
      "3 No terminal, a terminal smaller than 80x24", "4 Some changes could not be written",
      "6 The changes were written, but the disk did not confirm them", "128+N Stopped by signal N",
      "129 when the terminal hung up",
      // the environment
      "TERM", "dumb", "LC_ALL, LC_CTYPE, LANG", "pemzo-keys",
      // Pemzo's own keys and their texts
      "Ctrl+G", quoted(offset_prompt), "\"Past the end: on the last byte\"", "Ctrl+F",
      "\"Search any case:\"", "Ctrl+N, Ctrl+P", quoted(search_wrapped), "\"No search to repeat\"",
      "Ctrl+U", "\"No changes to undo\"", "Ctrl+W", "\"Write the changes now (Y/N)?\"",
      "\"View-only: nothing is written\"", "\"No changes to write\"", "pemzo -- filename.ext",
      "--help", "--version", "pemzo 2.45"};
  for (const std::string& phrase : expected)
    EXPECT_NE(text.find(phrase), std::string::npos) << phrase;
}

}  // namespace
}  // namespace pemzo::tmux
