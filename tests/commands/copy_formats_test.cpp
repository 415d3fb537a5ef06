// The clipboard formats' rows: each letter picks one format, each encoder gives its text, and
// each row's least length is never more than the text it bounds (else a copy that fits would
// be refused).
#include "commands/copy_formats.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace pemzo::test {
namespace {

TEST(CopyFormats, EachRowEncodesAndItsLeastLengthBoundsTheText) {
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
    for (std::size_t n : {1, 2, 3, 15, 16, 17, 31, 32, 33, 100}) {
      const std::vector<std::uint8_t> bytes(n, 'x');
      std::string refused;
      const std::optional<std::string> text = f.encode(bytes, refused);
      ASSERT_TRUE(text) << f.name << " " << n;
      EXPECT_LE(f.least_length(n), text->size()) << f.name << " " << n;
    }
  }
}

TEST(CopyFormats, LettersAreDistinctAndTheQuestionNamesEachRow) {
  std::set<char> letters{'F'};  // F is the file, asked for beside the formats
  for (const CopyFormat& f : copy_formats()) EXPECT_TRUE(letters.insert(f.letter).second);
  EXPECT_EQ(copy_format_choices(), "H hex, C C array, B base64, T text");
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
