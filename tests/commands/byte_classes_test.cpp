// Ctrl+K through the real main loop: each byte class's attribute in both areas, a changed byte
// keeping its highlight, the legend, the classes kept across page turns, and Ctrl+K twice
// giving back the screen cell for cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/keys.h"
#include "screen/layout.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

// One byte of each class, 42 then at offset 11; FF opens the second page.
std::string class_bytes() {
  std::string b("\x00\x41\x09\x0A\x0D\x20\x01\x7F\x80\xFE\xFF\x42", 12);
  b += std::string(256 - b.size(), 'a');
  b += std::string("\xFF\x00", 2) + std::string(30, 'a');
  return b;
}

TEST(ByteClasses, EachClassInItsAttributeInBothAreas) {
  TempFile f(class_bytes());
  Session s;
  Screens seen(s);
  // 41 typed over the 42 at offset 11, then Ctrl+K, then the next page.
  for (int i = 0; i < 22; ++i) s.keys({right});
  s.keys({from_char('4'), from_char('1'), ctrl_k, page_down, esc, from_char('N')});
  ASSERT_EQ(s.run({f.path()}), 0);
  ASSERT_EQ(seen.at_key.size(), 28u);
  const Console& c = seen.at_key[25];

  const std::uint8_t want[] = {attr::class_nul,     attr::class_text,    attr::class_space,
                               attr::class_space,   attr::class_space,   attr::class_space,
                               attr::class_control, attr::class_control, attr::class_high,
                               attr::class_high,    attr::class_ff};
  for (int k = 0; k < 11; ++k) {
    EXPECT_EQ(c.cell(9 + 3 * k, 5).attr, want[k]) << "high digit of " << k;
    EXPECT_EQ(c.cell(10 + 3 * k, 5).attr, want[k]) << "low digit of " << k;
    EXPECT_EQ(c.cell(11 + 3 * k, 5).attr, attr::page_row) << "blank after " << k;
    EXPECT_EQ(c.cell(59 + k, 5).attr, want[k]) << "character of " << k;
  }
  // The changed byte: its digits keep the highlight, and its character the typed value's
  // echo (a typed byte stands out above its class).
  EXPECT_EQ(row_text(c, 5, 42, 43), "41");
  EXPECT_EQ(row_attrs(c, 5, 42, 43), "HH");
  EXPECT_EQ(row_text(c, 5, 70, 70), "A");
  EXPECT_EQ(c.cell(70, 5).attr, attr::typed_char);
  EXPECT_EQ(row_text(c, 5, 1, 8), "00000000");
  EXPECT_EQ(row_attrs(c, 5, 1, 8), "cccccccc") << "row offsets keep their colours";

  // The legend, each class named in its own attribute.
  EXPECT_EQ(row_text(c, 2, 1, 42), "Bytes: 00 text space control 80-FE FF     ");
  EXPECT_EQ(c.cell(1, 2).attr, attr::prompt);
  const struct {
    int column;
    std::uint8_t attr;
  } legend[] = {{8, attr::class_nul},      {11, attr::class_text}, {16, attr::class_space},
                {22, attr::class_control}, {30, attr::class_high}, {36, attr::class_ff}};
  for (const auto& l : legend) EXPECT_EQ(c.cell(l.column, 2).attr, l.attr) << l.column;

  // Still on after a page turn: FF then 00 on the second page.
  const Console& next = seen.at_key[26];
  EXPECT_EQ(next.cell(9, 5).attr, attr::class_ff);
  EXPECT_EQ(next.cell(12, 5).attr, attr::class_nul);
  EXPECT_EQ(next.cell(59, 5).attr, attr::class_ff);
}

bool same_screen(const Console& a, const Console& b) {
  for (int row = 1; row <= a.rows(); ++row)
    for (int column = 1; column <= a.columns(); ++column)
      if (!(a.cell(column, row) == b.cell(column, row))) return false;
  return a.rows() == b.rows() && a.columns() == b.columns() && a.cursor_row() == b.cursor_row() &&
         a.cursor_column() == b.cursor_column();
}

// Whatever the screen shows before, Ctrl+K twice gives it back cell for cell, the message line
// included; the journal and the cursor are untouched.
TEST(ByteClasses, TwiceGivesBackTheScreen) {
  struct Case {
    const char* name;
    Keys before;
  } cases[] = {
      {"first_screen", {}},
      {"message_standing", {f4, f2}},
      {"changes_highlighted", {right, right, from_char('7'), from_char('e'), page_down, page_up}},
      {"extended_chars_on_page_2", {f9, page_down, f4, right}},
      {"classes_already_on", {ctrl_k}},
  };
  for (const Case& c : cases) {
    TempFile f(class_bytes());
    Session s;
    Screens seen(s);
    for (keystroke k : c.before) s.keys({k});
    s.keys({ctrl_k, ctrl_k, esc, from_char('N')});
    s.run({f.path()});
    const std::size_t at = c.before.size();
    ASSERT_GE(seen.at_key.size(), at + 3) << c.name;
    EXPECT_FALSE(same_screen(seen.at_key[at + 1], seen.at_key[at])) << c.name << ": no colours";
    EXPECT_TRUE(same_screen(seen.at_key[at + 2], seen.at_key[at])) << c.name;
  }
}

// The legend is a message: a move clears it as it clears any. Ctrl+K then leaves the message
// line as the move left it.
TEST(ByteClasses, AMoveClearsTheLegend) {
  TempFile f(class_bytes());
  Session s;
  Screens seen(s);
  s.keys({ctrl_k, down, ctrl_k, esc});
  ASSERT_EQ(s.run({f.path()}), 0);
  ASSERT_EQ(seen.at_key.size(), 4u);
  EXPECT_EQ(row_text(seen.at_key[2], 2, 1, 42), std::string(42, ' '));
  EXPECT_EQ(row_attrs(seen.at_key[2], 2, 1, 42), std::string(42, 'p'));
  EXPECT_EQ(row_text(seen.at_key[3], 2, 1, 42), std::string(42, ' '));
  EXPECT_EQ(seen.at_key[3].cell(12, 5).attr, attr::page_row) << "the classes are off";
}

// Alt+0 is the PC's 0x8100, not the 0x0B00 of its key's scan byte, which has Ctrl+K's code:
// it does nothing.
TEST(ByteClasses, AltZeroDoesNothing) {
  TempFile f(class_bytes());
  Session s;
  Screens seen(s);
  ASSERT_EQ(keys::alt('0'), keystroke{0x8100});
  s.keys({keys::alt('0'), esc});
  ASSERT_EQ(s.run({f.path()}), 0);
  ASSERT_EQ(seen.at_key.size(), 2u);
  EXPECT_FALSE(s.editor.st.show_byte_classes);
  EXPECT_TRUE(same_screen(seen.at_key[1], seen.at_key[0]));
}

}  // namespace
}  // namespace pemzo::test
