#pragma once
// Memory pages for file I/O: the page size, and buffers aligned on it for reads at page-aligned
// file offsets.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace pemzo {

// The size of a memory page; 4096 when the system does not tell.
std::size_t page_bytes();

struct FreeDeleter {
  void operator()(std::uint8_t* p) const { std::free(p); }
};
using PageBuffer = std::unique_ptr<std::uint8_t, FreeDeleter>;

// A buffer of `size` bytes (rounded up to a multiple of `page`) at an address aligned on
// `page`, or nullptr.
PageBuffer page_aligned(std::size_t page, std::size_t size);

}  // namespace pemzo
