/*
 * Each round reads a block through the document, writes all of it and then asks whether to go on.
 * What a short read did deliver is written and counted before the export ends. One page-aligned
 * buffer serves every block.
 */
#include "editing/export.h"

#include "editing/page_buffer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace pemzo {
namespace {

// All of `n` bytes into `fd`: 0, or the errno of the write that failed.
int write_all(int fd, const std::uint8_t* bytes, std::size_t n) {
  while (n > 0) {
    const ssize_t put = ::write(fd, bytes, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // Zero would leave n unchanged and the loop endless, so it counts as an error.
    if (put == 0) return EIO;
    bytes += put;
    n -= static_cast<std::size_t>(put);
  }
  return 0;
}

}  // namespace

ExportResult export_bytes(const Document& doc, file_offset first, file_offset count, int out,
                          const scan_progress& keep_going, std::size_t block_size) {
  ExportResult r;
  constexpr std::size_t page = 4096;
  // Rounded down to whole pages, one at least: 10000 gives 8192, 100 gives 4096.
  block_size = std::max(page, block_size / page * page);
  const PageBuffer buffer = page_aligned(page, block_size);
  if (!buffer) {
    r.outcome = ExportResult::write_failed;
    r.error = ENOMEM;
    return r;
  }
  file_offset at = first;
  while (r.done < count) {
    // The first block ends on a block boundary, so that every later read is aligned.
    const file_offset to_boundary =
        static_cast<file_offset>(block_size) - at % static_cast<file_offset>(block_size);
    // With blocks of 8192 and first = 5000, the first block takes up to 3192 bytes and the next
    // starts at 8192.
    const auto want = static_cast<std::size_t>(std::min(count - r.done, to_boundary));
    const std::size_t got = doc.read(at, buffer.get(), want);
    if (const int error = write_all(out, buffer.get(), got); error != 0) {
      r.outcome = ExportResult::write_failed;
      r.error = error;
      return r;
    }
    r.done += static_cast<file_offset>(got);
    at += static_cast<file_offset>(got);
    if (got < want) {
      r.outcome = ExportResult::read_short;
      return r;
    }
    if (keep_going && !keep_going(at)) {
      // A stop asked for after the last block still counts as written.
      r.outcome = r.done < count ? ExportResult::cancelled : ExportResult::written;
      return r;
    }
  }
  return r;
}

}  // namespace pemzo
