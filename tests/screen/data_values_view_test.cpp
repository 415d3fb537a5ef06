// The data inspector's values for fixed byte strings (both byte orders, signed and unsigned,
// floats, bytes missing at the end of the file) and its two layouts at their longest values.

#include "screen/data_values_view.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace pemzo::test {
namespace {

// type -> "LE|BE" (or the one value of u8 and s8).
std::map<std::string, std::string> values_of(const std::vector<std::uint8_t>& bytes) {
  const Inspection in = inspect_bytes(0, 8, bytes.data(), static_cast<int>(bytes.size()));
  std::map<std::string, std::string> out;
  for (const InspectedValue& v : in.values) out[v.type] = v.be.empty() ? v.le : v.le + "|" + v.be;
  out["bin"] = in.binary;
  return out;
}

TEST(InspectBytes, FixedByteStrings) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::map<std::string, std::string> expected;  // only the types named are checked
  } cases[] = {
      {{0x01, 0x02},
       {{"u8", "1"},
        {"s8", "1"},
        {"u16", "513|258"},
        {"s16", "513|258"},
        {"u32", "-|-"},
        {"f32", "-|-"},
        {"bin", "00000001"}}},
      {{0x00, 0x00, 0x80, 0x3F}, {{"f32", "1|4.6006e-41"}, {"u32", "1065353216|32831"}}},
      {{0x3F, 0x80, 0x00, 0x00}, {{"f32", "4.6006e-41|1"}}},
      {{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, {{"f64", "1|3.03865e-319"}}},
      {{0xFF}, {{"u8", "255"}, {"s8", "-1"}, {"u16", "-|-"}, {"bin", "11111111"}}},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       {{"s16", "-1|-1"},
        {"u32", "4294967295|4294967295"},
        {"u64", "18446744073709551615|18446744073709551615"},
        {"s64", "-1|-1"},
        {"f32", "-nan|-nan"}}},
      {{0x80, 0, 0, 0, 0, 0, 0, 0},
       {{"s8", "-128"},
        {"s16", "128|-32768"},
        {"s32", "128|-2147483648"},
        {"s64", "128|-9223372036854775808"},
        {"f64", "6.3e-322|-0"}}},
      {{0xA5, 0x5A, 0x00}, {{"bin", "10100101"}, {"u16", "23205|42330"}, {"u32", "-|-"}}},
      // Seven bytes: everything up to 32 bits, nothing of 64.
      {{1, 0, 0, 0, 0, 0, 0}, {{"u32", "1|16777216"}, {"u64", "-|-"}, {"f64", "-|-"}}},
      // The end of the file: no byte at all.
      {{}, {{"u8", "-"}, {"s8", "-"}, {"u16", "-|-"}, {"f64", "-|-"}, {"bin", "-"}}},
  };
  for (const Case& c : cases) {
    const auto got = values_of(c.bytes);
    for (const auto& [type, want] : c.expected) {
      ASSERT_TRUE(got.count(type)) << type;
      EXPECT_EQ(got.at(type), want) << type << " of " << c.bytes.size() << " bytes";
    }
  }
}

TEST(InspectBytes, OnlyTheFirstEightBytesCount) {
  const std::vector<std::uint8_t> twelve = {1, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9};
  EXPECT_EQ(values_of(twelve)["u64"], "1|72057594037927936");
}

// The longest texts every type can show, and an offset of 16 digits: each layout keeps every
// run inside its width, the runs of a line apart, and the line count it promises.
TEST(InspectorLines, LongestValuesFitBothLayouts) {
  const std::vector<std::uint8_t> bytes(8, 0x80);
  Inspection in = inspect_bytes(0x7FFFFFFFFFFFFFF0, 16, bytes.data(), 8);
  // The longest text each type can have, whatever the bytes.
  for (InspectedValue& v : in.values) {
    const std::string t = v.type;
    if (t == "s64") v.le = v.be = "-9223372036854775808";
    if (t == "u64") v.le = v.be = "18446744073709551615";
    if (t == "f64") v.le = v.be = "-2.2250738585072014e-308";
    if (t == "f32") v.le = v.be = "-1.1754944e-38";
    if (t == "s32") v.le = v.be = "-2147483648";
  }
  for (const int width : {inspector::narrow_width, inspector::wide_width}) {
    const std::vector<InspectorLine> lines = inspector_lines(in, width);
    EXPECT_EQ(static_cast<int>(lines.size()),
              width == inspector::wide_width ? inspector::wide_lines : inspector::narrow_lines);
    for (const InspectorLine& line : lines) {
      int end = 0;
      for (const InspectorRun& run : line.runs) {
        EXPECT_GE(run.column, end == 0 ? 0 : end + 1) << "runs touch: " << run.text;
        end = run.column + static_cast<int>(run.text.size());
        EXPECT_LE(end, width) << run.text << " at " << width;
      }
    }
  }
  // Every type is there, and the offset in full.
  const std::vector<InspectorLine> wide = inspector_lines(in, inspector::wide_width);
  std::string all;
  for (const InspectorLine& line : wide) all += inspector_line_text(line, inspector::wide_width);
  for (const char* type : {"u8 ", "s8 ", "u16", "s16", "u32", "s32", "u64", "s64", "f32", "f64"})
    EXPECT_NE(all.find(type), std::string::npos) << type;
  EXPECT_NE(all.find("7FFFFFFFFFFFFFF0"), std::string::npos);
}

}  // namespace
}  // namespace pemzo::test
