// Pasted text through the real main loop: entered whole or not at all, in the area the cursor
// is in, never reaching the key table; at a prompt only its first line, at a question nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/keys.h"
#include "commands/paste.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

// Keys that answer the save question Esc brings up when there are changes: Y writes them, N leaves
// the file as it was.
const keystroke Y = from_char('Y'), N = from_char('N');

// Right presses that bring the cursor from offset 0 to `offset` (in the first row).
Keys rights(int n) {
  // The count is of key presses, not bytes. In the hex area a byte takes two, so 28 presses end on
  // the high digit of 0x0E and 29 on its low digit; in the character area a byte takes one, so 14
  // presses reach 0x0E.
  return Keys(static_cast<std::size_t>(n), right);
}

// Overwrites in place, so the length stays the same only while `at` plus the size of `bytes` is
// within `s`; a longer run would make the expected file grow.
std::string with_bytes(std::string s, std::size_t at, const std::string& bytes) {
  s.replace(at, bytes.size(), bytes);
  return s;
}

// One paste into a fresh file. A refused paste expects `saved` equal to the file as it stood
// before the paste, and `cursor` where the keys left it.
struct PasteCase {
  const char* what;
  std::string file;
  Keys before;  // keys that place the cursor
  std::string pasted;
  std::string saved;  // after Esc and Y
  // Read once the run has ended. An accepted paste ends on the byte after the last one entered, or
  // on the file's last byte if it got that far.
  file_offset cursor;
  bool in_characters;
  std::string message;  // the message line after the paste
};

// Lets gtest name a failing case by its text instead of dumping the struct's raw bytes.
void PrintTo(const PasteCase& c, std::ostream* os) {
  *os << c.what;
}

// Two rows of 16 bytes, so a paste at 0x0E crosses into the second. It and `forty_pairs` must stay
// above `paste_cases`, which copies them while the globals are initialised in order.
const std::string dots(32, '.');
// Each pair takes three characters, so the first n pairs are `substr(0, n * 3)`.
const std::string forty_pairs = [] {
  std::string t;
  for (int i = 0; i < 40; ++i) t += "00 ";
  return t;
}();

const PasteCase paste_cases[] = {
    {"hex pairs with blanks", dots, rights(28), "DE AD BE EF",
     with_bytes(dots, 0x0E, "\xDE\xAD\xBE\xEF"), 0x12, false, ""},
    {"commas, colons, 0x, tabs and line breaks between pairs", dots, rights(28),
     "0xDE,0Xad:\tbe\r\nEF\n", with_bytes(dots, 0x0E, "\xDE\xAD\xBE\xEF"), 0x12, false, ""},
    {"pairs without blanks", dots, rights(28), "deadbeef",
     with_bytes(dots, 0x0E, "\xDE\xAD\xBE\xEF"), 0x12, false, ""},
    {"from the cursor's byte when on its low digit", dots, rights(29), "DEAD",
     with_bytes(dots, 0x0E, "\xDE\xAD"), 0x10, false, ""},
    {"stops at the file's last byte", std::string(16, '.'), rights(28), "01 02 03 04",
     with_bytes(std::string(16, '.'), 0x0E, "\x01\x02"), 0x0F, false, ""},
    {"an odd count of digits", dots, rights(28), "DE A", dots, 0x0E, false,
     "Paste refused: odd number of hex digits"},
    {"a pair split by a blank", dots, rights(28), "D EAD", dots, 0x0E, false,
     "Paste refused: hex digits not in pairs"},
    {"a letter past F", dots, rights(28), "DE AD GG", dots, 0x0E, false,
     "Paste refused: \"G\" is not a hex digit"},
    {"an Esc is no key", dots, rights(28), "DE\x1b", dots, 0x0E, false,
     "Paste refused: byte 1Bh is not a hex digit"},
    {"text in the character area, across rows", dots, Keys{f4} + rights(14), "wxyz",
     with_bytes(dots, 0x0E, "wxyz"), 0x12, true, ""},
    {"text up to the file's last byte", dots, Keys{f4, down} + rights(13), "abcdef",
     with_bytes(dots, 0x1D, "abc"), 0x1F, true, ""},
    {"a line break in the character area", dots, Keys{f4}, "abc\ndefg", dots, 0, true,
     "Paste refused: a line break is not text"},
    {"a character beyond ASCII", dots, Keys{f4}, "h\xC3\xA9", dots, 0, true,
     "Paste refused: byte C3h is not text"},
    {"hex text in the character area is text", dots, Keys{f4}, "DE AD",
     with_bytes(dots, 0, "DE AD"), 5, true, ""},
    {"more bytes than the journal has room for",
     std::string(64, '.'),
     {},
     forty_pairs,
     std::string(64, '.'),
     0,
     false,
     paste_needs_notice(40, 19)},
    {"the room left after two changes", std::string(64, '.'),
     Keys{from_char('4'), from_char('1'), from_char('4'), from_char('2')},
     forty_pairs.substr(0, 18 * 3), with_bytes(std::string(64, '.'), 0, "AB"), 2, false,
     paste_needs_notice(18, 17)},
    {"just as many as there is room for",
     std::string(64, '.'),
     {},
     forty_pairs.substr(0, 19 * 3),
     std::string(19, '\0') + std::string(45, '.'),
     19,
     false,
     ""},
    {"an empty paste", dots, rights(28), "", dots, 0x0E, false, ""},
};

