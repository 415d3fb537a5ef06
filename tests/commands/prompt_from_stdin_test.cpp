// Prompts answered on standard input while the editor's screen is up: the prompt is on the
// screen before its line is awaited, and Esc on the terminal meanwhile cancels the line as Esc
// at the prompt would.
#include <gtest/gtest.h>

#include <string>

#include "base/keys.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

std::string file_with_needles() {
  std::string bytes(0x300, '.');
  bytes.replace(0x10, 6, "needle");
  bytes.replace(0x120, 6, "needle");
  return bytes;
}

TEST(PromptFromStdin, EachPromptIsShownBeforeItsLineIsRead) {
  const struct {
    keystroke key;
    std::string prompt;
  } cases[] = {{f5, text_search_prompt}, {f6, hex_search_prompt}, {f3, page_prompt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    TempFile f(file_with_needles());
    Session s;
    s.stdin_text("1\n");
    s.keys({c.key, esc});
    std::string shown;
    s.host.before_stdin_read = [&] {
      if (shown.empty()) shown = trimmed_row(s.host.ui.screen, 2);
    };
    s.run({f.path()});
    EXPECT_TRUE(shown.starts_with(c.prompt)) << "row 2 when the line was awaited: " << shown;
  }
}

TEST(PromptFromStdin, EscOnTheTerminalCancelsTheLineAndKeepsThePattern) {
  TempFile f(file_with_needles());
  Session s;
  s.stdin_text("needle\nother\n");
  s.host.stdin_esc_at = 9;  // the second F5's line has "ot" so far
  s.keys({f5, f5, shift_f5, esc});
  file_offset after_second_f5 = -1;
  std::string message_after_cancel;
  s.host.ui.before_key = [&](int taken) {
    if (taken == 2) {
      after_second_f5 = s.editor.st.cursor.offset;
      message_after_cancel = row_text(s.host.ui.screen, 2, 1, 42);
    }
  };
  s.run({f.path()});
  EXPECT_EQ(after_second_f5, 0x10) << "the cancelled search moved the cursor";
  EXPECT_EQ(message_after_cancel, std::string(42, ' ')) << "the message line is cleared";
  EXPECT_EQ(s.editor.st.cursor.offset, 0x120) << "Shift+F5 repeats the kept pattern";
  EXPECT_EQ(s.host.stdin_pos, 9u) << "the rest of the cancelled line was read";
}

}  // namespace
}  // namespace pemzo::test
