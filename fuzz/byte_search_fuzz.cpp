// libFuzzer target: the byte search kernel against a plain reference search, at every SIMD
// level the CPU has and with the fallback alone, forward and backward, exact and any-case,
// with wildcard masks, and two patterns at once. Traps on the first difference.
//
// Input layout:
//   byte 0      flags: 1 the pattern is cut from the buffer (else taken from the input),
//               2 one byte of a cut pattern changed, 4 and 8 an alphabet the buffer's and the
//               pattern's bytes are mapped onto (none, "ab", 00 01 02, "aA@`{["), 16 and 32
//               both: the buffer repeated to 70 KB or more (dense candidates over more than
//               the fallback's stretch), 64 wildcards where bit k % 16 of bytes 2 and 3 is
//               set, 128 two patterns at once: the pattern with a byte put in front (the
//               shape of UTF-16 text in both byte orders), and the pattern reversed
//   byte 1      pattern length: 1 + byte % 80
//   bytes 2, 3  where the pattern is cut from, or which byte is changed
//   then        the pattern's bytes (when not cut), then the buffer

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "editing/byte_search.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint8_t fold(std::uint8_t c, bool any_case) {
  return any_case && c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c + 32) : c;
}

struct Matches {
  std::optional<std::size_t> first, last;
};

// The plain search: every position in turn, the pattern compared whole; the first and the last
// match. Any-case is the same search over copies with A-Z lower-cased. Left out of the coverage
// instrumentation, whose comparison hooks would make it the bulk of the run on long buffers.
__attribute__((no_sanitize("coverage"))) Matches reference(const Bytes& hay, const Bytes& pat,
                                                           const Bytes& mask = {}) {
  Matches m;
  if (pat.empty() || hay.size() < pat.size()) return m;
  for (std::size_t pos = 0; pos + pat.size() <= hay.size(); ++pos) {
    std::size_t k = 0;
    while (k < pat.size() && ((hay[pos + k] ^ pat[k]) & (mask.empty() ? 0xFF : mask[k])) == 0) ++k;
    if (k < pat.size()) continue;
    if (!m.first) m.first = pos;
    m.last = pos;
  }
  return m;
}

Bytes folded(Bytes b) {
  for (auto& c : b) c = fold(c, true);
  return b;
}

// Two patterns at once: the nearest start of either in each direction, and which.
void check_either(const Bytes& hay, const Bytes& a, const Bytes& b) {
  const Matches ma = reference(hay, a), mb = reference(hay, b);
  const pemzo::EitherPattern either{pemzo::BytePattern(a), pemzo::BytePattern(b)};
  const auto first = either.find_forward(hay), last = either.find_backward(hay);
  const auto nearest = [](std::optional<std::size_t> x, std::optional<std::size_t> y, bool low) {
    if (!x) return y;
    if (!y) return x;
    return low ? std::min(x, y) : std::max(x, y);
  };
  const auto want_first = nearest(ma.first, mb.first, true);
  const auto want_last = nearest(ma.last, mb.last, false);
  const auto at = [](const auto& hit) {
    return hit ? std::optional<std::size_t>(hit->offset) : std::nullopt;
  };
  if (at(first) != want_first || at(last) != want_last) {
    std::fprintf(stderr, "either search differs\n");
    __builtin_trap();
  }
  // The reported pattern is one that stands there.
  for (const auto& hit : {first, last}) {
    if (!hit) continue;
    const Bytes& p = hit->which == 0 ? a : b;
    if (!std::equal(p.begin(), p.end(), hay.begin() + static_cast<std::ptrdiff_t>(hit->offset))) {
      std::fprintf(stderr, "either search names the wrong pattern\n");
      __builtin_trap();
    }
  }
}

void check(std::optional<std::size_t> got, std::optional<std::size_t> want, const char* path,
           bool backward, bool any_case) {
  if (got == want) return;
  std::fprintf(stderr, "byte search differs: %s %s%s: got %lld, want %lld\n", path,
               backward ? "backward" : "forward", any_case ? " any-case" : "",
               got ? static_cast<long long>(*got) : -1LL,
               want ? static_cast<long long>(*want) : -1LL);
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const unsigned flags = data[0];
  const std::size_t n = 1 + data[1] % 80;
  const std::size_t where = data[2] | static_cast<std::size_t>(data[3]) << 8;
  std::size_t at = 4;

  const bool cut = flags & 1;
  Bytes pat;
  if (!cut) {
    if (size - at < n) return 0;
    pat.assign(data + at, data + at + n);
    at += n;
  }
  Bytes hay(data + at, data + size);

  static const Bytes alphabets[] = {
      {}, {'a', 'b'}, {0x00, 0x01, 0x02}, {'a', 'A', '@', '`', '{', '['}};
  const Bytes& alpha = alphabets[(flags >> 2) & 3];
  if (!alpha.empty()) {
    for (auto& c : hay) c = alpha[c % alpha.size()];
    for (auto& c : pat) c = alpha[c % alpha.size()];
  }
  if ((flags & 48) == 48 && !hay.empty()) {
    const std::size_t unit = hay.size();
    hay.resize((70'000 / unit + 1) * unit);
    for (std::size_t i = unit; i < hay.size(); ++i) hay[i] = hay[i - unit];
  }
  if (cut) {
    if (hay.size() < n) return 0;
    const std::size_t from = where % (hay.size() - n + 1);
    pat.assign(hay.begin() + from, hay.begin() + from + n);
    if (flags & 2) pat[where % n] ^= static_cast<std::uint8_t>(1 + (where >> 8) % 255);
  }

  Bytes mask;
  if (flags & 64) {
    mask.assign(n, 0xFF);
    for (std::size_t k = 0; k < n; ++k) {
      if ((where >> (k % 16)) & 1) mask[k] = 0;
    }
  }
  if (flags & 128) {
    Bytes moved{static_cast<std::uint8_t>(where)};
    moved.insert(moved.end(), pat.begin(), pat.end() - 1);
    check_either(hay, pat, moved);
    check_either(hay, pat, Bytes(pat.rbegin(), pat.rend()));
  }

  for (bool any_case : {false, true}) {
    const Bytes ref_hay = any_case ? folded(hay) : hay;
    const Bytes ref_pat = any_case ? folded(pat) : pat;
    const Matches want = reference(ref_hay, ref_pat, mask);
    const auto want_forward = want.first, want_backward = want.last;
    for (pemzo::SimdLevel level :
         {pemzo::SimdLevel::portable, pemzo::SimdLevel::sse2, pemzo::SimdLevel::avx2}) {
      if (!pemzo::simd_level_available(level)) continue;
      const pemzo::BytePattern p(pat, mask, any_case, level);
      const char* name = pemzo::simd_level_name(level);
      check(pemzo::find_forward(hay, p), want_forward, name, false, any_case);
      check(pemzo::find_backward(hay, p), want_backward, name, true, any_case);
      if (level == pemzo::SimdLevel::portable) {
        check(pemzo::find_forward_two_way(hay, p), want_forward, "two-way", false, any_case);
        check(pemzo::find_backward_two_way(hay, p), want_backward, "two-way", true, any_case);
      }
    }
  }
  return 0;
}
