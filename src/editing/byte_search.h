#pragma once
// Finding a byte pattern in a buffer: the first occurrence (forward) or the last (backward),
// exact bytes or ASCII any-case (A-Z equal to a-z; no other byte is folded), with bytes that
// match any byte (wildcards) where a mask says so.
//
// A prefilter compares two bytes of the pattern, the two its rank table deems rarest, at their
// offsets over 16 (SSE2) or 32 (AVX2) positions at a time (8 elsewhere), with a third byte when
// both are common ones; each position that passes is verified in full. Where the prefilter
// passes many positions on the data at hand, its bytes are chosen again by counting a sample of
// that data; where it still passes too many, the next stretch of the buffer is searched by the
// Two-Way algorithm (with a skip by the last two bytes of the window), which is linear whatever
// the pattern and the data, and the prefilter is tried again after it.
// A pattern with wildcards takes fixed bytes only into its prefilter; its fallback is Two-Way on
// its longest run of fixed bytes, each place where that run stands then compared whole under the
// mask (without a run of two or more, the prefilter goes on however often its bytes pass).
//
// A buffer is searched on its own: a caller that searches a file block by block keeps the
// pattern's length - 1 bytes of the neighbouring block beside each block itself (before it
// going forward, after it going backward) and passes both as one span; offsets are relative to
// the span. Nothing outside the span is read and nothing is allocated per call: a pattern is
// prepared once for every block, and may be shared by threads.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace pemzo {

// The instruction sets a search can use. sse2 and avx2 exist on x86-64 builds only.
enum class SimdLevel : std::uint8_t { portable, sse2, avx2 };

const char* simd_level_name(SimdLevel level);
// The build and the CPU can run `level`.
bool simd_level_available(SimdLevel level);
// The fastest level available.
SimdLevel best_simd_level();
// The level of patterns made without one: the best available, or the one forced here (tests,
// benchmarks). Forcing a level that is not available changes nothing and returns false;
// nullopt goes back to the best. Patterns already made keep their level.
bool force_simd_level(std::optional<SimdLevel> level);
SimdLevel default_simd_level();

// A pattern prepared for searching: its bytes, the bytes the prefilter compares, and the
// tables of the fallback search in both directions. Copyable; about 8 KiB plus the bytes.
class BytePattern {
 public:
  // `bytes` is the pattern (any bytes; an empty pattern is never found). With `any_case` an
  // ASCII letter matches its other case too. `level` is clamped to what is available.
  explicit BytePattern(std::span<const std::uint8_t> bytes, bool any_case = false,
                       std::optional<SimdLevel> level = std::nullopt);
  // With a mask: byte k of the pattern matches a byte b of the buffer when
  // (b & mask[k]) == (bytes[k] & mask[k]), so 0xFF compares the byte and 0x00 takes any byte.
  // Only bytes whose mask is 0xFF go into the prefilter. A mask of another length than `bytes`
  // is taken as all 0xFF. A pattern whose mask is 0 everywhere matches at every position.
  BytePattern(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> mask,
              bool any_case = false, std::optional<SimdLevel> level = std::nullopt);

  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  bool any_case() const { return any_case_; }
  SimdLevel level() const { return level_; }
  // The bytes as given.
  std::span<const std::uint8_t> bytes() const { return bytes_; }
  // Whether some byte's mask is not 0xFF, and the mask (empty when not).
  bool masked() const { return !mask_.empty(); }
  std::span<const std::uint8_t> mask() const { return mask_; }

  // What the prefilter compares: `count` (1 to 3) bytes of the pattern at `offset`; a byte
  // of the buffer passes when (byte | fold) == value. fold is 0x20 for a letter in an any-case
  // pattern (value is then the lower-case letter) and 0 otherwise.
  struct Probe {
    std::uint8_t count = 0;
    std::array<std::size_t, 3> offset{};
    std::array<std::uint8_t, 3> value{};
    std::array<std::uint8_t, 3> fold{};
  };
  const Probe& probe() const { return probe_; }

  // The fallback search's view of the pattern in one direction: the pattern (lower-cased for
  // any-case, reversed for backward), its critical factorization and the skips by the last two
  // bytes of the window.
  struct TwoWay {
    std::vector<std::uint8_t> needle;
    std::size_t critical = 0;
    std::size_t period = 0;
    bool periodic = false;
    std::array<std::uint8_t, 4096> skip{};
  };

 private:
  friend struct ByteSearchAccess;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint8_t> folded_;  // lower-cased letters when any_case, else the bytes; masked
  std::vector<std::uint8_t> mask_;    // empty when every byte is compared
  bool any_case_ = false;
  SimdLevel level_ = SimdLevel::portable;
  Probe probe_;
  TwoWay forward_;  // of the pattern, or of a masked pattern's longest run of fixed bytes
  TwoWay backward_;
  std::size_t run_offset_ = 0;  // where that run begins in a masked pattern
};

// The offset in `hay` of the first occurrence of the pattern, or nullopt.
std::optional<std::size_t> find_forward(std::span<const std::uint8_t> hay,
                                        const BytePattern& pattern);
// The offset in `hay` of the last occurrence of the pattern (the highest start), or nullopt.
std::optional<std::size_t> find_backward(std::span<const std::uint8_t> hay,
                                         const BytePattern& pattern);

// The fallback search alone (Two-Way with a skip by the window's last two bytes), with the same
// results: for tests and benchmarks. A masked pattern is compared at every position in turn.
std::optional<std::size_t> find_forward_two_way(std::span<const std::uint8_t> hay,
                                                const BytePattern& pattern);
std::optional<std::size_t> find_backward_two_way(std::span<const std::uint8_t> hay,
                                                 const BytePattern& pattern);

// Two patterns of one length searched at once (text in UTF-16, little- and big-endian): a hit
// is the first (last) position at which either begins, and which one it is. When the second
// is the first moved on by one byte (second[k + 1] == first[k], as for UTF-16 of characters
// below U+0100), the common n - 1 bytes are searched once and each hit decides by the byte
// before or after it, so the search costs one pass; otherwise each span is searched for both.
class EitherPattern {
 public:
  struct Hit {
    std::size_t offset = 0;
    int which = 0;  // 0 for the first pattern, 1 for the second
  };
  explicit EitherPattern(BytePattern first) : first_(std::move(first)) {}
  // `second` must have the first's length; one of another length is left out.
  EitherPattern(BytePattern first, BytePattern second);

  std::size_t size() const { return first_.size(); }
  bool empty() const { return first_.empty(); }
  const BytePattern& first() const { return first_; }

  std::optional<Hit> find_forward(std::span<const std::uint8_t> hay) const;
  std::optional<Hit> find_backward(std::span<const std::uint8_t> hay) const;

 private:
  BytePattern first_;
  std::optional<BytePattern> second_;
  std::optional<BytePattern> core_;  // the bytes both share, when the second is the first moved
};

}  // namespace pemzo
