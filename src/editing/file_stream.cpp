#include "editing/file_stream.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pemzo {

std::string IoResult::message() const {
  if (ok) return {};
  return std::strerror(error);
}

FileStream::~FileStream() {
  close();
}

FileStream::FileStream(FileStream&& other) noexcept : fd_(other.fd_), writable_(other.writable_) {
  other.fd_ = -1;
  other.writable_ = false;
}

FileStream& FileStream::operator=(FileStream&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    writable_ = other.writable_;
    other.fd_ = -1;
    other.writable_ = false;
  }
  return *this;
}

std::optional<FileStream> FileStream::open(const std::string& path, bool writable, int* error) {
  int dummy = 0;
  if (error == nullptr) error = &dummy;
  *error = 0;
  // O_NONBLOCK so that opening a FIFO without a writer returns at once instead of waiting;
  // anything but a regular file or a block device is refused right after.
  const int flags = (writable ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC;
  int fd;
  do {
    fd = ::open(path.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *error = errno;
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    *error = errno;
    ::close(fd);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode)) {
    *error = S_ISDIR(st.st_mode) ? EISDIR : ENOTBLK;
    ::close(fd);
    return std::nullopt;
  }
  // Reads and writes of files and block devices block as usual.
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);

  FileStream stream;
  stream.fd_ = fd;
  stream.writable_ = writable;
  return stream;
}

file_offset FileStream::length() const {
  if (fd_ < 0) return 0;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return 0;
  if (S_ISREG(st.st_mode)) return static_cast<file_offset>(st.st_size);
  std::uint64_t bytes = 0;
  if (S_ISBLK(st.st_mode) && ::ioctl(fd_, BLKGETSIZE64, &bytes) == 0)
    return static_cast<file_offset>(bytes);
  const off_t end = ::lseek(fd_, 0, SEEK_END);
  return end < 0 ? 0 : static_cast<file_offset>(end);
}

std::size_t FileStream::read_at(file_offset offset, std::uint8_t* dest, std::size_t count) const {
  if (fd_ < 0 || offset < 0) return 0;
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n =
        ::pread(fd_, dest + got, count - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

IoResult FileStream::write_byte_at(file_offset offset, std::uint8_t value) {
  if (fd_ < 0) return {false, EBADF};
  if (offset < 0) return {false, EINVAL};
  for (;;) {
    const ssize_t n = ::pwrite(fd_, &value, 1, static_cast<off_t>(offset));
    if (n == 1) return {};
    if (n < 0 && errno == EINTR) continue;
    return {false, n < 0 ? errno : EIO};
  }
}

IoResult FileStream::sync() {
  if (fd_ < 0) return {false, EBADF};
  if (::fsync(fd_) != 0) return {false, errno};
  return {};
}

IoResult FileStream::sync_and_close() {
  if (fd_ < 0) return {};
  IoResult result;
  if (::fsync(fd_) != 0) result = {false, errno};
  // close is not retried after EINTR: on Linux the descriptor is gone either way.
  if (::close(fd_) != 0 && result.ok) result = {false, errno};
  fd_ = -1;
  writable_ = false;
  return result;
}

void FileStream::close() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  writable_ = false;
}

}  // namespace pemzo
