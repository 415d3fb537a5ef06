#include "editing/scanner.h"

#include "base/digits.h"
#include "base/utf8.h"
#include "editing/byte_search.h"
#include "editing/page_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace pemzo {
namespace {

std::size_t round_up(std::size_t n, std::size_t to) {
  return (n + to - 1) / to * to;
}

}  // namespace

ScanResult scan_for(const ScanRequest& request, const block_reader& read,
                    const scan_progress& keep_going) {
  const std::size_t n = request.pattern.size();
  const file_offset end = request.end;
  if (n == 0 || request.start < 0 || end - request.start < static_cast<file_offset>(n)) {
    return {};
  }

  // The buffer: a head that holds the last n - 1 bytes of the previous block, so that a match
  // across the boundary is seen, then the block itself at a page-aligned address.
  const std::size_t page = page_bytes();
  const std::size_t block = std::max(round_up(request.block_size, page), page);
  const std::size_t head = round_up(n, page);
  const auto buffer = page_aligned(page, head + block);
  if (!buffer) return {};
  const EitherPattern pattern = pattern_of(request);
  std::uint8_t* const data = buffer.get() + head;

  // Reads start at page-aligned file offsets; the bytes before `start` in the first block are
  // skipped by the search.
  file_offset at = request.start - request.start % static_cast<file_offset>(page);
  std::size_t skip = static_cast<std::size_t>(request.start - at);
  std::size_t carry = 0;  // valid bytes just before `data`, belonging to offsets below `at`

  while (at < end) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<file_offset>(static_cast<file_offset>(block), end - at));
    const std::size_t got = read(at, data, want);
    if (got == 0 || got <= skip) break;

    const std::uint8_t* from = data - carry + skip;
    const std::uint8_t* const stop = data + got;
    const auto span = static_cast<std::size_t>(stop - from);
    if (const auto hit = pattern.find_forward({from, span})) {
      return {ScanOutcome::found, at + (from - data) + static_cast<file_offset>(hit->offset),
              hit->which};
    }
    const std::size_t keep = std::min(n - 1, span);
    std::memmove(data - keep, stop - keep, keep);
    carry = keep;
    skip = 0;
    at += static_cast<file_offset>(got);
    if (got < want) break;
    if (keep_going && at < end && !keep_going(at)) {
      return {ScanOutcome::cancelled, -1};
    }
  }
  return {};
}

ScanResult scan_back_for(const ScanRequest& request, const block_reader& read,
                         const scan_progress& keep_going) {
  const std::size_t n = request.pattern.size();
  const file_offset start = request.start;
  if (n == 0 || start < 0 || request.end - start < static_cast<file_offset>(n)) return {};

  // The buffer: the block at a page-aligned address, then room for the first n - 1 bytes of
  // the block above it, so that a match across the boundary is seen.
  const std::size_t page = page_bytes();
  const std::size_t block = std::max(round_up(request.block_size, page), page);
  const auto buffer = page_aligned(page, block + n);
  if (!buffer) return {};
  std::uint8_t* const data = buffer.get();
  const EitherPattern pattern = pattern_of(request);

  // Reads start at page-aligned file offsets, none below the page holding `start`.
  const file_offset floor = start - start % static_cast<file_offset>(page);
  file_offset top = request.end;  // the block read next ends here
  std::size_t carry = 0;          // bytes at data[0..carry) that begin at offset `top`
  while (top > floor) {
    // Unsigned: the page boundary above an offset near 2^63 - 1 is 2^63 itself.
    const std::size_t top_page = round_up(static_cast<std::size_t>(top), page);
    const std::size_t below = top_page > block ? top_page - block : 0;
    const file_offset at = std::max(floor, static_cast<file_offset>(below));
    const auto want = static_cast<std::size_t>(top - at);
    std::memmove(data + want, data, carry);
    const std::size_t got = read(at, data, want);
    // After a short read the carried bytes are no longer next to the ones read.
    const std::size_t valid = got == want ? want + carry : got;
    const std::size_t from = at < start ? static_cast<std::size_t>(start - at) : 0;
    if (valid > from) {
      if (const auto hit = pattern.find_backward({data + from, valid - from})) {
        return {ScanOutcome::found, at + static_cast<file_offset>(from + hit->offset), hit->which};
      }
    }
    carry = std::min(n - 1, got);
    top = at;
    if (keep_going && top > floor && !keep_going(top)) return {ScanOutcome::cancelled, -1};
  }
  return {};
}

EitherPattern pattern_of(const ScanRequest& request) {
  BytePattern first(request.pattern, request.mask, request.any_case);
  if (request.second.empty()) return EitherPattern(std::move(first));
  return EitherPattern(std::move(first), BytePattern(request.second, request.any_case));
}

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

namespace {

// What stands between the pairs of a typed hex text, as between those of a pasted one.
bool hex_separator(char c) {
  return c == ' ' || c == ',' || c == ':';
}

// A 0x or 0X before a pair (never a pair itself: x is no hex digit).
bool hex_prefix_at(std::string_view text, std::size_t i) {
  return i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X');
}

}  // namespace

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
  if (!allow_wildcards_alone && std::find(p.mask.begin(), p.mask.end(), 0xFF) == p.mask.end())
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

}  // namespace pemzo
