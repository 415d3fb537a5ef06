#include "editing/byte_search.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <iterator>
#include <limits>

#if defined(__x86_64__)
#define PEMZO_BYTE_SEARCH_X86 1
#include <immintrin.h>
#endif

namespace pemzo {
namespace {

// How common each byte value is in typical files, as a rank from 0 (rarest) to 255 (most
// common): byte counts over 250 MB of files of a Debian system, half ELF programs and shared
// libraries, a quarter C headers and Python sources, a quarter English manual pages and
// licences. Only the order matters; it picks the pattern's bytes that the prefilter compares.
constexpr std::array<std::uint8_t, 256> byte_rank = {
    255, 223, 195, 183, 193, 188, 152, 160, 210, 166, 242, 138, 144, 120, 212, 230,  // 00
    201, 129, 114, 69,  119, 115, 61,  68,  182, 44,  47,  42,  91,  48,  43,  184,  // 10
    254, 60,  177, 162, 232, 143, 89,  100, 216, 208, 192, 85,  211, 225, 221, 187,  // 20
    197, 207, 191, 155, 161, 173, 159, 90,  176, 180, 158, 170, 133, 171, 93,  62,   // 30
    172, 231, 204, 202, 218, 224, 169, 179, 251, 227, 84,  141, 228, 189, 200, 198,  // 40
    213, 66,  219, 222, 217, 181, 148, 131, 165, 122, 78,  153, 238, 164, 72,  248,  // 50
    135, 244, 209, 237, 236, 253, 241, 214, 226, 249, 118, 186, 240, 229, 247, 245,  // 60
    233, 128, 243, 246, 252, 235, 203, 175, 190, 196, 113, 124, 156, 136, 83,  70,   // 70
    167, 92,  37,  206, 199, 205, 108, 57,  126, 239, 18,  234, 103, 215, 71,  64,   // 80
    151, 15,  21,  27,  76,  51,  12,  14,  80,  5,   3,   11,  31,  26,  1,   8,    // 90
    101, 2,   13,  24,  53,  19,  7,   9,   81,  6,   22,  23,  50,  16,  0,   20,   // A0
    97,  10,  4,   17,  63,  45,  109, 49,  123, 56,  106, 41,  94,  86,  116, 95,   // B0
    194, 145, 110, 168, 132, 117, 142, 174, 107, 96,  55,  25,  34,  28,  33,  29,   // C0
    140, 67,  125, 38,  40,  36,  35,  32,  111, 52,  46,  87,  39,  54,  73,  146,  // D0
    137, 58,  79,  30,  75,  59,  88,  105, 220, 185, 82,  147, 121, 98,  112, 157,  // E0
    139, 65,  102, 99,  77,  74,  150, 127, 163, 104, 130, 134, 149, 154, 178, 250,  // F0
};

// A pair of bytes that both rank at least this high (the 32 most common: NUL, blank, 0xFF,
// newline, the commonest letters) still passes often in text and code: a third byte is added.
constexpr std::uint8_t common_rank = 224;

// The prefilter's candidates are watched in windows of candidate_window. When their mean gap in
// a window is below busy_spacing positions, the probe is chosen again from the data; when that
// gives the same probe and their mean gap is below dense_spacing (where the prefilter costs more
// than the fallback: the candidates of patterns up to 16 bytes are verified in two words, longer
// ones may take more), the fallback searches the next fallback_stretch positions before the
// prefilter is tried again; each time again in a call twice as many, up to longest_stretch.
constexpr unsigned candidate_window = 64;
constexpr std::size_t busy_spacing = 64;
constexpr std::size_t dense_spacing(std::size_t pattern_size) {
  return pattern_size <= 16 ? 2 : 4;
}
constexpr std::size_t fallback_stretch = std::size_t{64} << 10;
constexpr std::size_t longest_stretch = std::size_t{1} << 20;
// How many bytes are counted to choose the probe again when the first one passes too often.
constexpr std::size_t sample_size = 4096;

constexpr bool is_upper(std::uint8_t c) {
  return c >= 'A' && c <= 'Z';
}
constexpr bool is_letter(std::uint8_t c) {
  return is_upper(c) || (c >= 'a' && c <= 'z');
}
constexpr std::uint8_t lower(std::uint8_t c) {
  return is_upper(c) ? static_cast<std::uint8_t>(c + ('a' - 'A')) : c;
}

// The same as a table, for the loops that fold every byte they read.
constexpr std::array<std::uint8_t, 256> lower_table = [] {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    t[c] = lower(static_cast<std::uint8_t>(c));
  }
  return t;
}();

// Eight bytes with their ASCII capitals lower-cased; the byte order does not matter.
constexpr std::uint64_t lower_word(std::uint64_t w) {
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  constexpr std::uint64_t high = 0x8080808080808080ull;
  const std::uint64_t low7 = w & ~high;  // no sum below carries out of its byte
  const std::uint64_t at_least_a = low7 + ones * (0x80 - 'A');
  const std::uint64_t above_z = low7 + ones * (0x80 - 'Z' - 1);
  const std::uint64_t capital = (at_least_a ^ above_z) & ~w & high;
  return w | (capital >> 2);  // 0x80 of each capital becomes its 0x20
}

std::atomic<int> forced_level{-1};

#if PEMZO_BYTE_SEARCH_X86
bool cpu_has_avx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}
#endif

}  // namespace

const char* simd_level_name(SimdLevel level) {
  switch (level) {
    case SimdLevel::portable:
      return "portable";
    case SimdLevel::sse2:
      return "sse2";
    case SimdLevel::avx2:
      return "avx2";
  }
  return "?";
}

bool simd_level_available(SimdLevel level) {
  switch (level) {
    case SimdLevel::portable:
      return true;
#if PEMZO_BYTE_SEARCH_X86
    case SimdLevel::sse2:
      return true;
    case SimdLevel::avx2:
      return cpu_has_avx2();
#endif
    default:
      return false;
  }
}

SimdLevel best_simd_level() {
  if (simd_level_available(SimdLevel::avx2)) return SimdLevel::avx2;
  if (simd_level_available(SimdLevel::sse2)) return SimdLevel::sse2;
  return SimdLevel::portable;
}

bool force_simd_level(std::optional<SimdLevel> level) {
  if (!level) {
    forced_level.store(-1);
    return true;
  }
  if (!simd_level_available(*level)) return false;
  forced_level.store(static_cast<int>(*level));
  return true;
}

