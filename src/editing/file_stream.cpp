#include "editing/file_stream.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace pemzo {

std::string IoResult::message() const {
  if (ok) return {};
  return std::strerror(error);
}

FileStream::~FileStream() {
  close();
}

FileStream::FileStream(FileStream&& other) noexcept {
  *this = std::move(other);
}

FileStream& FileStream::operator=(FileStream&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    writable_ = std::exchange(other.writable_, false);
    path_ = std::move(other.path_);
    device_ = other.device_;
    inode_ = other.inode_;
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
  stream.path_ = path;
  stream.device_ = static_cast<std::uint64_t>(st.st_dev);
  stream.inode_ = static_cast<std::uint64_t>(st.st_ino);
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

ByteWrite FileStream::replace_byte(file_offset offset, std::uint8_t expected, std::uint8_t value) {
  if (fd_ < 0) return {ByteWrite::failed, 0, EBADF};
  if (offset < 0) return {ByteWrite::failed, 0, EINVAL};
  if (offset >= length()) return {ByteWrite::past_end};
  std::uint8_t found = 0;
  for (;;) {
    const ssize_t n = ::pread(fd_, &found, 1, static_cast<off_t>(offset));
    if (n == 1) break;
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return {ByteWrite::past_end};
    return {ByteWrite::failed, 0, errno};
  }
  if (found != expected) return {ByteWrite::changed, found};
  for (;;) {
    const ssize_t n = ::pwrite(fd_, &value, 1, static_cast<off_t>(offset));
    if (n == 1) return {};
    if (n < 0 && errno == EINTR) continue;
    return {ByteWrite::failed, 0, n < 0 ? errno : EIO};
  }
}

std::string FileStream::identity_lost() const {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0)
    return std::string("the name no longer leads to the file that was opened: ") +
           std::strerror(errno);
  if (static_cast<std::uint64_t>(st.st_dev) != device_ ||
      static_cast<std::uint64_t>(st.st_ino) != inode_)
    return "the name now leads to another file than the one that was opened";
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

void FileStream::advise_sequential(file_offset start, file_offset length) const {
  if (fd_ < 0 || start < 0 || length <= 0) return;
  (void)::posix_fadvise(fd_, static_cast<off_t>(start), static_cast<off_t>(length),
                        POSIX_FADV_SEQUENTIAL);
}

}  // namespace pemzo
