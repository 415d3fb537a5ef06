// The block scanner on every instruction set the machine has: planted matches at the start,
// across every split of a block boundary, at the last byte, the lowest (or highest) of two,
// inside unsaved changes, with patterns of 1 to 80 bytes, forward, backward and any case,
// against a plain search of the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "editing/byte_search.h"
#include "editing/document.h"
#include "editing/scanner.h"

namespace pemzo {
namespace {

constexpr std::size_t block = 4096;  // the scanner's smallest block: one page

// gtest builds and destroys a fixture for each test, also when an ASSERT leaves the body early, so
// a level forced inside a loop does not stay in force for the tests that follow.
struct Levels : ::testing::Test {
  ~Levels() override { force_simd_level(std::nullopt); }
};

// Levels the machine lacks are left out rather than failed, so the ASSERT on force_simd_level in
// each test expects success for every entry.
std::vector<SimdLevel> available_levels() {
  std::vector<SimdLevel> levels;
  for (SimdLevel l : {SimdLevel::portable, SimdLevel::sse2, SimdLevel::avx2})
    if (simd_level_available(l)) levels.push_back(l);
  return levels;
}

// The plain search: every offset tried, letters folded when asked.
file_offset reference(const std::string& file, const std::string& pattern, bool backward,
                      bool any_case) {
  auto fold = [any_case](char c) {
    return any_case ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
  };
  file_offset found = -1;
  // Adding the sizes instead of subtracting them keeps a pattern longer than the file from
  // wrapping; the loop then never runs and -1 stands.
  for (std::size_t p = 0; p + pattern.size() <= file.size(); ++p) {
    bool same = true;
    for (std::size_t k = 0; k < pattern.size() && same; ++k)
      same = fold(file[p + k]) == fold(pattern[k]);
    if (!same) continue;
    found = static_cast<file_offset>(p);
    // Forward stops at the lowest match; backward goes on, and each later match replaces the one
    // before. "aa" in "aaaa" gives 0 forward and 2 backward.
    if (!backward) break;
  }
  return found;
}

file_offset scan(const std::string& file, const std::string& pattern, bool backward, bool any_case,
                 const ChangeJournal& journal) {
  const std::vector<std::uint8_t> p(pattern.begin(), pattern.end());
  ScanRequest r;
  r.pattern = p;
  r.start = 0;
  r.end = static_cast<file_offset>(file.size());
  r.block_size = block;
  r.any_case = any_case;
  auto read = [&](file_offset at, std::uint8_t* dest, std::size_t count) -> std::size_t {
    // Without this check the unsigned subtraction below would wrap for an offset past the end.
    if (at < 0 || static_cast<std::size_t>(at) >= file.size()) return 0;
    const std::size_t n = std::min(count, file.size() - static_cast<std::size_t>(at));
    std::copy_n(file.data() + at, n, dest);
    // Must follow the copy, which would otherwise overwrite the changed bytes with the file's own;
    // only the n bytes delivered are touched.
    lay_changes_over(journal, dest, n, at);
    return n;
  };
  const ScanResult res = backward ? scan_back_for(r, read) : scan_for(r, read);
  // Not found becomes -1, the value reference() also uses, so the two compare directly.
  return res.outcome == ScanOutcome::found ? res.offset : -1;
}

// A pattern of `n` bytes that the filler below never holds by chance.
std::string pattern_of(std::size_t n) {
  std::string p;
  // Seven bytes give Q x 01 Z FE Q x. With no a or A among them, an all-a filler cannot match even
  // when case is ignored.
  for (std::size_t k = 0; k < n; ++k) p += static_cast<char>("Qx\x01Z\xFE"[k % 5]);
  return p;
}

TEST_F(Levels, PlantedMatchesOnEveryLevel) {
  const std::string filler(3 * block, 'a');
  for (SimdLevel level : available_levels()) {
    ASSERT_TRUE(force_simd_level(level));
    for (std::size_t n : {1u, 2u, 3u, 4u, 7u, 8u, 16u, 17u, 31u, 32u, 33u, 64u, 80u}) {
      const std::string pattern = pattern_of(n);
      std::vector<std::size_t> places = {0, filler.size() - n};
      // Leaves `split` bytes before the first boundary and the rest after it: n = 4 gives 4095,
      // 4094 and 4093, and n = 1 adds nothing.
      for (std::size_t split = 1; split < n; ++split) places.push_back(block - split);
      for (std::size_t at : places) {
        SCOPED_TRACE(std::string(simd_level_name(level)) + " n=" + std::to_string(n) +
                     " at=" + std::to_string(at));
        // A fresh copy for each place holds one match only, so both directions must report the
        // same offset.
        std::string file = filler;
        file.replace(at, n, pattern);
        const ChangeJournal none;
        for (bool backward : {false, true}) {
          EXPECT_EQ(scan(file, pattern, backward, false, none), static_cast<file_offset>(at));
          // Only the x changes, to X, so from two bytes up the match depends on folding.
          std::string upper = pattern;
          for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
          EXPECT_EQ(scan(file, upper, backward, true, none), static_cast<file_offset>(at));
        }
      }
    }
  }
}

TEST_F(Levels, TwoMatchesAndChangesOnEveryLevel) {
  for (SimdLevel level : available_levels()) {
    ASSERT_TRUE(force_simd_level(level));
    SCOPED_TRACE(simd_level_name(level));
    std::string file(3 * block, 'a');
    file.replace(100, 4, "WXYZ");
    file.replace(2 * block + 7, 4, "WXYZ");
    const ChangeJournal none;
    EXPECT_EQ(scan(file, "WXYZ", false, false, none), 100);
    EXPECT_EQ(scan(file, "WXYZ", true, false, none), 2 * static_cast<file_offset>(block) + 7);
    EXPECT_EQ(scan(file, "wxyz", false, true, none), 100);

    // An unsaved change hides the first one and makes a new one across a block boundary.
    ChangeJournal j;
    // The new value comes before the old one: offset 101 turns from X to q, and the match at 100
    // becomes WqYZ.
    journal_record(j, 101, 'q', 'X');
    const file_offset b = static_cast<file_offset>(block);
    for (int k = 0; k < 4; ++k)
      journal_record(j, b - 2 + k, static_cast<std::uint8_t>("WXYZ"[k]), 'a');
    // W and X fall on 4094 and 4095, Y and Z on 4096 and 4097, so the match exists only in the
    // journal and spans two blocks.
    EXPECT_EQ(scan(file, "WXYZ", false, false, j), b - 2);
    EXPECT_EQ(scan(file, "WXYZ", true, false, j), 2 * b + 7);
    EXPECT_EQ(scan(file, "WqYZ", true, false, j), 100);
    EXPECT_EQ(reference(file, "WXYZ", false, false), 100);  // the file itself is unchanged
  }
}

TEST_F(Levels, RandomFilesAgreeWithThePlainSearch) {
  // The fixed seed makes a failure repeatable. The state runs on from level to level, so each
  // level gets different files.
  std::uint32_t x = 777;
  auto next = [&x] {
    x = x * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after a few steps, and a remainder by 4 would use
    // just those.
    return x >> 8;
  };
  for (SimdLevel level : available_levels()) {
    ASSERT_TRUE(force_simd_level(level));
    for (int round = 0; round < 60; ++round) {
      // Sizes run from 4096 to 16383 bytes, so the last block is usually a partial one.
      std::string file(block + next() % (3 * block), '\0');
      const char* alphabet = round % 2 ? "\0\x01"
                                         "aA"
                                       : "the  of";
      // The count is given by hand because the first alphabet starts with a zero byte, where
      // strlen would stop. Few letters make chance matches and near misses frequent.
      const std::size_t letters = round % 2 ? 4 : 7;
      for (char& c : file) c = alphabet[next() % letters];
      std::string pattern(1 + next() % 12, '\0');
      for (char& c : pattern) c = alphabet[next() % letters];
      // Every third round, odd and even alike, so both alphabets are searched with and without
      // folding.
      const bool any_case = round % 3 == 0;
      const ChangeJournal none;
      for (bool backward : {false, true}) {
        EXPECT_EQ(scan(file, pattern, backward, any_case, none),
                  reference(file, pattern, backward, any_case))
            << simd_level_name(level) << " round " << round << " backward " << backward;
      }
    }
  }
}

}  // namespace
}  // namespace pemzo
