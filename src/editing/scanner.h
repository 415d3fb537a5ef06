#pragma once
// The pure part of the searches: the block scanner that finds a byte pattern in the document
// (the file with the unsaved changes laid over it). The prompts' texts are read by
// base/prompt_parsers.h.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_offset.h"
#include "editing/byte_search.h"

namespace pemzo {

// Read up to `count` bytes at `offset` into `dest`, the unsaved changes laid over (the
// document's read); the number read, 0 at the end or on error.
using block_reader = std::function<std::size_t(file_offset, std::uint8_t*, std::size_t)>;
// Called after each block with the offset scanned up to; false cancels the scan.
using scan_progress = std::function<bool(file_offset)>;

struct ScanRequest {
  std::span<const std::uint8_t> pattern;
  // Per byte of the pattern: 0xFF compares it, 0x00 takes any byte (a wildcard); empty
  // compares every byte.
  std::span<const std::uint8_t> mask;
  // A second pattern of the same length looked for at the same time (the same text in the
  // other UTF-16 byte order); empty for none. The match nearest in the scan's direction wins.
  std::span<const std::uint8_t> second;
  file_offset start = 0;                          // the first offset at which a match may begin
  file_offset end = 0;                            // one past the last byte that may be read
  std::size_t block_size = std::size_t{1} << 20;  // a multiple of the page size
  bool any_case = false;  // ASCII letters match in either case; every other byte exactly
};

enum class ScanOutcome { found, not_found, cancelled };

struct ScanResult {
  ScanOutcome outcome = ScanOutcome::not_found;
  file_offset offset = -1;  // the match's first byte when found
  int which = 0;            // 1 when the request's second pattern matched
};

// Find the first occurrence of the pattern that begins at or after `start` and ends at or
// before `end`. The file is read in blocks at page-aligned offsets into a page-aligned buffer;
// a match across two blocks is found. A short read ends the scan as the end of the file would.
// An empty pattern is never found.
ScanResult scan_for(const ScanRequest& request, const block_reader& read,
                    const scan_progress& keep_going = {});
// Find the last occurrence that begins at or after `start` and ends at or before `end`. The
// blocks are read from the end down, at page-aligned offsets; the first n - 1 bytes of each
// block are carried below the next one down, so that a match across two blocks is found. A
// short read searches what it delivered and goes on below it. `keep_going` gets the lowest
// offset scanned so far.
ScanResult scan_back_for(const ScanRequest& request, const block_reader& read,
                         const scan_progress& keep_going = {});

// The kernel's view of a request: its pattern, mask and any-case, and its second pattern.
EitherPattern pattern_of(const ScanRequest& request);

}  // namespace pemzo
