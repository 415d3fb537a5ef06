#pragma once
// Long scans over several cores: the range is cut into slices that worker threads take in the
// scan's direction, each slice scanned by the one-range scan (scan_for, scan_back_for,
// find_difference) on its own. The nearest hit in the scan's direction wins: once a slice has
// found one, the slices beyond it stop and no more are taken, while the nearer ones still
// running finish. The result is the one a single scan of the whole range gives.
//
// Only the calling thread calls `keep_going` (it may draw and read keys), about every 50 ms
// while the workers run, with the offset reached as if one scan had read every byte the
// workers have read; false stops every worker at its next block. Each worker holds one scan's
// buffer at a time, so memory is a fixed block per thread whatever the range. A short range,
// one core, a range that is not in memory, or a reader that is not safe to call from several
// threads at once is scanned by the calling thread alone, exactly as the one-range scan does it.

#include <cstddef>
#include <functional>

#include "base/file_offset.h"
#include "editing/compare.h"
#include "editing/scanner.h"

namespace pemzo {

// How a range is cut. Zero fields take the defaults; tests set them to cut small files.
struct SlicePlan {
  unsigned threads = 0;             // workers; 0: scan_thread_limit()
  file_offset slice_bytes = 0;      // bytes per slice (rounded up to the alignment); 0: chosen
  file_offset min_parallel = 0;     // shorter ranges are scanned by the calling thread; 0: 16 MiB
  file_offset alignment = 1 << 20;  // slice edges fall on multiples of this (the block size)
  bool shared_reads = true;         // the readers may be called from several threads at once
  // Whether the bytes of [low, high) are at hand in memory (the page cache); asked only of a
  // range long enough for threads. False keeps the scan on the calling thread: from the disk,
  // one reader in order goes as fast as it can and several would only make it seek.
  std::function<bool(file_offset low, file_offset high)> cached;
};

// The workers a scan uses by default: one per CPU this process may run on (its affinity), at
// most 64. Reads out of the page cache go on getting faster up to 12 to 15 readers on a
// 15-core machine, so every CPU the process is given takes a share.
unsigned scan_thread_limit();

// One slice's scan: the hits whose offset lies in [from, to), the nearest in the scan's
// direction; `keep_going` is called after each block as by the one-range scans.
using slice_scan =
    std::function<ScanResult(file_offset from, file_offset to, const scan_progress& keep_going)>;

// Scan the offsets [low, high) in slices, upward or (`backward`) downward.
ScanResult scan_in_slices(file_offset low, file_offset high, bool backward, const slice_scan& scan,
                          const scan_progress& keep_going, const SlicePlan& plan = {});

// scan_for, scan_back_for and find_difference over slices: the same results.
ScanResult sliced_scan_for(const ScanRequest& request, const block_reader& read,
                           const scan_progress& keep_going = {}, const SlicePlan& plan = {});
ScanResult sliced_scan_back_for(const ScanRequest& request, const block_reader& read,
                                const scan_progress& keep_going = {}, const SlicePlan& plan = {});
ScanResult sliced_find_difference(const DifferenceRequest& request, const block_reader& ours,
                                  const block_reader& theirs, const scan_progress& keep_going = {},
                                  const SlicePlan& plan = {});

}  // namespace pemzo
