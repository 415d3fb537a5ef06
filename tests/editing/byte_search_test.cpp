// The byte search kernel against a plain reference search, at every SIMD level the CPU has,
// forward, backward and any-case, and the fallback search on its own.
#include "editing/byte_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace pemzo {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(const std::string& s) {
  return {s.begin(), s.end()};
}

std::uint8_t fold(std::uint8_t c, bool any_case) {
  return any_case && c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c + 32) : c;
}

bool reference_match_at(const Bytes& hay, std::size_t pos, const Bytes& pat, bool any_case) {
  for (std::size_t k = 0; k < pat.size(); ++k) {
    if (fold(hay[pos + k], any_case) != fold(pat[k], any_case)) return false;
  }
  return true;
}

std::optional<std::size_t> reference_forward(const Bytes& hay, const Bytes& pat, bool any_case) {
  if (pat.empty() || hay.size() < pat.size()) return std::nullopt;
  for (std::size_t pos = 0; pos + pat.size() <= hay.size(); ++pos) {
    if (reference_match_at(hay, pos, pat, any_case)) return pos;
  }
  return std::nullopt;
}

std::optional<std::size_t> reference_backward(const Bytes& hay, const Bytes& pat, bool any_case) {
  if (pat.empty() || hay.size() < pat.size()) return std::nullopt;
  for (std::size_t pos = hay.size() - pat.size() + 1; pos-- > 0;) {
    if (reference_match_at(hay, pos, pat, any_case)) return pos;
  }
  return std::nullopt;
}

std::vector<SimdLevel> levels() {
  std::vector<SimdLevel> out;
  for (SimdLevel l : {SimdLevel::portable, SimdLevel::sse2, SimdLevel::avx2}) {
    if (simd_level_available(l)) out.push_back(l);
  }
  return out;
}

std::string show(std::optional<std::size_t> r) {
  return r ? std::to_string(*r) : "none";
}

// Every path (each level, both directions, and the fallback alone) against the reference; the
// failure names the path.
void expect_all_paths(const Bytes& hay, const Bytes& pat, bool any_case, const std::string& what) {
  const auto want_forward = reference_forward(hay, pat, any_case);
  const auto want_backward = reference_backward(hay, pat, any_case);
  for (SimdLevel level : levels()) {
    const BytePattern p(pat, any_case, level);
    ASSERT_EQ(p.level(), level);
    const std::string where = what + " at " + simd_level_name(level);
    EXPECT_EQ(show(find_forward(hay, p)), show(want_forward)) << where << " forward";
    EXPECT_EQ(show(find_backward(hay, p)), show(want_backward)) << where << " backward";
    if (level == SimdLevel::portable) {
      EXPECT_EQ(show(find_forward_two_way(hay, p)), show(want_forward)) << what << " two-way";
      EXPECT_EQ(show(find_backward_two_way(hay, p)), show(want_backward))
          << what << " two-way backward";
    }
  }
}

// Filler that never holds the patterns below: bytes 0x30 to 0x39 ('0' to '9').
Bytes digits(std::size_t n, unsigned seed = 1) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& c : b) c = static_cast<std::uint8_t>('0' + rng() % 10);
  return b;
}

Bytes planted(Bytes hay, const Bytes& pat, std::initializer_list<std::size_t> at) {
  for (std::size_t pos : at) std::copy(pat.begin(), pat.end(), hay.begin() + pos);
  return hay;
}

struct PlantedCase {
  const char* name;
  Bytes hay;
  Bytes pattern;
  bool any_case;
  std::optional<std::size_t> forward;
  std::optional<std::size_t> backward;
};

