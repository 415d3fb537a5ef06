// The block scanner and the readers of typed hex texts, on in-memory files.
#include "editing/scanner.h"

#include "base/prompt_parsers.h"
#include "editing/document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace pemzo {
namespace {

using test::scan_request;

constexpr std::size_t page = 4096;

// An in-memory file that checks every read: page-aligned offsets, nothing past `limit`.
struct MemoryFile {
  std::string bytes;
  file_offset limit;                   // reads must stay below this
  std::size_t short_after = SIZE_MAX;  // the file "shrinks" to this length for reads
  int reads = 0;

  std::size_t operator()(file_offset at, std::uint8_t* dest, std::size_t count) {
    ++reads;
    EXPECT_EQ(at % static_cast<file_offset>(page), 0) << "unaligned read at " << at;
    EXPECT_LE(at + static_cast<file_offset>(count), limit) << "read past the end";
    const std::size_t size = std::min(bytes.size(), short_after);
    if (at < 0 || static_cast<std::size_t>(at) >= size) return 0;
    const std::size_t n = std::min(count, size - static_cast<std::size_t>(at));
    std::copy_n(bytes.data() + at, n, dest);
    return n;
  }
};

std::vector<std::uint8_t> bytes_of(const std::string& s) {
  return {s.begin(), s.end()};
}

// A progress callback that records each offset it is told and lets the scan go on.
struct Reached {
  std::vector<file_offset> offsets;
  bool operator()(file_offset at) {
    offsets.push_back(at);
    return true;
  }
};

ScanResult scan(const std::string& file, const std::string& pattern, file_offset start,
                std::vector<JournalEntry> changes = {}, file_offset end = -1,
                std::size_t block = page) {
  MemoryFile f{file, end < 0 ? static_cast<file_offset>(file.size()) : end};
  const std::vector<std::uint8_t> p = bytes_of(pattern);
  // The changes are laid over the bytes read, as the document's read does.
  ChangeJournal journal;
  journal_refill(journal, changes);
  const ScanRequest r = scan_request(p, start, f.limit, block);
  return scan_for(r, [&](file_offset at, std::uint8_t* dest, std::size_t count) {
    const std::size_t got = f(at, dest, count);
    lay_changes_over(journal, dest, got, at);
    return got;
  });
}

// The same over a plain in-memory file, backward or forward, exact or any case.
ScanResult scan_plain(const std::string& file, const std::string& pattern, file_offset start,
                      file_offset end, bool backward, bool any_case = false,
                      std::size_t block = page) {
  MemoryFile f{file, end};
  const std::vector<std::uint8_t> p = bytes_of(pattern);
  const ScanRequest r = scan_request(p, start, end, block, any_case);
  return backward ? scan_back_for(r, std::ref(f)) : scan_for(r, std::ref(f));
}

file_offset found_at(const ScanResult& r) {
  return r.outcome == ScanOutcome::found ? r.offset : -1;
}

struct FindCase {
  const char* name;
  std::string file;
  std::string pattern;
  file_offset start;
  file_offset expect;  // -1: not found
};

void PrintTo(const FindCase& c, std::ostream* os) {
  *os << c.name;
}

class Find : public ::testing::TestWithParam<FindCase> {};

TEST_P(Find, FirstOccurrenceAtOrAfterStart) {
  const FindCase& c = GetParam();
  EXPECT_EQ(found_at(scan(c.file, c.pattern, c.start)), c.expect);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Find,
    ::testing::Values(FindCase{"CaseSensitive", "xABCx abc", "abc", 0, 6},
                      FindCase{"LowerDoesNotFindCapitals", "xABCx", "abc", 0, -1},
                      // The byte that breaks a partial match may begin the match.
                      FindCase{"InsideBrokenPartialMatch", "\x61\x61\x61\x62", "\x61\x61\x62", 0,
                               1},
                      FindCase{"AtTheStart", "..abc..", "abc", 2, 2},
                      FindCase{"OverlappingNext", "aaaa", "aa", 1, 1},
                      FindCase{"BeginsBeforeStartNotSeen", "abcd", "abc", 1, -1},
                      FindCase{"EndsOnLastByte", "....xyz", "xyz", 0, 4},
                      FindCase{"CutOffByTheEnd", "....xy", "xyz", 0, -1},
                      FindCase{"StartOnLastByte", "abc", "c", 2, 2},
                      FindCase{"StartPastTheEnd", "abc", "c", 3, -1},
                      FindCase{"EmptyFile", "", "a", 0, -1},
                      FindCase{"EmptyPatternNeverFound", "abc", "", 0, -1},
                      FindCase{"AllByteValues", std::string("\x00\xff\x80\x00\xfe", 5),
                               std::string("\x00\xfe", 2), 0, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A match that straddles a block boundary, split at every position of the pattern, with the
// scan starting in the first block at an unaligned offset and in a later block.
TEST(ScanBlocks, MatchAcrossBoundaryAtEverySplit) {
  const std::string pattern = "0123456789abcdef";
  for (std::size_t split = 1; split < pattern.size(); ++split) {
    for (file_offset start : {file_offset{0}, file_offset{100}, file_offset{page + 7}}) {
      std::string file(3 * page + 50, '.');
      const std::size_t at = 2 * page - split;
      file.replace(at, pattern.size(), pattern);
      EXPECT_EQ(found_at(scan(file, pattern, start)), static_cast<file_offset>(at))
          << "split " << split << " start " << start;
    }
  }
}

// The carried tail of a block must not let a match begin before the start.
TEST(ScanBlocks, NoMatchBeforeStartAcrossBoundary) {
  std::string file(2 * page, '.');
  file.replace(page - 2, 4, "wxyz");
  EXPECT_EQ(found_at(scan(file, "wxyz", page - 1)), -1);
  EXPECT_EQ(found_at(scan(file, "xyz", page - 1)), static_cast<file_offset>(page - 1));
}

TEST(ScanBlocks, ReadsNothingPastTheEnd) {
  std::string file(2 * page + 10, '.');
  file.replace(page + 3, 3, "abc");
  file.replace(2 * page + 5, 3, "xyz");
  // end in the middle of the file: the reader fails the test if asked for more.
  EXPECT_EQ(found_at(scan(file, "xyz", 0, {}, 2 * page + 4)), -1);
  EXPECT_EQ(found_at(scan(file, "abc", 0, {}, page + 6)), static_cast<file_offset>(page + 3));
  EXPECT_EQ(found_at(scan(file, "abc", 0, {}, page + 5)), -1);
}

TEST(ScanBlocks, ShortReadEndsTheScan) {
  std::string file(3 * page, '.');
  file.replace(2 * page + 10, 3, "abc");
  MemoryFile f{file, static_cast<file_offset>(file.size())};
  f.short_after = page + 100;  // the file shrank after the search began
  const std::vector<std::uint8_t> p = bytes_of("abc");
  const ScanRequest r = scan_request(p, 0, f.limit);
  EXPECT_EQ(scan_for(r, std::ref(f)).outcome, ScanOutcome::not_found);
  EXPECT_EQ(f.reads, 2);
}

// Live changes are searched with their new values, the file's old bytes are not seen, and
// dead entries are ignored; also for a change in the carried tail of a block.
TEST(ScanChanges, LiveChangesOverlaid) {
  std::string file(2 * page, '.');
  file.replace(10, 3, "abc");
  auto live = [](file_offset at, char c) {
    return JournalEntry{at, '.', static_cast<std::uint8_t>(c), 1};
  };
  auto dead = [](file_offset at, char c) {
    return JournalEntry{at, '.', static_cast<std::uint8_t>(c), 0};
  };
  EXPECT_EQ(found_at(scan(file, "abc", 0, {live(11, 'X')})), -1);
  EXPECT_EQ(found_at(scan(file, "aXc", 0, {live(11, 'X')})), 10);
  EXPECT_EQ(found_at(scan(file, "abc", 0, {dead(11, 'X')})), 10);
  EXPECT_EQ(found_at(scan(file, "aXc", 0, {dead(11, 'X')})), -1);
  const file_offset b = page;
  EXPECT_EQ(found_at(scan(file, "PQ", 0, {live(b - 1, 'P'), live(b, 'Q')})), b - 1);
  EXPECT_EQ(found_at(scan(file, "PQ", 0, {live(2 * b - 2, 'P'), live(2 * b - 1, 'Q')})), 2 * b - 2);
}

TEST(ScanProgress, CalledBetweenBlocksAndCancels) {
  std::string file(4 * page, '.');
  file.replace(3 * page + 1, 3, "abc");
  MemoryFile f{file, static_cast<file_offset>(file.size())};
  const std::vector<std::uint8_t> p = bytes_of("abc");
  const ScanRequest r = scan_request(p, 5, f.limit);
  Reached reached;
  EXPECT_EQ(found_at(scan_for(r, std::ref(f), std::ref(reached))),
            static_cast<file_offset>(3 * page + 1));
  EXPECT_EQ(reached.offsets, (std::vector<file_offset>{page, 2 * page, 3 * page}));

  const ScanResult cancelled = scan_for(r, std::ref(f), [](file_offset) { return false; });
  EXPECT_EQ(cancelled.outcome, ScanOutcome::cancelled);
}

struct BackCase {
  const char* name;
  std::string file;
  std::string pattern;
  file_offset start, end;  // end -1: the file's length
  file_offset expect;      // -1: not found
};

void PrintTo(const BackCase& c, std::ostream* os) {
  *os << c.name;
}

class FindBack : public ::testing::TestWithParam<BackCase> {};

TEST_P(FindBack, LastOccurrenceInTheRange) {
  const BackCase& c = GetParam();
  const file_offset end = c.end < 0 ? static_cast<file_offset>(c.file.size()) : c.end;
  EXPECT_EQ(found_at(scan_plain(c.file, c.pattern, c.start, end, true)), c.expect);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindBack,
    ::testing::Values(BackCase{"LastOfThree", "ab.ab.ab.", "ab", 0, -1, 6},
                      BackCase{"EndCutsTheLast", "ab.ab.ab.", "ab", 0, 7, 3},
                      BackCase{"StartBoundsTheFirst", "ab.ab.ab.", "ab", 4, 6, -1},
                      BackCase{"BeginsAtStart", "ab.ab.ab.", "ab", 3, 6, 3},
                      BackCase{"OverlappingTakesTheLast", "aaaa", "aa", 0, -1, 2},
                      BackCase{"EndsOnLastByte", "....xyz", "xyz", 0, -1, 4},
                      BackCase{"AtOffsetZero", "xyz....", "xyz", 0, -1, 0},
                      BackCase{"FirstByteRepeatsBeforeIt", "xxxyz", "xyz", 0, -1, 2},
                      BackCase{"CaseSensitive", "ABC.abc.ABC", "abc", 0, -1, 4},
                      BackCase{"EmptyPatternNeverFound", "abc", "", 0, -1, -1},
                      BackCase{"RangeShorterThanPattern", "abc", "abc", 1, -1, -1},
                      BackCase{"EmptyFile", "", "a", 0, 0, -1},
                      BackCase{"AllByteValues", std::string("\x00\xfe\x00\xfe\x01", 5),
                               std::string("\x00\xfe", 2), 0, -1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Backward across block boundaries: a match split at every position of the pattern over the
// boundary of two pages, with later matches cut off by `end` and earlier ones beneath it.
TEST(ScanBackBlocks, MatchAcrossBoundaryAtEverySplit) {
  const std::string pattern = "0123456789abcdef";
  for (std::size_t split = 1; split < pattern.size(); ++split) {
    std::string file(4 * page + 50, '.');
    const std::size_t at = 2 * page - split;
    file.replace(at, pattern.size(), pattern);
    file.replace(10, pattern.size(), pattern);            // an earlier one, not the last
    file.replace(3 * page + 3, pattern.size(), pattern);  // a later one, outside the range
    const auto end = static_cast<file_offset>(3 * page + 3 + pattern.size() - 1);
    for (file_offset start : {file_offset{0}, file_offset{100}, file_offset{page + 7}}) {
      EXPECT_EQ(found_at(scan_plain(file, pattern, start, end, true)), static_cast<file_offset>(at))
          << "split " << split << " start " << start;
    }
    // With the start past it the match is not seen, though its tail is read.
    EXPECT_EQ(found_at(scan_plain(file, pattern, static_cast<file_offset>(at + 1), end, true)), -1);
  }
}

// Every occurrence in a small alphabet, in both directions and both cases, against a naive
// search: many boundaries, overlaps and ranges.
TEST(ScanBlocks, AgreesWithANaiveSearchInBothDirections) {
  std::uint32_t x = 12345;
  auto next = [&x] {
    x = x * 1103515245u + 12345u;
    return x >> 16;
  };
  for (int round = 0; round < 300; ++round) {
    std::string file(page * 2 + next() % (2 * page), 'a');
    for (char& c : file) c = "abAB"[next() % (round % 2 == 0 ? 2 : 4)];
    std::string pattern(1 + next() % 5, 'a');
    for (char& c : pattern) c = "abAB"[next() % 4];
    const auto size = static_cast<file_offset>(file.size());
    const file_offset start = next() % file.size();
    const file_offset end = start + next() % static_cast<std::uint32_t>(size - start + 1);
    const bool any_case = round % 3 == 0;
    auto matches_at = [&](file_offset p) {
      for (std::size_t k = 0; k < pattern.size(); ++k) {
        char a = file[static_cast<std::size_t>(p) + k], b = pattern[k];
        if (any_case)
          a = static_cast<char>(std::tolower(a)), b = static_cast<char>(std::tolower(b));
        if (a != b) return false;
      }
      return true;
    };
    file_offset first = -1, last = -1;
    for (file_offset p = start; p + static_cast<file_offset>(pattern.size()) <= end; ++p) {
      if (!matches_at(p)) continue;
      if (first < 0) first = p;
      last = p;
    }
    EXPECT_EQ(found_at(scan_plain(file, pattern, start, end, false, any_case)), first)
        << "round " << round;
    EXPECT_EQ(found_at(scan_plain(file, pattern, start, end, true, any_case)), last)
        << "round " << round;
  }
}

// A short read (the file shrank behind the editor's back) searches what it delivered and goes
// on below it; bytes beyond it are never joined to it.
TEST(ScanBackBlocks, ShortReadSearchesWhatItGot) {
  std::string file(3 * page, '.');
  file.replace(2 * page + 10, 3, "abc");  // gone with the shrink
  file.replace(page + 20, 3, "abc");
  MemoryFile f{file, static_cast<file_offset>(file.size())};
  f.short_after = page + 22;  // cuts the second match after "ab"
  const std::vector<std::uint8_t> p = bytes_of("abc");
  const ScanRequest r = scan_request(p, 0, f.limit);
  EXPECT_EQ(scan_back_for(r, std::ref(f)).outcome, ScanOutcome::not_found);
  f.short_after = page + 23;
  EXPECT_EQ(found_at(scan_back_for(r, std::ref(f))), static_cast<file_offset>(page + 20));
}

TEST(ScanBackProgress, CalledBetweenBlocksGoingDownAndCancels) {
  std::string file(4 * page + 9, '.');
  file.replace(7, 3, "abc");
  MemoryFile f{file, static_cast<file_offset>(file.size())};
  const std::vector<std::uint8_t> p = bytes_of("abc");
  const ScanRequest r = scan_request(p, 5, f.limit);
  Reached reached;
  EXPECT_EQ(found_at(scan_back_for(r, std::ref(f), std::ref(reached))), 7);
  EXPECT_EQ(reached.offsets, (std::vector<file_offset>{4 * page, 3 * page, 2 * page, page}));

  int calls = 0;
  const ScanResult cancelled = scan_back_for(r, std::ref(f), [&](file_offset) {
    ++calls;
    return false;
  });
  EXPECT_EQ(cancelled.outcome, ScanOutcome::cancelled);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(f.reads, 5 + 1);
}

// Files that end at or just below 2^63 - 1, the largest offset there is: the block arithmetic
// must neither overflow nor read past the end, in either direction.
TEST(ScanBlocks, AtTheTopOfTheOffsetRange) {
  constexpr file_offset top = std::numeric_limits<file_offset>::max();
  for (const file_offset end : {top, top - 1, top - static_cast<file_offset>(page) + 1,
                                top - static_cast<file_offset>(page)}) {
    // The last 3 pages hold dots, with "abc" ending 2 bytes before the end; below them, nothing.
    const file_offset base = end - 3 * static_cast<file_offset>(page);
    const file_offset match = end - 5;
    const auto read = [&](file_offset at, std::uint8_t* dest, std::size_t count) {
      EXPECT_EQ(at % static_cast<file_offset>(page), 0) << "unaligned read at " << at;
      EXPECT_LE(static_cast<file_offset>(count), end - at) << "read past the end";
      for (std::size_t i = 0; i < count; ++i) {
        const file_offset o = at + static_cast<file_offset>(i);
        dest[i] = o >= match && o < match + 3 ? static_cast<std::uint8_t>("abc"[o - match])
                  : o >= base                 ? '.'
                                              : 0;
      }
      return count;
    };
    const std::vector<std::uint8_t> p = bytes_of("abc");
    const ScanRequest r = scan_request(p, base, end);
    EXPECT_EQ(found_at(scan_for(r, read)), match) << "end " << end;
    EXPECT_EQ(found_at(scan_back_for(r, read)), match) << "end " << end;
    const ScanRequest after = scan_request(p, match + 1, end);
    EXPECT_EQ(scan_for(after, read).outcome, ScanOutcome::not_found) << "end " << end;
    EXPECT_EQ(scan_back_for(after, read).outcome, ScanOutcome::not_found) << "end " << end;
  }
}

// Any case folds the ASCII letters only: @ and ` (40 and 60) or bytes from 80 on stay apart.
TEST(ScanAnyCase, FoldsLettersOnly) {
  struct Case {
    std::string file, pattern;
    file_offset first, last;
  } cases[] = {
      {"xx HeLLo hello HELLO", "hello", 3, 15},
      {"xx HeLLo hello HELLO", "HELLO", 3, 15},
      {"`[\\]^", "@{|}~", -1, -1},
      {"\xE4\xC4", "\xC4", 1, 1},
      {"a1b2A1B2", "A1b2", 0, 4},
  };
  for (const Case& c : cases) {
    const auto end = static_cast<file_offset>(c.file.size());
    EXPECT_EQ(found_at(scan_plain(c.file, c.pattern, 0, end, false, true)), c.first) << c.file;
    EXPECT_EQ(found_at(scan_plain(c.file, c.pattern, 0, end, true, true)), c.last) << c.file;
  }
  // Exact search is unchanged by the flag's default.
  EXPECT_EQ(found_at(scan_plain("HeLLo hello", "hello", 0, 11, false)), 6);
}

TEST(HexBytes, ParsedOrRefused) {
  EXPECT_EQ(parse_hex_bytes("00fFa5"), (std::vector<std::uint8_t>{0x00, 0xFF, 0xA5}));
  EXPECT_EQ(parse_hex_bytes("F0"), (std::vector<std::uint8_t>{0xF0}));
  for (const char* bad : {"F", "4 1", " 41", "0x41", "4g", "+1", "-1"}) {
    EXPECT_FALSE(parse_hex_bytes(bad)) << bad;
  }
}

// The page number is read as C's "%lx" reads it: strtoul in base 16, which each case is also
// checked against.
TEST(PageNumber, ReadAsCsHexConversion) {
  struct Case {
    const char* line;
    std::optional<std::uint64_t> page;
  };
  const Case cases[] = {
      {"0", 0},
      {"  2", 2},
      {"1fZZ", 0x1F},
      {"aB", 0xAB},
      {"3 4", 3},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"x12", std::nullopt},
      {"FFFFFFFFFFFFFFFF", UINT64_MAX},
      {"123456789ABCDEF0123", UINT64_MAX},  // too large: the largest, never wrapped
      {"0x10", 0x10},
      {"0X1f", 0x1F},
      {"  0x10", 0x10},
      {"+10", 0x10},
      {"+0x10", 0x10},
      {"-1", UINT64_MAX},  // wraps
      {"-10", UINT64_MAX - 0xF},
      {"-0", 0},
      {"-FFFFFFFFFFFFFFFF", 1},
      {"-123456789ABCDEF0123", UINT64_MAX},
      {"0x", 0},  // the 0 before an x that no digit follows
      {"0xg", 0},
      {"0x 1", 0},
      {"00x1", 0},  // 0x only at the start of the number
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"- 1", std::nullopt},
      {"x", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_page_number(c.line), c.page) << c.line;
    char* end = nullptr;
    const unsigned long want = std::strtoul(c.line, &end, 16);
    EXPECT_EQ(end == c.line ? std::nullopt : std::optional<std::uint64_t>(want), c.page) << c.line;
  }
}

}  // namespace
}  // namespace pemzo

namespace pemzo {
namespace {

TEST(HexPattern, BlanksWildcardsAndPadding) {
  struct Case {
    const char* line;
    const char* text;  // as kept and shown; "" when refused
    std::vector<std::uint8_t> bytes, mask;
    std::string error;
  };
  const Case cases[] = {
      {"DEADBEEF", "DEADBEEF", {0xDE, 0xAD, 0xBE, 0xEF}, {0xFF, 0xFF, 0xFF, 0xFF}, ""},
      {"DE AD  BE EF", "DE AD  BE EF", {0xDE, 0xAD, 0xBE, 0xEF}, {0xFF, 0xFF, 0xFF, 0xFF}, ""},
      {"  de ad ", "de ad", {0xDE, 0xAD}, {0xFF, 0xFF}, ""},
      {"4D ?? 23", "4D ?? 23", {0x4D, 0, 0x23}, {0xFF, 0, 0xFF}, ""},
      {"4D??23", "4D??23", {0x4D, 0, 0x23}, {0xFF, 0, 0xFF}, ""},
      // An odd count of digits: the last one is the high digit of the last byte.
      {"F", "F0", {0xF0}, {0xFF}, ""},
      {"DE AD B", "DE AD B0", {0xDE, 0xAD, 0xB0}, {0xFF, 0xFF, 0xFF}, ""},
      {"?? 4", "?? 40", {0, 0x40}, {0, 0xFF}, ""},
      {"?? ??", "", {}, {}, wildcards_alone},
      {"?", "", {}, {}, lone_question_mark},
      {"4?", "", {}, {}, lone_question_mark},
      {"DE ?", "", {}, {}, lone_question_mark},
      {"D EAD", "", {}, {}, blank_in_pair},
      {"DE A D", "", {}, {}, blank_in_pair},
      // The forms a paste takes: 0x prefixes, commas and colons between pairs.
      {"0x41", "0x41", {0x41}, {0xFF}, ""},
      {"0xDEADBEEF", "0xDEADBEEF", {0xDE, 0xAD, 0xBE, 0xEF}, {0xFF, 0xFF, 0xFF, 0xFF}, ""},
      {"0xDE, 0XAD,0xbe", "0xDE, 0XAD,0xbe", {0xDE, 0xAD, 0xBE}, {0xFF, 0xFF, 0xFF}, ""},
      {"de:ad:be", "de:ad:be", {0xDE, 0xAD, 0xBE}, {0xFF, 0xFF, 0xFF}, ""},
      {" 0x4, ", "0x40", {0x40}, {0xFF}, ""},
      {"0x??,41", "0x??,41", {0, 0x41}, {0, 0xFF}, ""},
      {"0x", "", {}, {}, "No hex pairs"},
      {", ,", "", {}, {}, "No hex pairs"},
      {"0x4,1", "", {}, {}, blank_in_pair},
      {"00x1", "", {}, {}, hex_digits_only},
      {"0y41", "", {}, {}, hex_digits_only},
      {"4G", "", {}, {}, hex_digits_only},
  };
  for (const Case& c : cases) {
    const HexPattern p = parse_hex_pattern(c.line);
    EXPECT_EQ(p.error, c.error) << c.line;
    if (!c.error.empty()) continue;
    EXPECT_EQ(p.text, c.text) << c.line;
    EXPECT_EQ(p.bytes, c.bytes) << c.line;
    EXPECT_EQ(p.mask, c.mask) << c.line;
  }
  // A replacement may keep every byte.
  EXPECT_TRUE(parse_hex_pattern("?? ??", true).error.empty());
}

TEST(Utf16, EncodedOrRefused) {
  using Units = std::vector<std::uint16_t>;
  EXPECT_EQ(utf16_of("hi"), (Units{'h', 'i'}));
  EXPECT_EQ(utf16_of("\xC3\xA9"), (Units{0xE9}));                    // é
  EXPECT_EQ(utf16_of("\xE4\xB8\xAD"), (Units{0x4E2D}));              // 中
  EXPECT_EQ(utf16_of("\xF0\x9F\x98\x80"), (Units{0xD83D, 0xDE00}));  // U+1F600
  for (const char* bad : {"\x80", "\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                          "\xF4\x90\x80\x80", "\xC3(", "\xFF"}) {
    EXPECT_FALSE(utf16_of(bad)) << bad;
  }
  EXPECT_EQ(utf16_bytes({0x4E2D, 'a'}, false), (std::vector<std::uint8_t>{0x2D, 0x4E, 'a', 0}));
  EXPECT_EQ(utf16_bytes({0x4E2D, 'a'}, true), (std::vector<std::uint8_t>{0x4E, 0x2D, 0, 'a'}));
}

// A wildcard pattern and a two-pattern request are found across the scanner's blocks in both
// directions, with the second pattern's hit said.
TEST(ScanForms, MaskAndSecondAcrossBlocks) {
  const std::size_t block = 4096;
  std::string file(3 * block, '.');
  file.replace(block - 2, 4,
               "A\x01"
               "CD");                                        // A ? C D across the first boundary
  file.replace(2 * block - 3, 4, std::string("\0h\0i", 4));  // big-endian "hi" across the second
  const auto read = [&](file_offset at, std::uint8_t* dest, std::size_t count) {
    const auto from = static_cast<std::size_t>(at);
    if (from >= file.size()) return std::size_t{0};
    const std::size_t n = std::min(count, file.size() - from);
    std::memcpy(dest, file.data() + from, n);
    return n;
  };
  const std::vector<std::uint8_t> acd = {'A', 0, 'C', 'D'}, mask = {0xFF, 0, 0xFF, 0xFF};
  const std::vector<std::uint8_t> le = {'h', 0, 'i', 0}, be = {0, 'h', 0, 'i'};
  for (const bool backward : {false, true}) {
    ScanRequest r;
    r.end = static_cast<file_offset>(file.size());
    r.block_size = block;
    r.pattern = acd;
    r.mask = mask;
    ScanResult got = backward ? scan_back_for(r, read) : scan_for(r, read);
    EXPECT_EQ(got.offset, static_cast<file_offset>(block - 2)) << backward;
    r.pattern = le;
    r.mask = {};
    r.second = be;
    got = backward ? scan_back_for(r, read) : scan_for(r, read);
    EXPECT_EQ(got.offset, static_cast<file_offset>(2 * block - 3)) << backward;
    EXPECT_EQ(got.which, 1) << backward;
  }
}

}  // namespace
}  // namespace pemzo
