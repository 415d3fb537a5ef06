// The clipboard formats' rows: each letter picks one format, each encoder gives its text, and
// each row's length is the length of that text (more would refuse a copy that fits, less would
// send one the clipboard drops).
#include "commands/copy_formats.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace pemzo::test {
namespace {

TEST(CopyFormats, EachRowEncodesAndItsLengthIsTheText) {
  const std::vector<std::uint8_t> sample{'H', 'i', 0x0A};
  struct Case {
    char letter;
    const char* name;
    std::string text;
  } cases[] = {
      {'H', "hex", "48 69 0A"},
      {'C', "C array", "unsigned char data[3] = { 0x48, 0x69, 0x0A };"},
      {'B', "base64", "SGkK"},
      {'T', "text", "Hi\n"},
  };
  ASSERT_EQ(copy_formats().size(), std::size(cases));
  for (const Case& c : cases) {
    const CopyFormat* f = copy_format_for(c.letter);
    ASSERT_NE(f, nullptr) << c.letter;
    EXPECT_STREQ(f->name, c.name);
    std::string refused;
    EXPECT_EQ(f->encode(sample, refused), c.text) << c.name;
    EXPECT_EQ(refused, "");
  }
  // Bytes that every encoder takes (printable ASCII), at the sizes where lines break.
  for (const CopyFormat& f : copy_formats()) {
    for (std::size_t n : {1, 2, 3, 9, 10, 15, 16, 17, 31, 32, 33, 99, 100, 1000}) {
      const std::vector<std::uint8_t> bytes(n, 'x');
      std::string refused;
      const std::optional<std::string> text = f.encode(bytes, refused);
      ASSERT_TRUE(text) << f.name << " " << n;
      EXPECT_EQ(f.length(n), text->size()) << f.name << " " << n;
    }
  }
}

TEST(CopyFormats, LettersAreDistinctAndTheQuestionNamesEachRow) {
  std::set<char> letters{'F'};  // F is the file, asked for beside the formats
  for (const CopyFormat& f : copy_formats()) {
    EXPECT_TRUE(letters.insert(f.letter).second);
    EXPECT_EQ(f.choice[0], f.letter) << "the question's word starts with its key";
  }
  EXPECT_EQ(copy_format_choices(), "Hex, C array, Base64, Text");
  EXPECT_EQ(copy_format_for('X'), nullptr);
  EXPECT_EQ(copy_format_for('h'), nullptr) << "the question upper-cases the key";
}

TEST(CopyFormats, TextRefusesBytesThatAreNotUtf8Text) {
  const std::vector<std::uint8_t> bytes{0xFF, 0x00};
  std::string refused;
  EXPECT_FALSE(copy_format_for('T')->encode(bytes, refused));
  EXPECT_EQ(refused, "Not UTF-8 text: use H, C, B or F");
}

}  // namespace
}  // namespace pemzo::test