TEST(ByteSearch, PlantedMatchesOnEveryPath) {
  const Bytes abc = bytes_of("abcXYZ");
  const Bytes high = {0x00, 0xFF, 0x80, 0x00};
  const std::vector<PlantedCase> cases = {
      {"at the start", planted(digits(300), abc, {0}), abc, false, 0, 0},
      {"at the last place", planted(digits(300), abc, {294}), abc, false, 294, 294},
      {"the lowest and highest of two", planted(digits(300), abc, {37, 201}), abc, false, 37, 201},
      {"two in one vector", planted(digits(300), abc, {70, 77}), abc, false, 70, 77},
      {"overlapping, found at 1", bytes_of("aaab"), bytes_of("aab"), false, 1, 1},
      {"overlapping runs", bytes_of("aaaaa"), bytes_of("aa"), false, 0, 3},
      {"hay is the pattern", abc, abc, false, 0, 0},
      {"hay one byte short", bytes_of("abcXY"), abc, false, std::nullopt, std::nullopt},
      {"empty pattern", digits(100), {}, false, std::nullopt, std::nullopt},
      {"empty hay", {}, abc, false, std::nullopt, std::nullopt},
      {"zero, FF and 80 bytes", planted(Bytes(500, 0x00), high, {3, 400}), high, false, 3, 400},
      {"no partial 80 bytes", planted(Bytes(500, 0x80), high, {}), high, false, std::nullopt,
       std::nullopt},
      {"any-case letters", bytes_of("xxaBcxyZxx"), abc, true, 2, 2},
      {"exact refuses other case", bytes_of("xxaBcxyZxx"), abc, false, std::nullopt, std::nullopt},
      {"@ is not `", bytes_of("a`b"), bytes_of("a@b"), true, std::nullopt, std::nullopt},
      {"` is not @", bytes_of("a@b"), bytes_of("a`b"), true, std::nullopt, std::nullopt},
      {"[ is not {", bytes_of("{x"), bytes_of("[x"), true, std::nullopt, std::nullopt},
      {"] is not }", bytes_of("-}-"), bytes_of("-]-"), true, std::nullopt, std::nullopt},
      {"C1 is not E1", {0x41, 0xE1}, {0x61, 0xC1}, true, std::nullopt, std::nullopt},
      {"Z and z, A and a", bytes_of("..zA.."), bytes_of("Za"), true, 2, 2},
      {"any-case with digits", bytes_of("0x1F 0X1f"), bytes_of("0x1f"), true, 0, 5},
  };
  for (const PlantedCase& c : cases) {
    for (SimdLevel level : levels()) {
      const BytePattern p(c.pattern, c.any_case, level);
      const std::string where = std::string(c.name) + " at " + simd_level_name(level);
      EXPECT_EQ(show(find_forward(c.hay, p)), show(c.forward)) << where << " forward";
      EXPECT_EQ(show(find_backward(c.hay, p)), show(c.backward)) << where << " backward";
    }
    expect_all_paths(c.hay, c.pattern, c.any_case, c.name);
  }
}

// Every length from 1 to 80, planted around the edges of the 16, 32 and 64 byte groups and at
// both ends, in buffers short and long enough for the vector loops.
TEST(ByteSearch, EveryLengthAtEveryEdge) {
  std::mt19937 rng(15);
  for (std::size_t n = 1; n <= 80; ++n) {
    Bytes pat(n);
    for (auto& c : pat) c = static_cast<std::uint8_t>('a' + rng() % 26);
    pat[rng() % n] = static_cast<std::uint8_t>(0x80 + rng() % 128);
    for (std::size_t size : {n, n + 5, n + 63, n + 64, n + 200}) {
      const Bytes filler = digits(size, static_cast<unsigned>(n));
      std::vector<std::size_t> places = {0, size - n};
      for (std::size_t at : {1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128}) {
        if (at + n <= size) places.push_back(at);
      }
      for (std::size_t at : places) {
        const Bytes hay = planted(filler, pat, {at});
        expect_all_paths(hay, pat, false,
                         "length " + std::to_string(n) + " size " + std::to_string(size) + " at " +
                             std::to_string(at));
      }
      expect_all_paths(filler, pat, false, "absent, length " + std::to_string(n));
    }
  }
}