SimdLevel default_simd_level() {
  const int forced = forced_level.load();
  return forced < 0 ? best_simd_level() : static_cast<SimdLevel>(forced);
}

namespace {

using Probe = BytePattern::Probe;
using TwoWay = BytePattern::TwoWay;

// The start of the maximal suffix of x under the byte order (or the reverse order) and that
// suffix's period.
std::pair<std::size_t, std::size_t> maximal_suffix(const std::vector<std::uint8_t>& x,
                                                   bool reverse_order) {
  const std::size_t n = x.size();
  std::size_t start = std::numeric_limits<std::size_t>::max();  // one before the suffix
  std::size_t j = 0, k = 1, period = 1;
  while (j + k < n) {
    const std::uint8_t a = x[j + k], b = x[start + k];  // start + k wraps to k - 1 at first
    if (reverse_order ? a > b : a < b) {
      j += k;
      k = 1;
      period = j - start;
    } else if (a == b) {
      if (k != period) {
        ++k;
      } else {
        j += period;
        k = 1;
      }
    } else {
      start = j;
      j = start + 1;
      k = period = 1;
    }
  }
  return {start + 1, period};
}

// The skip table's slot of a pair of bytes.
constexpr std::size_t pair_slot(std::uint8_t a, std::uint8_t b) {
  return ((static_cast<std::size_t>(a) << 4) ^ b) & 4095;
}

TwoWay make_two_way(std::vector<std::uint8_t> needle, bool any_case) {
  TwoWay t;
  t.needle = std::move(needle);
  const std::size_t n = t.needle.size();
  if (n == 0) return t;
  const auto [s1, p1] = maximal_suffix(t.needle, false);
  const auto [s2, p2] = maximal_suffix(t.needle, true);
  t.critical = std::max(s1, s2);
  t.period = s1 >= s2 ? p1 : p2;
  // The pattern is periodic when its left part repeats one period on.
  t.periodic = std::memcmp(t.needle.data(), t.needle.data() + t.period, t.critical) == 0;
  if (!t.periodic) t.period = std::max(t.critical, n - t.critical) + 1;
  // Skips, by the window's last two bytes: how far the window moves so that the last pair of
  // the pattern equal to them comes under them (at most n - 1, when no pair is; 0 when they may
  // be the pattern's own last two). Pairs that share a slot keep the smallest skip; a skip is
  // at most 255. The table is read with the bytes as they are: for any-case, a pair of letters
  // is entered in each of its cases.
  const auto set = [&](std::uint8_t a, std::uint8_t b, std::size_t skip) {
    const auto value = static_cast<std::uint8_t>(std::min<std::size_t>(skip, 255));
    const bool fold_a = any_case && is_letter(a), fold_b = any_case && is_letter(b);
    for (int ca = 0; ca < (fold_a ? 2 : 1); ++ca) {
      for (int cb = 0; cb < (fold_b ? 2 : 1); ++cb) {
        t.skip[pair_slot(a ^ (ca << 5), b ^ (cb << 5))] = value;
      }
    }
  };
  t.skip.fill(static_cast<std::uint8_t>(std::min<std::size_t>(n - 1, 255)));
  for (std::size_t k = 1; k + 1 < n; ++k) set(t.needle[k - 1], t.needle[k], n - 1 - k);
  if (n >= 2) set(t.needle[n - 2], t.needle[n - 1], 0);
  return t;
}

// The Two-Way search with a skip by the window's last two bytes over y, where y(k) is hay[k]
// or, Reverse, hay[h - 1 - k], lower-cased when Fold: the first j at which the needle lies in
// y. Linear in h.
template <bool Fold, bool Reverse>
std::optional<std::size_t> two_way(const std::uint8_t* hay, std::size_t h, const TwoWay& t) {
  const std::uint8_t* const x = t.needle.data();
  const std::size_t n = t.needle.size();
  if (n == 0 || h < n) return std::nullopt;
  const auto y = [hay, h](std::size_t k) {
    const std::uint8_t c = Reverse ? hay[h - 1 - k] : hay[k];
    return Fold ? lower(c) : c;
  };
  if (n == 1) {
    for (std::size_t j = 0; j < h; ++j) {
      if (y(j) == x[0]) return j;
    }
    return std::nullopt;
  }
  // The skip at j. A run of windows whose last pair is nowhere in the pattern moves by the same
  // whole skip each time: that loop does not wait for one load before starting the next.
  const std::size_t whole = std::min<std::size_t>(n - 1, 255);
  const auto skip = [&](std::size_t j) -> std::size_t {
    const auto raw = [&](std::size_t k) { return Reverse ? hay[h - 1 - k] : hay[k]; };
    const auto at = [&](std::size_t w) {
      return t.skip[pair_slot(raw(w + n - 2), raw(w + n - 1))];
    };
    const std::size_t s = at(j);
    if (s != whole) return s;
    std::size_t w = j + whole;
    while (h - w >= n && at(w) == whole) w += whole;
    return w - j;
  };
  const std::size_t critical = t.critical, period = t.period;
  std::size_t j = 0;
  if (t.periodic) {
    // memory: the window's first `memory` bytes are known to match.
    std::size_t memory = 0;
    while (h - j >= n) {
      if (const std::size_t s = skip(j)) {
        j += s;
        memory = 0;
        continue;
      }
      std::size_t i = std::max(critical, memory);
      while (i < n && x[i] == y(j + i)) ++i;
      if (i >= n) {
        i = critical;
        while (i > memory && x[i - 1] == y(j + i - 1)) --i;
        if (i <= memory) return j;
        j += period;
        memory = n - period;
      } else {
        j += i - critical + 1;
        memory = 0;
      }
    }
  } else {
    while (h - j >= n) {
      if (const std::size_t s = skip(j)) {
        j += s;
        continue;
      }
      std::size_t i = critical;
      while (i < n && x[i] == y(j + i)) ++i;
      if (i >= n) {
        i = critical;
        while (i > 0 && x[i - 1] == y(j + i - 1)) --i;
        if (i == 0) return j;
        j += period;
      } else {
        j += i - critical + 1;
      }
    }
  }
  return std::nullopt;
}

// The bits [lo, hi) of a 64-bit mask, 0 <= lo < hi <= 64.
constexpr std::uint64_t bit_range(std::size_t lo, std::size_t hi) {
  const std::uint64_t below_hi = hi >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << hi) - 1;
  return below_hi & (~std::uint64_t{0} << lo);
}