class Paste : public ::testing::TestWithParam<PasteCase> {};

TEST_P(Paste, EntersAllOrNothing) {
  const PasteCase& c = GetParam();
  TempFile f(c.file);
  Session s;
  for (keystroke k : c.before) s.keys({k});
  s.paste(c.pasted);
  Console after;
  const int pasted_at = static_cast<int>(c.before.size()) + 1;
  s.host.ui.before_key = [&](int taken) {
    if (taken == pasted_at) after = s.host.ui.screen;
  };
  s.keys({esc, Y});
  s.run({f.path()});
  EXPECT_EQ(f.contents(), c.saved);
  EXPECT_EQ(message_line(after), c.message);
  EXPECT_EQ(s.editor.st.cursor.offset, c.cursor);
  EXPECT_EQ(s.ascii_column() != 0, c.in_characters);
  EXPECT_EQ(s.editor.st.cursor.low_nibble(), 0);
  EXPECT_EQ(s.host.ui.beeps, c.message.starts_with("Paste needs") ? 1 : 0);
}

// The cases keep gtest's index names, since `what` has blanks and commas that a test name may not
// contain.
INSTANTIATE_TEST_SUITE_P(Cases, Paste, ::testing::ValuesIn(paste_cases));

// A pasted byte that already has a change takes no new place in the journal: with room for two
// changes and one made at 0, "11 22" at 0 fits and "11 22 33" needs two more places.
TEST(Paste, ChangedBytesTakeNoNewPlace) {
  const struct {
    std::string pasted;
    std::string saved;
    std::string message;
  } cases[] = {
      {"11 22", "\x11\x22..", ""},
      {"11 22 33", "\x41...", paste_needs_notice(2, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pasted);
    TempFile f("....");
    Session s;
    s.keys({from_char('4'), from_char('1'), left});  // 41 at 0, the cursor back on it
    s.paste(c.pasted);
    Console after;
    s.host.ui.before_key = [&](int taken) {
      if (taken == 4) after = s.host.ui.screen;
    };
    s.keys({esc, Y});
    s.run({"--changes=2", f.path()});
    EXPECT_EQ(f.contents(), c.saved);
    EXPECT_EQ(message_line(after), c.message);
  }
}

TEST(PasteScreen, TheNewValuesShowInBothAreas) {
  TempFile f(std::string(32, '.'));
  Session s;
  Screens screens(s);
  s.keys({f4}).paste("0123456789abcdefgh").keys({esc, N});
  s.run({f.path()});
  // Items 0 and 1 are F4 and the paste, so screen 2 is the one Esc found. The 18 characters fill
  // the first row and put two in the second.
  const Console& after = screens.at_key[2];
  EXPECT_EQ(row_text(after, 5, 9, 55), "30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66");
  EXPECT_EQ(row_text(after, 6, 9, 14), "67 68 ");
  EXPECT_EQ(row_text(after, 5, 59, 74), "0123456789abcdef");
  EXPECT_EQ(row_text(after, 2, 65, 74), changes_label + "18");
}

TEST(PasteAtPrompts, TheFirstLineOnlyAndTheLineStillEndsWithEnter) {
  // F5 with "abc", a line break and "defg" pasted searches for abc, and types nothing into
  // the file; a paste longer than the prompt keeps its first 80 characters.
  const std::string file = "....abcdefg..." + std::string(100, 'z') + "..";
  const struct {
    const char* what;
    std::string pasted;
    file_offset found;
  } cases[] = {
      {"two lines", "abc\ndefg", 4},
      {"a CR LF line break", "abcde\r\nxyz", 4},
      {"longer than the prompt", std::string(120, 'z'), 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFile f(file);
    Session s;
    s.host.prompts_terminal = true;
    Screens screens(s);
    s.keys({f5}).paste(c.pasted).keys({enter, esc});
    ASSERT_EQ(s.run({f.path()}), 0);
    EXPECT_EQ(f.contents(), file);
    EXPECT_EQ(s.editor.st.cursor.offset, c.found);
    EXPECT_EQ(s.editor.doc.change_count(), 0);
    EXPECT_EQ(s.editor.search.text_pattern,
              c.pasted.substr(0, std::min(c.pasted.find_first_of("\r\n"), std::size_t{80})));
    // The prompt showed the line as typed, Enter still to come.
    EXPECT_EQ(row_text(screens.at_key[2], 2, 1, 14).substr(0, 11 + 3),
              (text_search_prompt + c.pasted).substr(0, 14));
  }
}

TEST(PasteAtPrompts, AQuestionTakesNoAnswerFromAPaste) {
  TempFile f("abcdef");
  Session s;
  Screens screens(s);
  // The typed 4 makes a change, without which Esc would ask nothing. The second paste adds a
  // carriage return, which must not count as Enter either.
  s.keys({from_char('4'), esc}).paste("y").paste("Y\r").keys({N});
  ASSERT_EQ(s.run({f.path()}), 0);
  EXPECT_EQ(f.contents(), "abcdef");
  EXPECT_EQ(screens.at_key.size(), 5u);  // every paste was read, and N answered
  EXPECT_EQ(message_line(screens.at_key[4]), save_question);
}

TEST(PasteHexText, ReadsPairsAndSaysWhyNot) {
  const struct {
    std::string text;
    std::string bytes;  // "" and a reason when refused
    std::string why;
  } cases[] = {
      {"00 ff 7F", std::string("\x00\xFF\x7F", 3), ""},
      {"0x00,0x01", std::string("\x00\x01", 2), ""},
      {"0x", "", ""},  // a prefix alone stands for no byte
      {"0", "", "Paste refused: odd number of hex digits"},
      {"0x0", "", "Paste refused: odd number of hex digits"},
      {"AB0xCD", "\xAB\xCD", ""},  // 0x between pairs
      {"A0xB", "", "Paste refused: \"x\" is not a hex digit"},
      {"AB;CD", "", "Paste refused: \";\" is not a hex digit"},
      {"A B C D", "", "Paste refused: hex digits not in pairs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string why;
    const auto got = bytes_of_hex_text(c.text, &why);
    // The reason decides, not the bytes: "0x" is accepted and yields none. In "A0xB" the 0
    // completes the pair A0, which leaves the x to be refused.
    if (c.why.empty()) {
      ASSERT_TRUE(got.has_value()) << why;
      EXPECT_EQ(std::string(got->begin(), got->end()), c.bytes);
    } else {
      EXPECT_FALSE(got.has_value());
      EXPECT_EQ(why, c.why);
    }
  }
}

}  // namespace
}  // namespace pemzo::test
