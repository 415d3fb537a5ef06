#pragma once
// What the scan benchmarks share: 1 MiB blocks in page-aligned buffers, files made block by
// block, a loop that only reads a file, and a stopwatch.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "base/file_offset.h"

namespace pemzo::bench {

constexpr std::size_t block = std::size_t{1} << 20;

struct FreeDeleter {
  void operator()(std::uint8_t* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<std::uint8_t, FreeDeleter>;

inline Buffer aligned_buffer(std::size_t size) {
  return Buffer(static_cast<std::uint8_t*>(std::aligned_alloc(4096, size)));
}

// The next value of a xorshift generator: cheap pseudo-random file contents.
inline std::uint64_t xorshift(std::uint64_t& x) {
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  return x;
}

// The file's size in bytes, 0 when it cannot be read.
inline file_offset size_of(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<file_offset>(st.st_size) : 0;
}

// Writes `mib` blocks to the file at `path` (created or replaced), each filled by `fill`.
inline bool make_file(const std::string& path, std::size_t mib,
                      const std::function<void(std::uint8_t*)>& fill) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  Buffer buf = aligned_buffer(block);
  for (std::size_t m = 0; m < mib; ++m) {
    fill(buf.get());
    if (write(fd, buf.get(), block) != static_cast<ssize_t>(block)) {
      close(fd);
      return false;
    }
  }
  return close(fd) == 0;
}

// Reads `fd` in blocks into `buf` up to `size` bytes or its end, and keeps one byte of each
// block, so that nothing is left out.
// Drop the file's pages from the page cache (after writing back what is dirty), so that the next
// read comes from the disk.
inline void evict(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  fdatasync(fd);
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  close(fd);
}

inline std::size_t read_loop(int fd, std::uint8_t* buf, file_offset size) {
  std::size_t sum = 0;
  for (file_offset at = 0; at < size;) {
    const ssize_t got = pread(fd, buf, block, at);
    if (got <= 0) break;
    sum += buf[0];
    at += got;
  }
  return sum;
}

// The command line both take: [where [size_in_MiB [rounds]]], 1 GiB by default.
struct Args {
  std::string where;  // the file or the directory of the files
  std::size_t mib = 1024;
  int rounds = 0;
};

inline Args parse_args(int argc, char** argv, const std::string& where, int rounds) {
  return {argc > 1 ? argv[1] : where, argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1024,
          argc > 3 ? std::atoi(argv[3]) : rounds};
}

// The wall-clock seconds `run` takes.
inline double seconds(const std::function<void()>& run) {
  const auto t0 = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace pemzo::bench
