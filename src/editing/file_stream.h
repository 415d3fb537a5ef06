#pragma once
// The edited file: an open descriptor read and written at explicit offsets. Regular files and
// block devices only. Failures are values, turned into words by the caller.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "base/file_offset.h"

namespace pemzo {

struct IoResult {
  bool ok = true;
  int error = 0;                // errno when !ok
  std::string message() const;  // the system's reason
};

// What a guarded one-byte write did.
struct ByteWrite {
  enum Outcome { written, past_end, changed, failed };
  Outcome outcome = written;
  std::uint8_t found = 0;  // the byte the file holds, when `changed`
  int error = 0;           // errno, when `failed`
};

// One byte for FileStream::replace_bytes: where, what the file must still hold there, what to
// put there, and (filled in) what the write did.
struct PlannedByte {
  file_offset offset = 0;
  std::uint8_t expected = 0;
  std::uint8_t value = 0;
  ByteWrite result;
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
  // A regular file whose reported size is not what reading finds (procfs and sysfs files) is
  // sized by reading it through: opened read-only (writable fails with EROFS), and refused
  // with EFBIG when reading finds more than 16 MiB.
  // A regular file whose read at its reported size fails instead of ending is refused with
  // `size_unknown`.
  static std::optional<FileStream> open(const std::string& path, bool writable, int* error);
  // The error of open for a file whose size cannot be known (no errno has this value).
  static constexpr int size_unknown = -1;
  // The reason for an `error` of open, in words.
  static std::string open_failure(int error);

  bool is_open() const { return fd_ >= 0; }
  bool writable() const { return writable_; }
  int fd() const { return fd_; }
  // Sized by reading (a pseudo-file): every read may change the length it keeps, so reads
  // must not run in several threads at once.
  bool sized_by_reading() const { return measured_; }
  // The current length: a regular file's size, a block device's real size, what reading
  // finds for a pseudo-file.
  file_offset length() const;
  // Read up to `count` bytes at `offset`; the number read (0 at or past the end, or on error).
  std::size_t read_at(file_offset offset, std::uint8_t* dest, std::size_t count) const;
  // Write `value` at `offset`, but only where the file still holds `expected` there: a byte
  // another program has changed since it was read is left as it is, and so is the end of a
  // file cut short. The write never extends the file, also when the file is cut while it
  // runs: the byte is compared and swapped in one step through a mapping of its page.
  ByteWrite replace_byte(file_offset offset, std::uint8_t expected, std::uint8_t value);
  // replace_byte for each of `bytes`, which are in ascending offset order, each with the
  // outcome replace_byte would give it; the bytes that share a page of the file are compared
  // and swapped through one mapping of it (between_check_and_write runs once for them).
  void replace_bytes(std::span<PlannedByte> bytes);
  // Test hooks of replace_byte: a call between its length check and its write (to cut the
  // file there), and the plain pread/pwrite path used where the file cannot be mapped.
  std::function<void()> between_check_and_write;
  bool plain_writes = false;
  // Test hook of sync and sync_and_close: when not 0, the fsync is made and then reported as
  // failed with this errno (as a disk that lost the bytes would).
  int failing_sync = 0;
  // "" while the path it was opened by still leads to this very file (the same device and
  // inode); else why not: the file was deleted, or renamed away and another put at its name.
  std::string identity_lost() const;
  // Make the bytes written so far durable (fsync); the file stays open.
  IoResult sync();
  // Make the written bytes durable (fsync), then close. Safe to call when closed.
  IoResult sync_and_close();
  void close();
  // Tell the kernel that [start, start + length) is about to be read in order (a scan), so that
  // it reads ahead at the disk's speed. Only advice: nothing fails.
  void advise_sequential(file_offset start, file_offset length) const;
  // Whether [start, start + length) seems to be in the page cache: every one of 16 pages
  // spread evenly over it is (mincore on a one-page mapping of each). False when it cannot
  // tell. A scan of a range that must come from the disk gains nothing from more threads.
  bool in_page_cache(file_offset start, file_offset length) const;

 private:
  // The write where the file cannot be mapped; `run_hook` runs between_check_and_write.
  ByteWrite replace_plain(file_offset offset, std::uint8_t expected, std::uint8_t value,
                          bool run_hook);

  int fd_ = -1;
  bool writable_ = false;
  std::string path_;
  bool measured_ = false;                    // sized by reading
  mutable file_offset measured_length_ = 0;  // what reading last found, when measured_
  std::uint64_t device_ = 0, inode_ = 0;
};

}  // namespace pemzo