// The prefilters. Each one gives, for a group of 64 positions from `base`, the mask of the
// positions whose probe bytes match (bit b for position base + b), and skips over groups
// without one. The loads of a group reach base + 63 + the largest probe offset: callers keep
// base + 64 <= the number of positions.

// The helpers of the loops are always inlined: a call per vector would cost more than the
// work.
#define PEMZO_INLINE __attribute__((always_inline))

// Portable: eight bytes a word.
PEMZO_INLINE inline std::uint64_t load_word(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t r = 0;
    for (int i = 0; i < 8; ++i) r = (r << 8) | ((v >> (8 * i)) & 0xFF);
    v = r;
  }
  return v;  // the byte at p in the low 8 bits
}

template <int Count, bool Fold>
struct PortableProbe {
  static constexpr std::size_t alignment = 8;
  static constexpr std::uint64_t ones = 0x0101010101010101ull;
  static constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;

  // 0x80 in each byte of the word at `pos` whose probe bytes all match.
  PEMZO_INLINE static std::uint64_t differs(const std::uint8_t* at, std::uint8_t value,
                                            std::uint8_t fold) {
    std::uint64_t w = load_word(at);
    if constexpr (Fold) w |= ones * fold;
    return w ^ (ones * value);
  }
  PEMZO_INLINE static std::uint64_t word_hits(const std::uint8_t* hay, std::size_t pos,
                                              const Probe& p) {
    std::uint64_t diff = differs(hay + pos + p.offset[0], p.value[0], p.fold[0]);
    if constexpr (Count >= 2) diff |= differs(hay + pos + p.offset[1], p.value[1], p.fold[1]);
    if constexpr (Count >= 3) diff |= differs(hay + pos + p.offset[2], p.value[2], p.fold[2]);
    return ~(((diff & low7) + low7) | diff | low7);
  }
  // The high bits of a word of hits as 8 bits, byte 0 in bit 0.
  PEMZO_INLINE static std::uint64_t packed(std::uint64_t hits) {
    return ((hits >> 7) * 0x0102040810204080ull) >> 56;
  }
  static std::uint64_t group(const std::uint8_t* hay, std::size_t base, const Probe& p) {
    std::uint64_t mask = 0;
    for (int w = 0; w < 8; ++w) mask |= packed(word_hits(hay, base + 8 * w, p)) << (8 * w);
    return mask;
  }
  static std::size_t skip_forward(const std::uint8_t* hay, std::size_t i, std::size_t to,
                                  const Probe& p, std::uint64_t& mask) {
    for (; to - i >= 64; i += 64) {
      std::uint64_t any = 0;
      for (int w = 0; w < 8; ++w) any |= word_hits(hay, i + 8 * w, p);
      if (any != 0) {
        mask = group(hay, i, p);
        return i;
      }
    }
    mask = 0;
    return i;
  }
  static std::size_t skip_backward(const std::uint8_t* hay, std::size_t top, std::size_t from,
                                   const Probe& p, std::uint64_t& mask) {
    for (; top - from >= 64; top -= 64) {
      std::uint64_t any = 0;
      for (int w = 0; w < 8; ++w) any |= word_hits(hay, top - 64 + 8 * w, p);
      if (any != 0) {
        mask = group(hay, top - 64, p);
        return top - 64;
      }
    }
    mask = 0;
    return top;
  }
};

#if PEMZO_BYTE_SEARCH_X86

// SSE2, part of every x86-64 CPU: 16 positions a vector, four vectors a group.
template <int Count, bool Fold>
struct Sse2Probe {
  static constexpr std::size_t alignment = 16;
  // The probe's broadcast bytes and where each one's loads start. Written out byte by byte
  // (no loop over the probe), so that every compiler keeps them in registers.
  struct Lanes {
    __m128i v0, v1, v2, f0, f1, f2;
    const std::uint8_t *p0, *p1, *p2;
  };
  PEMZO_INLINE static Lanes lanes(const std::uint8_t* hay, const Probe& p) {
    const auto set = [](std::uint8_t b) { return _mm_set1_epi8(static_cast<char>(b)); };
    return {set(p.value[0]), set(p.value[1]),   set(p.value[2]),   set(p.fold[0]),   set(p.fold[1]),
            set(p.fold[2]),  hay + p.offset[0], hay + p.offset[1], hay + p.offset[2]};
  }
  PEMZO_INLINE static __m128i eq(const std::uint8_t* at, __m128i value, __m128i fold) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    if constexpr (Fold) v = _mm_or_si128(v, fold);
    return _mm_cmpeq_epi8(v, value);
  }
  // 0xFF in each lane of the 16 positions from pos whose probe bytes all match.
  PEMZO_INLINE static __m128i hits(const Lanes& l, std::size_t pos) {
    __m128i all = eq(l.p0 + pos, l.v0, l.f0);
    if constexpr (Count >= 2) all = _mm_and_si128(all, eq(l.p1 + pos, l.v1, l.f1));
    if constexpr (Count >= 3) all = _mm_and_si128(all, eq(l.p2 + pos, l.v2, l.f2));
    return all;
  }
  PEMZO_INLINE static std::uint64_t bits(__m128i v) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(v));
  }
  PEMZO_INLINE static std::uint64_t group_of(const Lanes& l, std::size_t base) {
    return bits(hits(l, base)) | bits(hits(l, base + 16)) << 16 | bits(hits(l, base + 32)) << 32 |
           bits(hits(l, base + 48)) << 48;
  }
  static std::uint64_t group(const std::uint8_t* hay, std::size_t base, const Probe& p) {
    return group_of(lanes(hay, p), base);
  }
  PEMZO_INLINE static bool any_in(const Lanes& l, std::size_t base) {
    const __m128i a = _mm_or_si128(hits(l, base), hits(l, base + 16));
    const __m128i b = _mm_or_si128(hits(l, base + 32), hits(l, base + 48));
    return _mm_movemask_epi8(_mm_or_si128(a, b)) != 0;
  }
  static std::size_t skip_forward(const std::uint8_t* hay, std::size_t i, std::size_t to,
                                  const Probe& p, std::uint64_t& mask) {
    const Lanes l = lanes(hay, p);
    for (; to - i >= 64; i += 64) {
      if (any_in(l, i)) {
        mask = group_of(l, i);
        return i;
      }
    }
    mask = 0;
    return i;
  }
  static std::size_t skip_backward(const std::uint8_t* hay, std::size_t top, std::size_t from,
                                   const Probe& p, std::uint64_t& mask) {
    const Lanes l = lanes(hay, p);
    for (; top - from >= 64; top -= 64) {
      if (any_in(l, top - 64)) {
        mask = group_of(l, top - 64);
        return top - 64;
      }
    }
    mask = 0;
    return top;
  }
};

