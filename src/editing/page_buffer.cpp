/*
 * Asks the system for its page size and allocates page-aligned buffers for the block scans.
 */
#include "editing/page_buffer.h"

#include <unistd.h>

namespace pemzo {

std::size_t page_bytes() {
  const long p = ::sysconf(_SC_PAGESIZE);
  return p > 0 ? static_cast<std::size_t>(p) : 4096;
}

PageBuffer page_aligned(std::size_t page, std::size_t size) {
  // aligned_alloc wants a size that is a multiple of the alignment: with page 4096, 5000 becomes
  // 8192.
  return PageBuffer(
      static_cast<std::uint8_t*>(std::aligned_alloc(page, (size + page - 1) / page * page)));
}

}  // namespace pemzo
