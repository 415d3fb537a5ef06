// The clipboard's texts of bytes: hex pairs and C arrays at their line breaks, base64 against
// the standard's vectors and high bytes, and which bytes count as UTF-8 text.
#include "editing/byte_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pemzo {
namespace {

// Passes small byte vectors to hex_pairs_text, c_array_text, base64_text and is_utf8_text and
// compares the results with literals. One helper takes its bytes from a string, the other makes a
// run of a given length to reach the line break after sixteen bytes. The base64 and UTF-8 tests
// walk tables and print a field of the failing row. The tests share no state.
std::vector<std::uint8_t> bytes_of(const std::string& s) {
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

// Starts at 0xF0 so that sixteen bytes end at 0xFF; the cast wraps the seventeenth, 0xF0 + 16 =
// 0x100, to 0x00.
std::vector<std::uint8_t> counting(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(0xF0 + i);
  return v;
}

TEST(ByteText, HexPairsSixteenToALine) {
  EXPECT_EQ(hex_pairs_text(bytes_of("\xDE\xAD\xBE\xEF")), "DE AD BE EF");
  EXPECT_EQ(hex_pairs_text(bytes_of("\x0a")), "0A") << "upper case, two digits";
  EXPECT_EQ(hex_pairs_text(counting(16)), "F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF")
      << "a full line has no line end";
  EXPECT_EQ(hex_pairs_text(counting(17)), "F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF\n00");
  EXPECT_EQ(hex_pairs_text({}), "");
}

TEST(ByteText, CArrayOnOneLineUpToSixteenBytes) {
  EXPECT_EQ(c_array_text(bytes_of("\xDE\xAD\xBE\xEF")),
            "unsigned char data[4] = { 0xDE, 0xAD, 0xBE, 0xEF };");
  // Built with a count, because the literal "\0" would convert to an empty string and give no byte
  // at all.
  EXPECT_EQ(c_array_text(bytes_of(std::string(1, '\0'))), "unsigned char data[1] = { 0x00 };");
  EXPECT_EQ(c_array_text(counting(17)),
            "unsigned char data[17] = {\n"
            "  0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, "
            "0xFE, 0xFF,\n"
            "  0x00\n"
            "};");
  const std::string sixteen = c_array_text(counting(16));
  EXPECT_EQ(sixteen.find('\n'), std::string::npos);
  // The last nine characters show that no comma follows the final byte.
  EXPECT_EQ(sixteen.substr(sixteen.size() - 9), ", 0xFF };");
}

TEST(ByteText, Base64) {
  const struct {
    std::string in, out;
  } cases[] = {
      // The vectors of RFC 4648, section 10: every padding.
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      // High bytes take the last letters of the alphabet, with no sign carried into them.
      {"\xFF\xFF\xFF", "////"},
      {"\xFB\xFF", "+/8="},
      {"\xDE\xAD\xBE\xEF", "3q2+7w=="},
  };
  // For FB FF the bits 111110 111111 1111 are filled up with two zeros to 62, 63 and 60, hence
  // "+/8" and one "=".
  for (const auto& c : cases) EXPECT_EQ(base64_text(bytes_of(c.in)), c.out) << c.out;
}

// Being well formed is not enough: C2 85 decodes to U+0085 and is refused as a control, while C2
// A0, U+00A0, is accepted.
TEST(ByteText, Utf8Text) {
  const struct {
    // A std::string, so that the NUL row keeps its length of 3; a bare literal would end at "a"
    // and count as text.
    std::string bytes;
    bool text;
    const char* what;
  } cases[] = {
      {"hello, world", true, "ASCII"},
      {"tab\there\r\nand line\n", true, "tab and line breaks"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true, "two, three and four bytes"},
      {"\xC2\xA0", true, "no-break space, past the C1 range"},
      {"\xF4\x8F\xBF\xBF", true, "U+10FFFF"},
      {std::string("a\0b", 3), false, "NUL"},
      {"\x1B[31m", false, "Esc"},
      {"\x7F", false, "DEL"},
      {"\xC2\x85", false, "C1 control NEL"},
      {"\xC0\xAF", false, "overlong two bytes"},
      {"\xE0\x80\xAF", false, "overlong three bytes"},
      {"\xF0\x80\x80\xAF", false, "overlong four bytes"},
      {"\xED\xA0\x80", false, "a surrogate"},
      {"\xF4\x90\x80\x80", false, "past U+10FFFF"},
      {"\xF5\x80\x80\x80", false, "F5 lead"},
      {"\xE2\x82", false, "cut short at the end"},
      {"\xE2\x82x", false, "cut short before ASCII"},
      {"\x80", false, "a continuation byte first"},
      {"\xFF", false, "FF"},
  };
  for (const auto& c : cases) EXPECT_EQ(is_utf8_text(bytes_of(c.bytes)), c.text) << c.what;
}

}  // namespace
}  // namespace pemzo
