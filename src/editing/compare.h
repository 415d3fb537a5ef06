#pragma once
// The comparison of the document with a second file at the same offsets: where the next or the
// previous differing byte is. Bytes past the second file's end count as different.

#include <cstddef>

#include "base/file_offset.h"
#include "editing/scanner.h"

namespace pemzo {

struct DifferenceRequest {
  file_offset from = 0;          // the first offset looked at
  file_offset end = 0;           // one past the last offset of the document
  file_offset other_length = 0;  // the second file's length
  bool backward = false;         // look from `from` down to `low`
  file_offset low = 0;           // backward: the lowest offset looked at
  std::size_t block_size = std::size_t{1} << 20;
};

// The first offset at or after `from` (backward: at or before it, down to `low`) below `end` where
// the document's byte (`ours`) and the second file's byte (`theirs`) differ. Both are read in
// blocks of the same offsets; a short read of the document ends the scan as its end would, a
// short read of the second file makes the rest differ. `keep_going` is called after each block.
ScanResult find_difference(const DifferenceRequest& request, const block_reader& ours,
                           const block_reader& theirs, const scan_progress& keep_going = {});

}  // namespace pemzo