// AVX2, when the CPU has it: 32 positions a vector, two vectors a group. Compiled for AVX2 by
// the target attribute alone, so that the rest of the program stays SSE2.
#define PEMZO_AVX2 __attribute__((target("avx2")))
#define PEMZO_AVX2_INLINE __attribute__((target("avx2"), always_inline))

template <int Count, bool Fold>
struct Avx2Probe {
  static constexpr std::size_t alignment = 32;
  struct Lanes {
    __m256i v0, v1, v2, f0, f1, f2;
    const std::uint8_t *p0, *p1, *p2;
  };
  PEMZO_AVX2_INLINE static Lanes lanes(const std::uint8_t* hay, const Probe& p) {
    return {_mm256_set1_epi8(static_cast<char>(p.value[0])),
            _mm256_set1_epi8(static_cast<char>(p.value[1])),
            _mm256_set1_epi8(static_cast<char>(p.value[2])),
            _mm256_set1_epi8(static_cast<char>(p.fold[0])),
            _mm256_set1_epi8(static_cast<char>(p.fold[1])),
            _mm256_set1_epi8(static_cast<char>(p.fold[2])),
            hay + p.offset[0],
            hay + p.offset[1],
            hay + p.offset[2]};
  }
  PEMZO_AVX2_INLINE static __m256i eq(const std::uint8_t* at, __m256i value, __m256i fold) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    if constexpr (Fold) v = _mm256_or_si256(v, fold);
    return _mm256_cmpeq_epi8(v, value);
  }
  PEMZO_AVX2_INLINE static __m256i hits(const Lanes& l, std::size_t pos) {
    __m256i all = eq(l.p0 + pos, l.v0, l.f0);
    if constexpr (Count >= 2) all = _mm256_and_si256(all, eq(l.p1 + pos, l.v1, l.f1));
    if constexpr (Count >= 3) all = _mm256_and_si256(all, eq(l.p2 + pos, l.v2, l.f2));
    return all;
  }
  PEMZO_AVX2_INLINE static std::uint64_t bits(__m256i v) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
  }
  PEMZO_AVX2_INLINE static std::uint64_t group_of(const Lanes& l, std::size_t base) {
    return bits(hits(l, base)) | bits(hits(l, base + 32)) << 32;
  }
  PEMZO_AVX2 static std::uint64_t group(const std::uint8_t* hay, std::size_t base, const Probe& p) {
    return group_of(lanes(hay, p), base);
  }
  // Four vectors (two groups) a step while there is room, then one group.
  PEMZO_AVX2 static std::size_t skip_forward(const std::uint8_t* hay, std::size_t i, std::size_t to,
                                             const Probe& p, std::uint64_t& mask) {
    const Lanes l = lanes(hay, p);
    const __m256i ones = _mm256_set1_epi8(-1);
    for (; to - i >= 128; i += 128) {
      const __m256i a = hits(l, i), b = hits(l, i + 32), c = hits(l, i + 64), d = hits(l, i + 96);
      if (!_mm256_testz_si256(_mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d)),
                              ones)) {
        mask = bits(a) | bits(b) << 32;
        if (mask != 0) return i;
        mask = bits(c) | bits(d) << 32;
        return i + 64;
      }
    }
    for (; to - i >= 64; i += 64) {
      const __m256i a = hits(l, i), b = hits(l, i + 32);
      if (!_mm256_testz_si256(_mm256_or_si256(a, b), ones)) {
        mask = bits(a) | bits(b) << 32;
        return i;
      }
    }
    mask = 0;
    return i;
  }
  PEMZO_AVX2 static std::size_t skip_backward(const std::uint8_t* hay, std::size_t top,
                                              std::size_t from, const Probe& p,
                                              std::uint64_t& mask) {
    const Lanes l = lanes(hay, p);
    const __m256i ones = _mm256_set1_epi8(-1);
    for (; top - from >= 128; top -= 128) {
      const __m256i a = hits(l, top - 128), b = hits(l, top - 96), c = hits(l, top - 64),
                    d = hits(l, top - 32);
      if (!_mm256_testz_si256(_mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d)),
                              ones)) {
        mask = bits(c) | bits(d) << 32;
        if (mask != 0) return top - 64;
        mask = bits(a) | bits(b) << 32;
        return top - 128;
      }
    }
    for (; top - from >= 64; top -= 64) {
      const __m256i a = hits(l, top - 64), b = hits(l, top - 32);
      if (!_mm256_testz_si256(_mm256_or_si256(a, b), ones)) {
        mask = bits(a) | bits(b) << 32;
        return top - 64;
      }
    }
    mask = 0;
    return top;
  }
};

#undef PEMZO_AVX2
#undef PEMZO_AVX2_INLINE
#endif  // PEMZO_BYTE_SEARCH_X86
#undef PEMZO_INLINE

}  // namespace

// The search itself, with access to the prepared pattern.
struct ByteSearchAccess {
  enum class Stop { found, none, dense };
  struct Outcome {
    Stop stop;
    std::size_t at;  // found: the match; dense: the candidate not yet verified
  };

  // Watches the prefilter's candidates: true when the mean gap between the last
  // candidate_window of them is below `spacing` positions.
  struct Guard {
    std::size_t mark;     // the position where the window began
    std::size_t spacing;  // busy_spacing or dense_spacing
    unsigned count = 0;
    bool dense(std::size_t pos) {
      if (++count < candidate_window) return false;
      const std::size_t spread = pos > mark ? pos - mark : mark - pos;
      count = 0;
      mark = pos;
      return spread < (candidate_window - 1) * spacing;  // a mean gap below spacing
    }
  };

