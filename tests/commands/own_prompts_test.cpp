// Pemzo's own prompts give back the Page and Changes fields that a long answer typed on the
// terminal ran over, and a paste, an undo or a redo leaves no notice from before on the message
// line that would contradict what it did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/keys.h"
#include "support/harness.h"
#include "support/screen_texts.h"

namespace pemzo::test {
namespace {

using namespace keys;

// Row 2 from the Page field's column on, as drawn on an 80x25 screen of a small file.
std::string fields_of(const Console& c) {
  return row_text(c, 2, 55, 74);
}

TEST(OwnPrompts, ALongAnswerGivesTheFieldsBack) {
  const struct {
    const char* name;
    std::vector<keystroke> before;  // keys ahead of the prompt's own
    keystroke prompt;
    std::string answer;
  } cases[] = {
      {"GoToOffset", {}, ctrl_g, std::string(68, '1')},
      {"CompareWith", {}, ctrl_o, "/nonexistent/" + std::string(56, 'a')},
      // A search to replace the matches of first; the replacement is refused as too long.
      {"ReplaceWith", {f5, from_char('a'), from_char('b'), enter}, ctrl_r, std::string(70, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFile f("ab.ab.ab");
    Session s;
    s.host.prompts_terminal = true;
    Screens seen(s);
    for (const keystroke k : c.before) s.keys({k});
    s.keys({c.prompt});
    s.type(c.answer);
    s.keys({enter, esc});
    EXPECT_EQ(s.run({f.path()}), 0);
    ASSERT_FALSE(seen.at_key.empty());
    // At the Esc after the answer: the outcome's notice, and the fields as they were drawn.
    EXPECT_EQ(fields_of(seen.at_key.back()), page_label + "0000 " + changes_label + "00");
  }
}

TEST(OwnNotices, APasteOrAStepLeavesNoContradictingNotice) {
  const struct {
    const char* name;
    std::vector<keystroke> keys;  // after the first paste
    std::string first_paste, second_paste;
    std::string message;  // the message line at the last key
  } cases[] = {
      // A paste refused, then one that enters its bytes: the refusal goes.
      {"RefusedThenEntered", {}, "zz", "ab cd", ""},
      // A paste undone as one step (the line says so), then a typed byte's undo: it says
      // nothing, and the count of the earlier step goes.
      {"StepThenOneByte", {ctrl_u, ctrl_u}, "ab cd", "", ""},
      {"StepRedoneThenOneByte", {ctrl_u, ctrl_u, ctrl_y}, "ab cd", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFile f(std::string(32, '.'));
    Session s;
    Screens seen(s);
    s.keys({right, right, right, right, from_char('4'), from_char('1'), home});
    s.paste(c.first_paste);
    if (!c.second_paste.empty()) s.paste(c.second_paste);
    for (const keystroke k : c.keys) s.keys({k});
    s.keys({esc, from_char('N')});
    EXPECT_EQ(s.run({f.path()}), 0);
    // At the Esc (the keys and pastes before it read): the line as the last of them left it.
    const std::size_t at_esc = 7 + (c.second_paste.empty() ? 1 : 2) + c.keys.size();
    ASSERT_GT(seen.at_key.size(), at_esc);
    EXPECT_EQ(message_line(seen.at_key[at_esc]), c.message);
  }
}

}  // namespace
}  // namespace pemzo::test
