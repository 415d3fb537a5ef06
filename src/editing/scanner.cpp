#include "editing/scanner.h"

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

}  // namespace pemzo