  // The candidate at `at` is a match: compared eight (or four) bytes at a time, the first and
  // last words overlapping for lengths that are not a multiple, any-case words lower-cased.
  template <bool Fold>
  static bool matches_as(const std::uint8_t* at, const std::uint8_t* x, std::size_t n) {
    const auto same8 = [&](std::size_t k) {
      std::uint64_t a, b;
      std::memcpy(&a, at + k, 8);
      std::memcpy(&b, x + k, 8);
      if constexpr (Fold) a = lower_word(a);
      return a == b;
    };
    const auto same4 = [&](std::size_t k) {
      std::uint32_t a, b;
      std::memcpy(&a, at + k, 4);
      std::memcpy(&b, x + k, 4);
      if constexpr (Fold) a = static_cast<std::uint32_t>(lower_word(a));
      return a == b;
    };
    if (n >= 8) {
      if (!same8(0) || !same8(n - 8)) return false;
      for (std::size_t k = 8; k + 8 < n; k += 8) {
        if (!same8(k)) return false;
      }
      return true;
    }
    if (n >= 4) return same4(0) && same4(n - 4);
    for (std::size_t k = 0; k < n; ++k) {
      if ((Fold ? lower_table[at[k]] : at[k]) != x[k]) return false;
    }
    return true;
  }
  // The same under a mask m: the bytes where m is 0 are not compared (x is masked already).
  template <bool Fold>
  static bool matches_masked(const std::uint8_t* at, const std::uint8_t* x, const std::uint8_t* m,
                             std::size_t n) {
    const auto same8 = [&](std::size_t k) {
      std::uint64_t a, b, w;
      std::memcpy(&a, at + k, 8);
      std::memcpy(&b, x + k, 8);
      std::memcpy(&w, m + k, 8);
      if constexpr (Fold) a = lower_word(a);
      return ((a ^ b) & w) == 0;
    };
    if (n >= 8) {
      if (!same8(0) || !same8(n - 8)) return false;
      for (std::size_t k = 8; k + 8 < n; k += 8) {
        if (!same8(k)) return false;
      }
      return true;
    }
    for (std::size_t k = 0; k < n; ++k) {
      if (((Fold ? lower_table[at[k]] : at[k]) & m[k]) != x[k]) return false;
    }
    return true;
  }
  static bool matches(const BytePattern& p, const std::uint8_t* at) {
    const std::uint8_t* x = p.folded_.data();
    const std::size_t n = p.folded_.size();
    if (!p.mask_.empty()) {
      return p.any_case_ ? matches_masked<true>(at, x, p.mask_.data(), n)
                         : matches_masked<false>(at, x, p.mask_.data(), n);
    }
    return p.any_case_ ? matches_as<true>(at, x, n) : matches_as<false>(at, x, n);
  }
  // The spacing of candidates at which a scan stops as dense. A masked pattern whose longest
  // run of fixed bytes is a single byte has no fallback to stop for: once its probe has been
  // chosen from the data it goes on however dense.
  static std::size_t stop_spacing(const BytePattern& p, bool sampled) {
    if (!sampled) return busy_spacing;
    if (p.mask_.empty()) return dense_spacing(p.size());
    return p.forward_.needle.size() >= 2 ? dense_spacing(p.size()) : 0;
  }

  // The fallback of a masked pattern over the match positions [from, end): Two-Way finds its
  // longest run of fixed bytes (at run_offset_), and each place it stands is compared whole.
  static std::optional<std::size_t> masked_stretch_forward(const BytePattern& p,
                                                           const std::uint8_t* hay,
                                                           std::size_t from, std::size_t end) {
    const std::size_t r = p.run_offset_, len = p.forward_.needle.size();
    while (from < end) {
      const std::size_t h = end - from + len - 1;
      const auto j = p.any_case_ ? two_way<true, false>(hay + from + r, h, p.forward_)
                                 : two_way<false, false>(hay + from + r, h, p.forward_);
      if (!j) return std::nullopt;
      const std::size_t pos = from + *j;
      if (matches(p, hay + pos)) return pos;
      from = pos + 1;
    }
    return std::nullopt;
  }
  // The same downward: the last match among the positions [from, top).
  static std::optional<std::size_t> masked_stretch_backward(const BytePattern& p,
                                                            const std::uint8_t* hay,
                                                            std::size_t from, std::size_t top) {
    const std::size_t r = p.run_offset_, len = p.backward_.needle.size();
    while (top > from) {
      const std::size_t h = top - from + len - 1;
      const auto j = p.any_case_ ? two_way<true, true>(hay + from + r, h, p.backward_)
                                 : two_way<false, true>(hay + from + r, h, p.backward_);
      if (!j) return std::nullopt;
      const std::size_t pos = from + (h - *j - len);
      if (matches(p, hay + pos)) return pos;
      top = pos;
    }
    return std::nullopt;
  }

  static bool probe_passes(const Probe& probe, const std::uint8_t* at) {
    for (int k = 0; k < probe.count; ++k) {
      if ((at[probe.offset[k]] | probe.fold[k]) != probe.value[k]) return false;
    }
    return true;
  }

  // The first match among positions [i, to) of hay (npos positions in all), or where the
  // candidates became dense.
  template <class Kernel>
  static Outcome scan_forward(const BytePattern& p, const Probe& probe, const std::uint8_t* hay,
                              std::size_t npos, std::size_t i, std::size_t to, Guard& guard) {
    const auto candidates = [&](std::size_t base, std::uint64_t mask, Outcome& out) {
      while (mask != 0) {
        const std::size_t pos = base + static_cast<std::size_t>(std::countr_zero(mask));
        mask &= mask - 1;
        if (guard.dense(pos)) {
          out = {Stop::dense, pos};
          return true;
        }
        if (matches(p, hay + pos)) {
          out = {Stop::found, pos};
          return true;
        }
      }
      return false;
    };
    Outcome out{Stop::none, to};
    std::uint64_t mask = 0;
    // The loads of the first probe byte aligned: a load across two cache lines costs two.
    if (to - i >= 128) {
      const std::size_t lead = (0 - reinterpret_cast<std::uintptr_t>(hay + i + probe.offset[0])) &
                               (Kernel::alignment - 1);
      if (lead != 0) {
        mask = Kernel::group(hay, i, probe) & bit_range(0, lead);
        if (candidates(i, mask, out)) return out;
        i += lead;
      }
    }
    for (;;) {
      const std::size_t base = Kernel::skip_forward(hay, i, to, probe, mask);
      if (mask == 0) {
        i = base;
        break;
      }
      if (candidates(base, mask, out)) return out;
      i = base + 64;
    }
    if (i >= to) return out;
    if (npos >= 64) {
      // The last group ends at `to`, or starts at 0 when `to` is below 64.
      const std::size_t base = to >= 64 ? to - 64 : 0;
      mask = Kernel::group(hay, base, probe) & bit_range(i - base, to - base);
      if (candidates(base, mask, out)) return out;
      return {Stop::none, to};
    }
    for (; i < to; ++i) {
      if (!probe_passes(probe, hay + i)) continue;
      if (candidates(i, 1, out)) return out;
    }
    return {Stop::none, to};
  }

