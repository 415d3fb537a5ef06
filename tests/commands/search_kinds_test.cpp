// The search kinds' rows, each kept to its own rule: its prompt, where a match puts the cursor
// (the hex search in the hex area, keeping the digit), what a typed line becomes and what is
// kept of it, what a match says, and what a replacement is counted in.
#include "commands/search_kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pemzo::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(SearchKinds, EachKindKeepsItsOwnRule) {
  struct Case {
    SearchKind kind;
    const char* prompt;
    CursorArea lands_in;
    bool any_case;
    const char* typed;  // a line typed at the prompt
    Bytes bytes;        // its pattern
    const char* kept;   // what the repeat keeps of it
    const char* found;  // the message on a match in the second byte order, after a wrap
    const char* unit;
  } cases[] = {
      {SearchKind::text,
       "Search for:",
       CursorArea::characters,
       false,
       "Ab",
       {'A', 'b'},
       "Ab",
       "Search wrapped",
       "characters"},
      // An odd count of digits: the last digit is the high digit of the last byte.
      {SearchKind::hex,
       "Search for HEX:",
       CursorArea::hex,
       false,
       " 4F 0 ",
       {0x4F, 0x00},
       "4F 00",
       "Search wrapped",
       "hex pairs"},
      {SearchKind::any_case,
       "Search any case:",
       CursorArea::characters,
       true,
       "Ab",
       {'A', 'b'},
       "Ab",
       "Search wrapped",
       "characters"},
      {SearchKind::utf16,
       "Search for UTF-16:",
       CursorArea::characters,
       false,
       "A\xC3\xA9",
       {'A', 0, 0xE9, 0},
       "A\xC3\xA9",
       "Search wrapped; found as UTF-16BE",
       "UTF-16 units"},
  };
  EXPECT_EQ(search_kind(SearchKind::none), nullptr);
  for (const Case& c : cases) {
    const SearchKindRow* row = search_kind(c.kind);
    ASSERT_NE(row, nullptr) << c.prompt;
    EXPECT_EQ(row->kind, c.kind);
    EXPECT_STREQ(row->prompt, c.prompt);
    EXPECT_EQ(row->lands_in, c.lands_in) << c.prompt;
    EXPECT_EQ(row->digit, CursorDigit::kept) << c.prompt << ": a low digit lands on the low digit";
    EXPECT_EQ(row->any_case, c.any_case) << c.prompt;
    std::string refused;
    const std::optional<Pattern> p = row->parse(c.typed, refused);
    ASSERT_TRUE(p) << c.prompt << ": " << refused;
    EXPECT_EQ(p->kind, c.kind);
    EXPECT_EQ(p->bytes, c.bytes) << c.prompt;
    EXPECT_EQ(p->shown, c.kept) << c.prompt;
    EXPECT_EQ(row->found(1, true), c.found) << c.prompt;
    EXPECT_STREQ(row->units, c.unit);
    // The kept line is the repeat's pattern: parsed again it gives the same bytes.
    const std::optional<Pattern> again = row->parse(p->shown, refused);
    ASSERT_TRUE(again) << c.prompt;
    EXPECT_EQ(again->bytes, p->bytes) << c.prompt;
  }
  EXPECT_EQ(search_kind(SearchKind::text)->found(0, false), "") << "a plain match says nothing";
  EXPECT_EQ(search_kind(SearchKind::utf16)->found(0, false), "Found as UTF-16LE");
}

TEST(SearchKinds, RefusalsNameTheirReason) {
  std::string refused;
  EXPECT_FALSE(search_kind(SearchKind::hex)->parse("4G", refused));
  EXPECT_FALSE(refused.empty());
  refused.clear();
  EXPECT_FALSE(search_kind(SearchKind::utf16)->parse("\xC3", refused));
  EXPECT_EQ(refused, "Not valid UTF-8 text");
  refused.clear();
  EXPECT_FALSE(search_kind(SearchKind::text)->parse("", refused)) << "no pattern is kept empty";
  EXPECT_EQ(refused, "");
}

TEST(SearchKinds, ReplacementsInEachKindsOwnForm) {
  std::string refused;
  const auto hex = search_kind(SearchKind::hex)->replacement("41 ??", refused);
  ASSERT_TRUE(hex) << refused;
  EXPECT_EQ(hex->bytes.size(), 2u);
  EXPECT_EQ(hex->mask, (Bytes{0xFF, 0x00})) << "?? keeps the byte under it";
  const auto utf16 = search_kind(SearchKind::utf16)->replacement("A", refused);
  ASSERT_TRUE(utf16);
  EXPECT_EQ(utf16->bytes, (Bytes{'A', 0}));
  EXPECT_EQ(utf16->second, (Bytes{0, 'A'}));
  EXPECT_EQ(search_kind(SearchKind::utf16)->unit_bytes, 2);
  const auto text = search_kind(SearchKind::any_case)->replacement("xY", refused);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->bytes, (Bytes{'x', 'Y'}));
}

}  // namespace
}  // namespace pemzo::test
