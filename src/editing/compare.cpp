#include "editing/compare.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pemzo {
namespace {

// The first index below `n` where a and b differ, or n. 64 bytes at a time, then byte by byte.
std::size_t first_mismatch(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64)
    if (std::memcmp(a + i, b + i, 64) != 0) break;
  for (; i < n; ++i)
    if (a[i] != b[i]) return i;
  return n;
}

// The last index below `n` where a and b differ, or n when they agree.
std::size_t last_mismatch(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  std::size_t i = n;
  for (; i >= 64; i -= 64)
    if (std::memcmp(a + i - 64, b + i - 64, 64) != 0) break;
  for (; i > 0; --i)
    if (a[i - 1] != b[i - 1]) return i - 1;
  return n;
}

}  // namespace

ScanResult find_difference(const DifferenceRequest& r, const block_reader& ours,
                           const block_reader& theirs, const scan_progress& keep_going) {
  if (r.from < 0 || r.from >= r.end) return {};
  const auto block = static_cast<file_offset>(std::max<std::size_t>(r.block_size, 64));
  std::vector<std::uint8_t> a(static_cast<std::size_t>(block)), b(static_cast<std::size_t>(block));

  // Compare [at, at + want): returns the differing offset in it, or -1.
  auto compare = [&](file_offset at, std::size_t want, file_offset* read_end) -> file_offset {
    const std::size_t got = ours(at, a.data(), want);
    *read_end = at + static_cast<file_offset>(got);
    // The second file's bytes from its end on differ from every byte.
    std::size_t have = 0;
    if (at < r.other_length) {
      const auto room = static_cast<std::size_t>(
          std::min<file_offset>(static_cast<file_offset>(got), r.other_length - at));
      have = theirs(at, b.data(), room);
    }
    const std::size_t same = std::min(have, got);
    if (!r.backward) {
      const std::size_t k = first_mismatch(a.data(), b.data(), same);
      if (k < same) return at + static_cast<file_offset>(k);
      return same < got ? at + static_cast<file_offset>(same) : -1;
    }
    if (same < got) return at + static_cast<file_offset>(got) - 1;
    const std::size_t k = last_mismatch(a.data(), b.data(), same);
    return k < same ? at + static_cast<file_offset>(k) : -1;
  };

  if (!r.backward) {
    for (file_offset at = r.from; at < r.end;) {
      const auto want = static_cast<std::size_t>(std::min(block, r.end - at));
      file_offset read_end = at;
      const file_offset hit = compare(at, want, &read_end);
      if (hit >= 0) return {ScanOutcome::found, hit};
      if (read_end < at + static_cast<file_offset>(want)) break;  // the document ended early
      at = read_end;
      if (keep_going && at < r.end && !keep_going(at)) return {ScanOutcome::cancelled, -1};
    }
    return {};
  }

  // Backward: blocks ending at `from` + 1, aligned on the block size below the first one.
  const file_offset low = std::max<file_offset>(r.low, 0);
  file_offset stop = std::min(r.from, r.end - 1) + 1;
  while (stop > low) {
    const file_offset at = std::max<file_offset>(low, (stop - 1) / block * block);
    const auto want = static_cast<std::size_t>(stop - at);
    file_offset read_end = at;
    const file_offset hit = compare(at, want, &read_end);
    if (hit >= 0) return {ScanOutcome::found, hit};
    stop = at;
    if (keep_going && stop > low && !keep_going(stop)) return {ScanOutcome::cancelled, -1};
  }
  return {};
}

}  // namespace pemzo