  // The last match among positions [from, top) of hay, or where the candidates became dense.
  template <class Kernel>
  static Outcome scan_backward(const BytePattern& p, const Probe& probe, const std::uint8_t* hay,
                               std::size_t npos, std::size_t from, std::size_t top, Guard& guard) {
    const auto candidates = [&](std::size_t base, std::uint64_t mask, Outcome& out) {
      while (mask != 0) {
        const int bit = 63 - std::countl_zero(mask);
        const std::size_t pos = base + static_cast<std::size_t>(bit);
        mask &= ~(std::uint64_t{1} << bit);
        if (guard.dense(pos)) {
          out = {Stop::dense, pos};
          return true;
        }
        if (matches(p, hay + pos)) {
          out = {Stop::found, pos};
          return true;
        }
      }
      return false;
    };
    Outcome out{Stop::none, from};
    std::uint64_t mask = 0;
    if (top - from >= 128) {
      const std::size_t lead =
          reinterpret_cast<std::uintptr_t>(hay + top + probe.offset[0]) & (Kernel::alignment - 1);
      if (lead != 0) {
        mask = Kernel::group(hay, top - 64, probe) & bit_range(64 - lead, 64);
        if (candidates(top - 64, mask, out)) return out;
        top -= lead;
      }
    }
    for (;;) {
      const std::size_t base = Kernel::skip_backward(hay, top, from, probe, mask);
      if (mask == 0) {
        top = base;
        break;
      }
      if (candidates(base, mask, out)) return out;
      top = base;
    }
    if (top <= from) return out;
    if (npos >= 64) {
      // The first group starts at `from`, or ends at npos when that is nearer than 64.
      const std::size_t base = std::min(from, npos - 64);
      mask = Kernel::group(hay, base, probe) & bit_range(from - base, top - base);
      if (candidates(base, mask, out)) return out;
      return {Stop::none, from};
    }
    while (top > from) {
      --top;
      if (!probe_passes(probe, hay + top)) continue;
      if (candidates(top, 1, out)) return out;
    }
    return {Stop::none, from};
  }

  template <template <int, bool> class Kernel, bool Backward>
  static Outcome scan_with(const BytePattern& p, const Probe& probe, const std::uint8_t* hay,
                           std::size_t npos, std::size_t from, std::size_t to, Guard& guard) {
    const bool fold = probe.fold[0] | probe.fold[1] | probe.fold[2];
    const auto run = [&]<int Count, bool Fold>() {
      if constexpr (Backward) {
        return scan_backward<Kernel<Count, Fold>>(p, probe, hay, npos, from, to, guard);
      } else {
        return scan_forward<Kernel<Count, Fold>>(p, probe, hay, npos, from, to, guard);
      }
    };
    switch (probe.count * 2 + (fold ? 1 : 0)) {
      case 2:
        return run.template operator()<1, false>();
      case 3:
        return run.template operator()<1, true>();
      case 4:
        return run.template operator()<2, false>();
      case 5:
        return run.template operator()<2, true>();
      case 6:
        return run.template operator()<3, false>();
      default:
        return run.template operator()<3, true>();
    }
  }

  template <bool Backward>
  static Outcome scan(const BytePattern& p, const Probe& probe, const std::uint8_t* hay,
                      std::size_t npos, std::size_t from, std::size_t to, Guard& guard) {
    switch (p.level_) {
#if PEMZO_BYTE_SEARCH_X86
      case SimdLevel::avx2:
        return scan_with<Avx2Probe, Backward>(p, probe, hay, npos, from, to, guard);
      case SimdLevel::sse2:
        return scan_with<Sse2Probe, Backward>(p, probe, hay, npos, from, to, guard);
#endif
      default:
        return scan_with<PortableProbe, Backward>(p, probe, hay, npos, from, to, guard);
    }
  }

  template <bool Reverse>
  static std::optional<std::size_t> two_way_in(const BytePattern& p, const std::uint8_t* hay,
                                               std::size_t h) {
    const TwoWay& t = Reverse ? p.backward_ : p.forward_;
    return p.any_case_ ? two_way<true, Reverse>(hay, h, t) : two_way<false, Reverse>(hay, h, t);
  }

  // The searches. When the candidates become busy, the probe is chosen again from the next
  // sample_size bytes in the search's direction; the prefilter goes on with it until the
  // candidates become dense, and then the fallback takes the next stretch.
  static std::optional<std::size_t> forward(std::span<const std::uint8_t> hay,
                                            const BytePattern& p) {
    const std::size_t n = p.size();
    if (n == 0 || hay.size() < n) return std::nullopt;
    const std::size_t npos = hay.size() - n + 1;
    if (p.probe_.count == 0) return 0;  // wildcards alone
    Probe probe = p.probe_;
    bool sampled = false;  // the probe was chosen from the data since the last stretch
    std::size_t stretch = fallback_stretch;
    std::size_t i = 0;
    while (i < npos) {
      Guard guard{i, stop_spacing(p, sampled)};
      const Outcome o = scan<false>(p, probe, hay.data(), npos, i, npos, guard);
      if (o.stop == Stop::found) return o.at;
      if (o.stop == Stop::none) return std::nullopt;
      if (!sampled) {
        sampled = true;
        probe = sampled_probe(p, hay.subspan(o.at, std::min(hay.size() - o.at, sample_size)));
        i = o.at;
        continue;
      }
      sampled = false;
      // The positions [o.at, end) by the fallback.
      const std::size_t end = std::min(npos, o.at + stretch);
      stretch = std::min(2 * stretch, longest_stretch);
      if (!p.mask_.empty()) {
        if (const auto j = masked_stretch_forward(p, hay.data(), o.at, end)) return j;
      } else if (const auto j = two_way_in<false>(p, hay.data() + o.at, end - o.at + n - 1)) {
        return o.at + *j;
      }
      i = end;
    }
    return std::nullopt;
  }

