#include "base/prompt_parsers.h"

#include <algorithm>
#include <limits>

#include "base/digits.h"
#include "base/utf8.h"

namespace pemzo {
namespace {

constexpr std::uint64_t saturated = std::numeric_limits<std::uint64_t>::max();

// The digits of `text` in `base`, or nullopt when it is empty or holds another character.
std::optional<std::uint64_t> number_in(std::string_view text, int base) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto b = static_cast<std::uint64_t>(base);
  for (char c : text) {
    const int d = digit_value(c, base);
    if (d < 0) return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(d);
    value = value > (saturated - digit) / b ? saturated : value * b + digit;
  }
  return value;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// What stands between the pairs of a typed hex text, as between those of a pasted one.
bool hex_separator(char c) {
  return c == ' ' || c == ',' || c == ':';
}

// A 0x or 0X before a pair (never a pair itself: x is no hex digit).
bool hex_prefix_at(std::string_view text, std::size_t i) {
  return i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X');
}

}  // namespace

std::optional<std::vector<std::uint8_t>> parse_hex_bytes(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = digit_value(text[i]), low = digit_value(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return bytes;
}

bool HexPattern::any_wildcard() const {
  return std::find(mask.begin(), mask.end(), 0) != mask.end();
}

bool HexPattern::any_fixed() const {
  return std::find(mask.begin(), mask.end(), 0xFF) != mask.end();
}

HexPattern parse_hex_pattern(std::string_view line, bool allow_wildcards_alone) {
  // A refused line gives only its reason.
  const auto refused = [](const char* why) {
    HexPattern r;
    r.error = why;
    return r;
  };
  HexPattern p;
  std::size_t first = 0, last = line.size();
  while (first < last && hex_separator(line[first])) ++first;
  while (last > first && hex_separator(line[last - 1])) --last;
  if (first == last) return refused("No hex pairs");
  p.text = std::string(line.substr(first, last - first));

  // Pairs of characters; blanks, commas, colons and 0x prefixes only between them. A last pair
  // cut short by the end gets a "0": its digit is the high digit of the last byte.
  std::size_t i = 0;
  while (i < p.text.size()) {
    if (hex_separator(p.text[i])) {
      ++i;
      continue;
    }
    if (hex_prefix_at(p.text, i)) {
      i += 2;
      continue;
    }
    if (i + 1 == p.text.size()) p.text += '0';
    const char a = p.text[i];
    const char b = p.text[i + 1];
    if (hex_separator(b)) return refused("A blank inside a pair: DE AD, not D EAD");
    if (a == '?' || b == '?') {
      if (a != b) return refused("A lone ?: ?? stands for any byte");
      p.bytes.push_back(0);
      p.mask.push_back(0);
    } else {
      const int high = digit_value(a), low = digit_value(b);
      if (high < 0 || low < 0) return refused("Hex digits only (0-9, A-F), ?? any byte");
      p.bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
      p.mask.push_back(0xFF);
    }
    i += 2;
  }
  if (p.bytes.empty()) return refused("No hex pairs");
  if (!allow_wildcards_alone && !p.any_fixed())
    return refused("Wildcards alone: give one byte or more");
  return p;
}

std::optional<std::vector<std::uint16_t>> utf16_of(std::string_view utf8) {
  std::vector<std::uint16_t> units;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    const std::size_t length = utf8_sequence(utf8, i, &c);
    if (length == 0) return std::nullopt;
    if (c >= 0x10000) {
      units.push_back(static_cast<std::uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<std::uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<std::uint16_t>(c));
    }
    i += length;
  }
  return units;
}

std::vector<std::uint8_t> utf16_bytes(const std::vector<std::uint16_t>& units, bool big_endian) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(units.size() * 2);
  for (const std::uint16_t u : units) {
    const auto high = static_cast<std::uint8_t>(u >> 8), low = static_cast<std::uint8_t>(u);
    bytes.push_back(big_endian ? high : low);
    bytes.push_back(big_endian ? low : high);
  }
  return bytes;
}

std::optional<std::uint64_t> parse_page_number(std::string_view line) {
  // As C's strtoul in base 16 reads it: blanks, an optional sign, an optional 0x or 0X before
  // a hex digit, then the digits up to the first other character.
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  if (i + 2 < line.size() && line[i] == '0' && (line[i + 1] == 'x' || line[i + 1] == 'X') &&
      digit_value(line[i + 2]) >= 0)
    i += 2;
  if (i == line.size() || digit_value(line[i]) < 0) return std::nullopt;
  std::uint64_t value = 0;
  bool too_large = false;
  constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  for (; i < line.size() && digit_value(line[i]) >= 0; ++i) {
    const auto digit = static_cast<std::uint64_t>(digit_value(line[i]));
    if (value > (max - digit) / 16) too_large = true;
    value = value * 16 + digit;
  }
  // A value too large is the largest; a negative one wraps as unsigned arithmetic does.
  if (too_large) return max;
  return negative ? 0 - value : value;
}

OffsetInput parse_offset_input(std::string_view line) {
  OffsetInput in;
  std::string_view text = trimmed(line);
  if (text.empty()) return in;
  in.form = OffsetInput::Form::absolute;
  if (text.front() == '+' || text.front() == '-') {
    in.form = OffsetInput::Form::relative;
    in.backward = text.front() == '-';
    text = trimmed(text.substr(1));
  }
  std::optional<std::uint64_t> value;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    value = number_in(text.substr(2), 16);
  } else if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H')) {
    value = number_in(text.substr(0, text.size() - 1), 16);
  } else {
    value = number_in(text, 10);
  }
  if (!value) return OffsetInput{OffsetInput::Form::bad, false, 0};
  in.value = *value;
  return in;
}

}  // namespace pemzo