// Random buffers over small alphabets (many partial matches), patterns cut from the buffer with
// a byte changed or not, and random case for any-case; fixed seed.
TEST(ByteSearch, RandomAgainstReference) {
  std::mt19937 rng(2024);
  const Bytes alphabets[] = {bytes_of("ab"),
                             bytes_of("aAbB"),
                             bytes_of("tThe "),
                             {0x00, 0x01, 0x02},
                             {0x00, 0xFF, 0x80, 0x7F, 0x20, 0x41}};
  for (int round = 0; round < 3000; ++round) {
    const Bytes& alpha = alphabets[rng() % std::size(alphabets)];
    Bytes hay(rng() % 700);
    for (auto& c : hay) c = alpha[rng() % alpha.size()];
    const std::size_t n = 1 + rng() % (rng() % 4 == 0 ? 80 : 12);
    Bytes pat(n);
    if (hay.size() >= n && rng() % 2 == 0) {
      const std::size_t from = rng() % (hay.size() - n + 1);
      std::copy_n(hay.begin() + static_cast<std::ptrdiff_t>(from), n, pat.begin());
      if (rng() % 3 == 0) pat[rng() % n] = alpha[rng() % alpha.size()];
    } else {
      for (auto& c : pat) c = alpha[rng() % alpha.size()];
    }
    const bool any_case = rng() % 2 == 0;
    if (any_case) {
      for (auto& c : pat) {
        if (rng() % 2 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c ^= 0x20;
      }
    }
    expect_all_paths(hay, pat, any_case, "round " + std::to_string(round));
    if (HasFailure()) return;
  }
}

// Matches planted at the start, across the fallback's 64 KiB stretches and at the end of `hay`,
// and none, on every path.
void expect_planted_across(const Bytes& hay, const Bytes& pat, bool any_case,
                           const std::string& what) {
  expect_all_paths(hay, pat, any_case, what + " absent");
  for (std::size_t at : {std::size_t{0}, std::size_t{5000}, std::size_t{65'536},
                         std::size_t{131'076}, std::size_t{200'000}, hay.size() - pat.size()}) {
    Bytes with = planted(hay, pat, {at});
    if (any_case) {
      for (std::size_t k = at; k < at + 2; ++k) {
        if (with[k] >= 'a' && with[k] <= 'z') with[k] -= 32;
      }
    }
    expect_all_paths(with, pat, any_case, what + " at " + std::to_string(at));
  }
}

// Copies of the pattern with one byte the first probe does not look at changed: a candidate
// every few bytes, until the probe is chosen again from the data.
TEST(ByteSearch, DecoysMakeTheProbeChosenFromTheData) {
  for (const std::string text : {"the  the", "and the  of the ", "abcdefghij"}) {
    for (bool any_case : {false, true}) {
      const Bytes pat = bytes_of(text);
      const BytePattern first(pat, any_case);
      const auto& probe = first.probe();
      std::size_t changed = 0;
      while (std::find(probe.offset.begin(), probe.offset.begin() + probe.count, changed) !=
             probe.offset.begin() + probe.count) {
        ++changed;
      }
      Bytes decoy = pat;
      decoy[changed] = '#';
      Bytes hay;
      while (hay.size() < 300'000) hay.insert(hay.end(), decoy.begin(), decoy.end());
      expect_planted_across(hay, pat, any_case, text);
    }
  }
}

// "abab..." and "abab...abaa": every byte of the pattern is as common as any other, the probe
// (b's, all at odd offsets) passes at every other position whatever is chosen, and only the last
// byte fails. For 24 bytes the fallback searches stretch after stretch; for 10, whose
// candidates are verified in two words, the prefilter goes on.
TEST(ByteSearch, DenseCandidatesGoToTheFallback) {
  Bytes hay;
  while (hay.size() < 300'000) hay.insert(hay.end(), {'a', 'b'});
  for (const std::string text : {"abababababababababababaa", "ababababaa"}) {
    for (bool any_case : {false, true}) {
      expect_planted_across(hay, bytes_of(text), any_case, text);
    }
  }
}

TEST(ByteSearch, ForcedLevelIsTheDefaultOfNewPatterns) {
  const Bytes pat = bytes_of("abc");
  EXPECT_EQ(BytePattern(pat).level(), best_simd_level());
  for (SimdLevel level : levels()) {
    ASSERT_TRUE(force_simd_level(level));
    EXPECT_EQ(default_simd_level(), level);
    EXPECT_EQ(BytePattern(pat).level(), level);
  }
  EXPECT_TRUE(force_simd_level(std::nullopt));
  EXPECT_EQ(default_simd_level(), best_simd_level());
  for (SimdLevel level : {SimdLevel::sse2, SimdLevel::avx2}) {
    if (!simd_level_available(level)) {
      EXPECT_FALSE(force_simd_level(level));
      EXPECT_EQ(default_simd_level(), best_simd_level());
      EXPECT_LT(BytePattern(pat, false, level).level(), level);  // clamped
    }
  }
}

// The prefilter's bytes: the rarest of the pattern, a third for common ones, letters folded
// only in an any-case pattern.
TEST(ByteSearch, ProbeTakesRareBytesAndFoldsOnlyLetters) {
  const BytePattern zeros(Bytes{0x00, 0x00, 0x00, 0x01});
  EXPECT_EQ(zeros.probe().count, 2);
  EXPECT_EQ(zeros.probe().offset[0], 3u);  // 01 is rarer than 00
  EXPECT_EQ(zeros.probe().offset[1], 0u);  // the 00 farthest from it

  // h and h, then a blank: a t or e would sit next to an h, with which it goes together.
  const BytePattern text(bytes_of("the  the"));
  ASSERT_EQ(text.probe().count, 3);
  EXPECT_EQ(text.bytes()[text.probe().offset[0]], 'h');
  EXPECT_EQ(text.bytes()[text.probe().offset[1]], 'h');
  EXPECT_EQ(text.bytes()[text.probe().offset[2]], ' ');

  const BytePattern mixed(bytes_of("@Q"), true);
  ASSERT_EQ(mixed.probe().count, 2);
  for (int k = 0; k < 2; ++k) {
    const std::size_t o = mixed.probe().offset[k];
    EXPECT_EQ(mixed.probe().fold[k], o == 1 ? 0x20 : 0x00) << o;
    EXPECT_EQ(mixed.probe().value[k], o == 1 ? 'q' : '@') << o;
  }
}

// Wildcards: a byte whose mask is 0 matches anything, at every level, in both directions,
// also where the fixed bytes pass the prefilter densely (long runs of the same byte).
namespace masked {

struct MaskCase {
  const char* name;
  Bytes hay;
  Bytes pattern;
  Bytes mask;
  std::optional<std::size_t> first, last;
};

Bytes zeros_with(std::size_t n, std::size_t at, const Bytes& put) {
  Bytes b(n, 0);
  std::copy(put.begin(), put.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
  return b;
}

TEST(MaskedPattern, WildcardsMatchAnyByte) {
  const Bytes dead = {0xDE, 0x00, 0xBE, 0xEF};
  const Bytes any2 = {0xFF, 0x00, 0xFF, 0xFF};
  const MaskCase cases[] = {
      {"OneWildcard", bytes_of("..\xDE\x01\xBE\xEF..\xDE\x7F\xBE\xEF"), dead, any2, 2, 8},
      {"FixedBytesMustMatch", bytes_of("\xDE\x01\xBE\xEE"), dead, any2, std::nullopt, std::nullopt},
      {"WildcardAtBothEnds", bytes_of("xaby.zabz"), bytes_of("?ab?"), {0, 0xFF, 0xFF, 0}, 0, 5},
      {"WildcardsAlone", bytes_of("abcdef"), bytes_of("??"), {0, 0}, 0, 4},
      {"ShorterThanThePattern",
       bytes_of("ab"),
       bytes_of("a??"),
       {0xFF, 0, 0},
       std::nullopt,
       std::nullopt},
      // Zeros pass a probe on the fixed 00 bytes everywhere: the scan goes on over them
      // without the fallback, and finds the one place where the last byte fits.
      {"DenseFixedBytes",
       zeros_with(200'000, 150'001, {0x01}),
       {0, 0, 0, 0, 0, 1},
       {0xFF, 0, 0xFF, 0, 0xFF, 0xFF},
       149'996,
       149'996},
      {"LongPatternWords",
       zeros_with(5000, 3000, bytes_of("0123456789abcdefghij")),
       bytes_of("0123456789??cdefghij"),
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       3000,
       3000},
  };
  for (const MaskCase& c : cases) {
    for (SimdLevel level : {SimdLevel::portable, SimdLevel::sse2, SimdLevel::avx2}) {
      if (!simd_level_available(level)) continue;
      const BytePattern p(c.pattern, c.mask, false, level);
      EXPECT_TRUE(p.masked()) << c.name;
      EXPECT_EQ(find_forward(c.hay, p), c.first) << c.name << " " << simd_level_name(level);
      EXPECT_EQ(find_backward(c.hay, p), c.last) << c.name << " " << simd_level_name(level);
      EXPECT_EQ(find_forward_two_way(c.hay, p), c.first) << c.name;
      EXPECT_EQ(find_backward_two_way(c.hay, p), c.last) << c.name;
    }
  }
}

TEST(MaskedPattern, ProbeTakesFixedBytesOnly) {
  // 0xAE is among the rarest bytes, but as a wildcard it must not be probed.
  const BytePattern p(Bytes{'e', 0xAE, ' ', 'x'}, Bytes{0xFF, 0, 0xFF, 0xFF});
  for (int k = 0; k < p.probe().count; ++k) EXPECT_NE(p.probe().offset[k], 1u);
  // An all-0xFF mask is no mask.
  EXPECT_FALSE(BytePattern(Bytes{1, 2}, Bytes{0xFF, 0xFF}).masked());
}

TEST(MaskedPattern, AnyCaseUnderAMask) {
  const BytePattern p(bytes_of("a?C"), Bytes{0xFF, 0, 0xFF}, true);
  EXPECT_EQ(find_forward(bytes_of("xAzc"), p), 1u);
  EXPECT_EQ(find_forward(bytes_of("xA#C@"), p), 1u);
  EXPECT_EQ(find_forward(bytes_of("xAz#"), p), std::nullopt);
}

// Two letters at random: every fixed byte passes the prefilter densely, so the scan goes over to
// Two-Way on the longest run of fixed bytes and compares each place whole; the results are those
// of a compare at every position.
TEST(MaskedPattern, DenseDataTakesTheRunFallback) {
  std::mt19937 random(7);
  Bytes hay(300'000);
  for (auto& c : hay) c = (random() & 1) != 0 ? 'a' : 'b';
  const auto reference = [&](const Bytes& pat, const Bytes& mask, bool backward) {
    std::optional<std::size_t> found;
    for (std::size_t pos = 0; pos + pat.size() <= hay.size(); ++pos) {
      bool same = true;
      for (std::size_t k = 0; k < pat.size() && same; ++k)
        same = ((hay[pos + k] ^ pat[k]) & mask[k]) == 0;
      if (same) {
        found = pos;
        if (!backward) break;
      }
    }
    return found;
  };
  for (const std::size_t length : {6u, 14u, 24u}) {
    Bytes pat(hay.begin() + 280'000, hay.begin() + 280'000 + static_cast<std::ptrdiff_t>(length));
    Bytes mask(length, 0xFF);
    mask[2] = mask[length - 3] = 0;
    pat[length / 2] ^= 3;  // neither letter: found nowhere
    for (SimdLevel level : {SimdLevel::portable, SimdLevel::avx2}) {
      if (!simd_level_available(level)) continue;
      const BytePattern p(pat, mask, false, level);
      EXPECT_EQ(find_forward(hay, p), reference(pat, mask, false)) << length;
      EXPECT_EQ(find_backward(hay, p), reference(pat, mask, true)) << length;
    }
    pat[length / 2] ^= 3;  // back: found
    const BytePattern p(pat, mask);
    EXPECT_EQ(find_forward(hay, p), reference(pat, mask, false)) << length;
    EXPECT_EQ(find_backward(hay, p), reference(pat, mask, true)) << length;
  }
}

}  // namespace masked

// Two patterns of one length at once: the nearest start of either wins, and the hit says
// which one it is; the one-pass path (the second is the first moved one byte on, as UTF-16
// of ASCII text is) and the path that searches for each agree.
TEST(EitherPattern, NearestOfTwoAndWhich) {
  const Bytes le = {'h', 0, 'i', 0}, be = {0, 'h', 0, 'i'};
  struct Case {
    const char* name;
    Bytes hay;
    std::optional<std::size_t> first, last;
    int first_which, last_which;
  };
  const Case cases[] = {
      {"LittleThenBig", bytes_of(std::string("..h\0i\0..\0h\0i.", 14)), 2, 8, 0, 1},
      {"BigThenLittle", bytes_of(std::string("\0h\0i....h\0i\0", 12)), 0, 8, 1, 0},
      // "h 0 i 0 h"-like overlaps: the shared bytes stand between both forms.
      {"SharedBytesBoth", bytes_of(std::string("\0h\0i\0", 5)), 0, 1, 1, 0},
      {"SharedBytesNeither", bytes_of(std::string("xh\0ix", 5)), std::nullopt, std::nullopt, 0, 0},
      {"AtTheSpanEdges", bytes_of(std::string("h\0i\0", 4)), 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const EitherPattern either{BytePattern(le), BytePattern(be)};
    const auto f = either.find_forward(c.hay), b = either.find_backward(c.hay);
    ASSERT_EQ(f.has_value(), c.first.has_value()) << c.name;
    if (f) {
      EXPECT_EQ(f->offset, *c.first) << c.name;
      EXPECT_EQ(f->which, c.first_which) << c.name;
      EXPECT_EQ(b->offset, *c.last) << c.name;
      EXPECT_EQ(b->which, c.last_which) << c.name;
    }
  }
}

TEST(EitherPattern, UnrelatedPatternsSearchedEach) {
  // U+4E2D in both orders shares no bytes in the moved form.
  const Bytes le = {0x2D, 0x4E}, be = {0x4E, 0x2D};
  const EitherPattern either{BytePattern(le), BytePattern(be)};
  const Bytes hay = {0, 0x4E, 0x2D, 0, 0x2D, 0x4E, 0x4E, 0x2D, 0};
  const auto f = either.find_forward(hay), b = either.find_backward(hay);
  ASSERT_TRUE(f && b);
  EXPECT_EQ(f->offset, 1u);
  EXPECT_EQ(f->which, 1);
  EXPECT_EQ(b->offset, 6u);
  EXPECT_EQ(b->which, 1);
  // Overlapping: 2D 4E 2D holds LE at 0 and BE at 1.
  const Bytes over = {0x2D, 0x4E, 0x2D};
  EXPECT_EQ(either.find_forward(over)->which, 0);
  EXPECT_EQ(either.find_backward(over)->which, 1);
}

}  // namespace
}  // namespace pemzo