  static std::optional<std::size_t> backward(std::span<const std::uint8_t> hay,
                                             const BytePattern& p) {
    const std::size_t n = p.size();
    if (n == 0 || hay.size() < n) return std::nullopt;
    const std::size_t npos = hay.size() - n + 1;
    if (p.probe_.count == 0) return npos - 1;  // wildcards alone
    Probe probe = p.probe_;
    bool sampled = false;
    std::size_t stretch = fallback_stretch;
    std::size_t top = npos;
    while (top > 0) {
      Guard guard{top, stop_spacing(p, sampled)};
      const Outcome o = scan<true>(p, probe, hay.data(), npos, 0, top, guard);
      if (o.stop == Stop::found) return o.at;
      if (o.stop == Stop::none) return std::nullopt;
      if (!sampled) {
        sampled = true;
        const std::size_t end = o.at + n;  // the bytes of the positions up to o.at
        const std::size_t from = end > sample_size ? end - sample_size : 0;
        probe = sampled_probe(p, hay.subspan(from, end - from));
        top = o.at + 1;
        continue;
      }
      sampled = false;
      // The positions [start, o.at] by the fallback.
      const std::size_t start = o.at + 1 > stretch ? o.at + 1 - stretch : 0;
      stretch = std::min(2 * stretch, longest_stretch);
      if (!p.mask_.empty()) {
        if (const auto j = masked_stretch_backward(p, hay.data(), start, o.at + 1)) return j;
        top = start;
        continue;
      }
      const std::size_t h = o.at + 1 - start + n - 1;
      if (const auto j = two_way_in<true>(p, hay.data() + start, h)) return start + (h - *j - n);
      top = start;
    }
    return std::nullopt;
  }

  // A masked pattern compared at every position in turn, upward or downward.
  static std::optional<std::size_t> every_position(std::span<const std::uint8_t> hay,
                                                   const BytePattern& p, bool backward) {
    const std::size_t n = p.size();
    if (n == 0 || hay.size() < n) return std::nullopt;
    const std::size_t npos = hay.size() - n + 1;
    for (std::size_t k = 0; k < npos; ++k) {
      const std::size_t pos = backward ? npos - 1 - k : k;
      if (matches(p, hay.data() + pos)) return pos;
    }
    return std::nullopt;
  }

  static std::optional<std::size_t> forward_two_way(std::span<const std::uint8_t> hay,
                                                    const BytePattern& p) {
    if (!p.mask_.empty()) return every_position(hay, p, false);
    return two_way_in<false>(p, hay.data(), hay.size());
  }

  static std::optional<std::size_t> backward_two_way(std::span<const std::uint8_t> hay,
                                                     const BytePattern& p) {
    if (!p.mask_.empty()) return every_position(hay, p, true);
    const auto j = two_way_in<true>(p, hay.data(), hay.size());
    if (!j) return std::nullopt;
    return hay.size() - *j - p.size();
  }

  // The probe of the pattern's bytes with the smallest keys: the smallest, then the next
  // smallest (among equal keys, the one farthest from those chosen), then, when third(key of
  // the first, key of the second) says the two still pass often, a third. The third is not
  // taken next to one of the others unless there is no other: common neighbours go together
  // ("th", "he", "00 00") far more often than their counts alone say. Only bytes compared whole
  // (mask 0xFF) are chosen; a pattern with fewer such bytes gets a smaller probe.
  template <class Key, class Third>
  static Probe choose_probe(const BytePattern& p, const Key& key, const Third& third) {
    const std::size_t n = p.bytes_.size();
    const auto fixed = [&](std::size_t o) { return p.mask_.empty() || p.mask_[o] == 0xFF; };
    std::array<std::size_t, 3> chosen_at{};
    std::size_t count = 0;
    const auto chosen = [&] { return std::span<const std::size_t>(chosen_at.data(), count); };
    const auto choose = [&](bool apart) {
      std::size_t best = n;
      std::size_t best_distance = 0;
      for (std::size_t o = 0; o < n; ++o) {
        if (!fixed(o) || std::find(chosen().begin(), chosen().end(), o) != chosen().end()) continue;
        std::size_t distance = n;
        for (const std::size_t c : chosen()) distance = std::min(distance, c > o ? c - o : o - c);
        bool better;
        if (best == n) {
          better = true;
        } else if (apart && (distance > 1) != (best_distance > 1)) {
          better = distance > 1;
        } else {
          better = key(o) < key(best) || (key(o) == key(best) && distance > best_distance);
        }
        if (better) {
          best = o;
          best_distance = distance;
        }
      }
      if (best != n) chosen_at[count++] = best;
    };
    choose(false);
    if (count == 1) choose(false);
    if (count == 2 && third(key(chosen_at[0]), key(chosen_at[1]))) choose(true);

    Probe probe;
    probe.count = static_cast<std::uint8_t>(count);
    for (std::size_t k = 0; k < count; ++k) {
      const std::uint8_t c = p.bytes_[chosen_at[k]];
      const bool fold = p.any_case_ && is_letter(c);
      probe.offset[k] = chosen_at[k];
      probe.value[k] = fold ? lower(c) : c;
      probe.fold[k] = fold ? 0x20 : 0;
    }
    return probe;
  }

  // The probe chosen by how often each byte occurs in `sample` (the rank table breaks ties).
  static Probe sampled_probe(const BytePattern& p, std::span<const std::uint8_t> sample) {
    std::array<std::uint32_t, 256> count{};
    for (const std::uint8_t c : sample) ++count[p.any_case_ ? lower_table[c] : c];
    const auto key = [&](std::size_t offset) {
      return std::uint64_t{count[p.folded_[offset]]} << 8 | byte_rank[p.bytes_[offset]];
    };
    // A third byte unless the two pass at most once in 4096 positions by their counts.
    const std::uint64_t len = sample.size();
    return choose_probe(p, key, [len](std::uint64_t a, std::uint64_t b) {
      return (a >> 8) * (b >> 8) * 4096 > len * len;
    });
  }

