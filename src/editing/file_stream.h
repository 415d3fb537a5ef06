#pragma once
// The edited file: an open descriptor read and written at explicit offsets. Regular files and
// block devices only. Failures are values, turned into words by the caller.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/file_offset.h"

namespace pemzo {

struct IoResult {
  bool ok = true;
  int error = 0;                // errno when !ok
  std::string message() const;  // the system's reason
};

class FileStream {
 public:
  FileStream() = default;
  ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  FileStream(FileStream&& other) noexcept;
  FileStream& operator=(FileStream&& other) noexcept;

  // Open `path` read/write (writable) or read-only without blocking on a FIFO, then refuse
  // anything that is neither a regular file nor a block device (ENOENT-like result with the
  // reason in `error`).
  static std::optional<FileStream> open(const std::string& path, bool writable, int* error);

  bool is_open() const { return fd_ >= 0; }
  bool writable() const { return writable_; }
  int fd() const { return fd_; }
  // The current length: a regular file's size, a block device's real size.
  file_offset length() const;
  // Read up to `count` bytes at `offset`; the number read (0 at or past the end, or on error).
  std::size_t read_at(file_offset offset, std::uint8_t* dest, std::size_t count) const;
  // Write one byte at `offset`.
  IoResult write_byte_at(file_offset offset, std::uint8_t value);
  // Make the bytes written so far durable (fsync); the file stays open.
  IoResult sync();
  // Make the written bytes durable (fsync), then close. Safe to call when closed.
  IoResult sync_and_close();
  void close();

 private:
  int fd_ = -1;
  bool writable_ = false;
};

}  // namespace pemzo