  static void prepare(BytePattern& p) {
    const std::size_t n = p.bytes_.size();
    p.folded_ = p.bytes_;
    if (p.any_case_) {
      for (std::uint8_t& c : p.folded_) c = lower(c);
    }
    if (!p.mask_.empty()) {
      for (std::size_t k = 0; k < n; ++k) p.folded_[k] &= p.mask_[k];
    }
    if (n == 0) return;

    // How common a byte of the pattern is; an any-case letter is as common as both its cases.
    const auto rank = [&](std::size_t offset) -> std::uint64_t {
      const std::uint8_t c = p.bytes_[offset];
      if (!p.any_case_ || !is_letter(c)) return byte_rank[c];
      return std::max(byte_rank[lower(c)], byte_rank[lower(c) - ('a' - 'A')]);
    };
    p.probe_ = choose_probe(p, rank, [](std::uint64_t a, std::uint64_t b) {
      return a >= common_rank && b >= common_rank;
    });

    if (!p.mask_.empty()) {
      // The fallback searches the longest run of fixed bytes (the first of equal ones).
      std::size_t best = 0, best_length = 0;
      for (std::size_t k = 0; k < n;) {
        if (p.mask_[k] != 0xFF) {
          ++k;
          continue;
        }
        std::size_t e = k;
        while (e < n && p.mask_[e] == 0xFF) ++e;
        if (e - k > best_length) best = k, best_length = e - k;
        k = e;
      }
      p.run_offset_ = best;
      if (best_length < 2) return;  // no fallback: a single byte gains nothing from Two-Way
      const auto run = p.folded_.begin() + static_cast<std::ptrdiff_t>(best);
      p.forward_ = make_two_way(std::vector<std::uint8_t>(run, run + best_length), p.any_case_);
      p.backward_ =
          make_two_way(std::vector<std::uint8_t>(std::make_reverse_iterator(run + best_length),
                                                 std::make_reverse_iterator(run)),
                       p.any_case_);
      return;
    }
    p.forward_ = make_two_way(p.folded_, p.any_case_);
    p.backward_ =
        make_two_way(std::vector<std::uint8_t>(p.folded_.rbegin(), p.folded_.rend()), p.any_case_);
  }
};

BytePattern::BytePattern(std::span<const std::uint8_t> bytes, bool any_case,
                         std::optional<SimdLevel> level)
    : BytePattern(bytes, {}, any_case, level) {}

BytePattern::BytePattern(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> mask,
                         bool any_case, std::optional<SimdLevel> level)
    : bytes_(bytes.begin(), bytes.end()), any_case_(any_case) {
  // A mask of 0xFF everywhere is no mask: the pattern keeps the fallback.
  if (mask.size() == bytes.size() &&
      std::any_of(mask.begin(), mask.end(), [](std::uint8_t m) { return m != 0xFF; })) {
    mask_.assign(mask.begin(), mask.end());
  }
  const SimdLevel wanted = level.value_or(default_simd_level());
  level_ = std::min(wanted, best_simd_level());
  ByteSearchAccess::prepare(*this);
}

std::optional<std::size_t> find_forward(std::span<const std::uint8_t> hay,
                                        const BytePattern& pattern) {
  return ByteSearchAccess::forward(hay, pattern);
}

std::optional<std::size_t> find_backward(std::span<const std::uint8_t> hay,
                                         const BytePattern& pattern) {
  return ByteSearchAccess::backward(hay, pattern);
}

std::optional<std::size_t> find_forward_two_way(std::span<const std::uint8_t> hay,
                                                const BytePattern& pattern) {
  return ByteSearchAccess::forward_two_way(hay, pattern);
}

std::optional<std::size_t> find_backward_two_way(std::span<const std::uint8_t> hay,
                                                 const BytePattern& pattern) {
  return ByteSearchAccess::backward_two_way(hay, pattern);
}

EitherPattern::EitherPattern(BytePattern first, BytePattern second) : first_(std::move(first)) {
  const std::size_t n = first_.size();
  if (second.size() != n || n == 0) return;
  const auto a = first_.bytes(), b = second.bytes();
  // The shared bytes are searched once only when both compare plain bytes exactly.
  if (n >= 2 && !first_.masked() && !second.masked() && !first_.any_case() && !second.any_case() &&
      std::equal(a.begin(), a.end() - 1, b.begin() + 1)) {
    core_.emplace(a.first(n - 1), false, first_.level());
  }
  second_.emplace(std::move(second));
}

std::optional<EitherPattern::Hit> EitherPattern::find_forward(
    std::span<const std::uint8_t> hay) const {
  const std::size_t n = size();
  if (!second_) {
    const auto at = pemzo::find_forward(hay, first_);
    return at ? std::optional<Hit>(Hit{*at, 0}) : std::nullopt;
  }
  if (core_) {
    // A hit of the shared bytes at c is the second pattern at c - 1 (which comes first) when
    // the byte before is the second's first byte, the first pattern at c when the byte after
    // is the first's last byte.
    const std::uint8_t before = second_->bytes()[0], after = first_.bytes()[n - 1];
    std::size_t from = 0;
    while (from < hay.size()) {
      const auto hit = pemzo::find_forward(hay.subspan(from), *core_);
      if (!hit) return std::nullopt;
      const std::size_t c = from + *hit;
      if (c >= 1 && hay[c - 1] == before) return Hit{c - 1, 1};
      if (c + n <= hay.size() && hay[c + n - 1] == after) return Hit{c, 0};
      from = c + 1;
    }
    return std::nullopt;
  }
  const auto a = pemzo::find_forward(hay, first_);
  // The second only where it would begin before the first's match.
  const std::size_t room = a ? *a + n - 1 : hay.size();
  if (const auto b = pemzo::find_forward(hay.first(room), *second_)) return Hit{*b, 1};
  return a ? std::optional<Hit>(Hit{*a, 0}) : std::nullopt;
}

std::optional<EitherPattern::Hit> EitherPattern::find_backward(
    std::span<const std::uint8_t> hay) const {
  const std::size_t n = size();
  if (!second_) {
    const auto at = pemzo::find_backward(hay, first_);
    return at ? std::optional<Hit>(Hit{*at, 0}) : std::nullopt;
  }
  if (core_) {
    // From the top down: at a hit c the first pattern at c is the higher, then the second at
    // c - 1; below, the shared bytes may only begin under c.
    const std::uint8_t before = second_->bytes()[0], after = first_.bytes()[n - 1];
    std::size_t top = hay.size();
    while (top >= n - 1) {
      const auto hit = pemzo::find_backward(hay.first(top), *core_);
      if (!hit) return std::nullopt;
      const std::size_t c = *hit;
      if (c + n <= hay.size() && hay[c + n - 1] == after) return Hit{c, 0};
      if (c >= 1 && hay[c - 1] == before) return Hit{c - 1, 1};
      if (c == 0) return std::nullopt;
      top = c + n - 2;
    }
    return std::nullopt;
  }
  const auto a = pemzo::find_backward(hay, first_);
  // The second only where it would begin after the first's match.
  const std::size_t from = a ? *a + 1 : 0;
  if (from < hay.size()) {
    if (const auto b = pemzo::find_backward(hay.subspan(from), *second_)) {
      return Hit{from + *b, 1};
    }
  }
  return a ? std::optional<Hit>(Hit{*a, 0}) : std::nullopt;
}

}  // namespace pemzo
