#include "editing/file_stream.h"

#include "editing/page_buffer.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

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
    measured_ = std::exchange(other.measured_, false);
    measured_length_ = other.measured_length_;
    between_check_and_write = std::move(other.between_check_and_write);
    plain_writes = other.plain_writes;
    failing_sync = other.failing_sync;
    device_ = other.device_;
    inode_ = other.inode_;
  }
  return *this;
}

namespace {

// A file whose size is found by reading it may hold at most this much.
constexpr file_offset max_measured = file_offset{16} << 20;

// One byte at `at`: 1 when there is one, 0 at the end, -1 on an error.
int probe(int fd, file_offset at) {
  std::uint8_t b = 0;
  ssize_t n;
  do {
    n = ::pread(fd, &b, 1, static_cast<off_t>(at));
  } while (n < 0 && errno == EINTR);
  return n > 0 ? 1 : static_cast<int>(n);
}

// Whether a regular file's size is not what reading finds: bytes past it (procfs reports 0 for
// files full of text) or none at its last place (sysfs reports 4096 for a file of two bytes).
// A size that changes meanwhile is a file being written, not a false size. `at_size` is
// probe(fd, size), which open has made already.
bool size_is_false(int fd, const struct stat& st, int at_size) {
  const auto size = static_cast<file_offset>(st.st_size);
  if (at_size != 1 && (size == 0 || probe(fd, size - 1) != 0)) return false;
  struct stat again {};
  return ::fstat(fd, &again) == 0 && again.st_size == st.st_size;
}

// The length of a file read through from its start, at most max_measured + 1.
file_offset measure(int fd) {
  std::uint8_t buffer[16 * 1024];
  file_offset total = 0;
  while (total <= max_measured) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(total));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += n;
  }
  return std::min(total, max_measured + 1);
}

}  // namespace

std::string FileStream::open_failure(int error) {
  if (error == EFBIG)
    return "the size it reports is not what reading finds, and reading finds more than " +
           std::to_string(max_measured) + " bytes";
  if (error == ENOTBLK) return "not a regular file or block device";
  if (error == size_unknown) return "size unknown, and reading has no end";
  return std::strerror(error);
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
  // A pseudo-file (procfs, sysfs) is sized by what reading finds. Its bytes are made afresh at
  // each read and a write at an offset reaches a handler that takes it as a whole new value,
  // so it is only ever opened for viewing.
  // A file whose read at its reported size fails rather than ending (/proc/self/mem, which
  // holds the address space, /proc/self/pagemap, which takes only whole entries) has a size
  // that nothing can tell, and reading it has no end: refused rather than shown as its size.
  // (A file of the largest size has no byte to read past it: the kernel refuses that read.)
  const auto size = static_cast<file_offset>(st.st_size);
  const int at_size = S_ISREG(st.st_mode) ? probe(fd, size) : 0;
  if (S_ISREG(st.st_mode) && size < std::numeric_limits<file_offset>::max() && at_size < 0) {
    *error = size_unknown;
    ::close(fd);
    return std::nullopt;
  }
  const bool measured = S_ISREG(st.st_mode) && size_is_false(fd, st, at_size);
  // Read through once: the same count decides the refusal and becomes the length.
  const file_offset measured_length = measured && !writable ? measure(fd) : 0;
  if (measured && (writable || measured_length > max_measured)) {
    *error = writable ? EROFS : EFBIG;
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
  stream.measured_ = measured;
  stream.measured_length_ = measured_length;
  stream.device_ = static_cast<std::uint64_t>(st.st_dev);
  stream.inode_ = static_cast<std::uint64_t>(st.st_ino);
  return stream;
}

file_offset FileStream::length() const {
  if (fd_ < 0) return 0;
  if (measured_) return measured_length_;  // what reading last found; its size is false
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
  // The kernel refuses a read whose end would pass the largest offset; read up to it instead.
  count = static_cast<std::size_t>(std::min<std::uint64_t>(
      count, static_cast<std::uint64_t>(std::numeric_limits<file_offset>::max() - offset)));
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n =
        ::pread(fd_, dest + got, count - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  // What a pseudo-file holds is what reading finds: a read that ends early shows where it
  // ends now (at most at `offset` when it finds nothing), one that reaches further shows that
  // it has grown.
  if (measured_) {
    const file_offset end = offset + static_cast<file_offset>(got);
    if (got == 0 && count > 0)
      measured_length_ = std::min(measured_length_, offset);
    else if (got < count || end > measured_length_)
      measured_length_ = end;
  }
  return got;
}

namespace {

// Where a fault on the mapped page jumps back to, while one is being touched.
sigjmp_buf* fault_return = nullptr;

void on_mapped_fault(int) {
  siglongjmp(*fault_return, 1);
}

enum class Swap { swapped, differs, fault, unmapped };

// For each of `bytes`, which lie in the page at `base`: compare its `expected` with the file's
// byte at its offset and put its `value` there in one atomic step, all through one shared
// mapping of the page; outcomes[k] and found[k] tell how bytes[k] went. A store through a
// mapping cannot extend the file: a page wholly past the end faults (SIGBUS, caught here: that
// byte gets `fault` and the others are still tried) and the bytes past the end of the last
// page are never written back. False when the file cannot be mapped.
bool swap_mapped_page(int fd, file_offset base, file_offset page, std::span<PlannedByte> bytes,
                      std::vector<Swap>& outcomes, std::vector<std::uint8_t>& found) {
  void* map = ::mmap(nullptr, static_cast<std::size_t>(page), PROT_READ | PROT_WRITE, MAP_SHARED,
                     fd, static_cast<off_t>(base));
  if (map == MAP_FAILED) return false;
  auto* const first = static_cast<std::uint8_t*>(map);
  outcomes.assign(bytes.size(), Swap::fault);
  found.assign(bytes.size(), 0);

  struct sigaction guard {
  }, before{};
  guard.sa_handler = on_mapped_fault;
  sigemptyset(&guard.sa_mask);
  sigjmp_buf jump;
  volatile std::size_t next = 0;  // the byte being swapped, also across a fault's jump
  fault_return = &jump;
  ::sigaction(SIGBUS, &guard, &before);
  if (sigsetjmp(jump, 1) != 0) next = next + 1;  // bytes[next] faulted: it stays `fault`
  while (next < bytes.size()) {
    const std::size_t k = next;
    std::uint8_t seen = bytes[k].expected;
    if (__atomic_compare_exchange_n(first + (bytes[k].offset - base), &seen, bytes[k].value, false,
                                    __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
      outcomes[k] = Swap::swapped;
    } else {
      outcomes[k] = Swap::differs;
      found[k] = seen;
    }
    next = k + 1;
  }
  ::sigaction(SIGBUS, &before, nullptr);
  fault_return = nullptr;
  ::munmap(map, static_cast<std::size_t>(page));
  return true;
}

// swap_mapped_page for the one byte at `offset`: `unmapped` when the file cannot be mapped,
// the byte the file holds in *found when it `differs`.
Swap swap_mapped(int fd, file_offset offset, std::uint8_t expected, std::uint8_t value,
                 std::uint8_t* found) {
  const auto page = static_cast<file_offset>(page_bytes());
  PlannedByte byte{offset, expected, value, {}};
  std::vector<Swap> outcome;
  std::vector<std::uint8_t> seen;
  if (!swap_mapped_page(fd, offset - offset % page, page, {&byte, 1}, outcome, seen))
    return Swap::unmapped;
  if (outcome[0] == Swap::differs) *found = seen[0];
  return outcome[0];
}

}  // namespace

void FileStream::replace_bytes(std::span<PlannedByte> bytes) {
  const auto page = static_cast<file_offset>(page_bytes());
  std::vector<Swap> outcomes;
  std::vector<std::uint8_t> found;
  std::vector<PlannedByte*> inside;  // the bytes of one page that lie inside the file
  for (std::size_t k = 0; k < bytes.size();) {
    const file_offset base = bytes[k].offset - bytes[k].offset % page;
    std::size_t end = k + 1;
    while (end < bytes.size() && bytes[end].offset >= base && bytes[end].offset - base < page)
      ++end;
    const std::span<PlannedByte> group = bytes.subspan(k, end - k);
    k = end;
    // One byte, or a file that cannot take the mapped writes: byte by byte as ever.
    if (group.size() == 1 || plain_writes || fd_ < 0 || !writable_ || base < 0) {
      for (PlannedByte& b : group) b.result = replace_byte(b.offset, b.expected, b.value);
      continue;
    }
    const file_offset length_before = length();
    std::vector<PlannedByte> within;
    inside.clear();
    for (PlannedByte& b : group) {
      if (b.offset >= length_before) {
        b.result = {ByteWrite::past_end};
      } else {
        inside.push_back(&b);
        within.push_back(b);
      }
    }
    if (inside.empty()) continue;
    if (between_check_and_write) between_check_and_write();
    if (!swap_mapped_page(fd_, base, page, within, outcomes, found)) {
      for (PlannedByte* b : inside)
        b->result = replace_plain(b->offset, b->expected, b->value, false);
      continue;
    }
    // As for one byte: a byte past the end of the last page is no byte of the file, and a
    // fault inside the file is told by the plain write.
    const file_offset length_after = length();
    for (std::size_t m = 0; m < inside.size(); ++m) {
      PlannedByte& b = *inside[m];
      std::uint8_t ignored = 0;
      if (b.offset >= length_after) {
        if (outcomes[m] == Swap::swapped) swap_mapped(fd_, b.offset, b.value, b.expected, &ignored);
        b.result = {ByteWrite::past_end};
      } else if (outcomes[m] == Swap::swapped) {
        b.result = {};
      } else if (outcomes[m] == Swap::differs) {
        b.result = {ByteWrite::changed, found[m]};
      } else {
        b.result = replace_plain(b.offset, b.expected, b.value, false);
      }
    }
  }
}

ByteWrite FileStream::replace_byte(file_offset offset, std::uint8_t expected, std::uint8_t value) {
  if (fd_ < 0 || !writable_) return {ByteWrite::failed, 0, EBADF};
  if (offset < 0) return {ByteWrite::failed, 0, EINVAL};
  if (offset >= length()) return {ByteWrite::past_end};

  if (!plain_writes) {
    if (between_check_and_write) between_check_and_write();
    std::uint8_t found = 0;
    const Swap swap = swap_mapped(fd_, offset, expected, value, &found);
    // A byte past the end of the last page is no byte of the file: the file was cut. The
    // value stored there is taken back, so that a later extension cannot bring it to light.
    if (swap != Swap::unmapped && offset >= length()) {
      if (swap == Swap::swapped) swap_mapped(fd_, offset, value, expected, &found);
      return {ByteWrite::past_end};
    }
    if (swap == Swap::swapped) return {};
    if (swap == Swap::differs) return {ByteWrite::changed, found};
    // A fault inside the file (an I/O error, no room for a hole's block): the plain write
    // says which.
  }
  return replace_plain(offset, expected, value, plain_writes);
}

// Where the file cannot be mapped: read, compare and write, then look at the length again.
// The file may have been cut between the check and the write, which then extended it to just
// past the byte; that is cut back.
ByteWrite FileStream::replace_plain(file_offset offset, std::uint8_t expected, std::uint8_t value,
                                    bool run_hook) {
  const file_offset seen = length();
  std::uint8_t found = 0;
  for (;;) {
    const ssize_t n = ::pread(fd_, &found, 1, static_cast<off_t>(offset));
    if (n == 1) break;
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return {ByteWrite::past_end};
    return {ByteWrite::failed, 0, errno};
  }
  if (found != expected) return {ByteWrite::changed, found};
  if (run_hook && between_check_and_write) between_check_and_write();
  for (;;) {
    const ssize_t n = ::pwrite(fd_, &value, 1, static_cast<off_t>(offset));
    if (n == 1) break;
    if (n < 0 && errno == EINTR) continue;
    return {ByteWrite::failed, 0, n < 0 ? errno : EIO};
  }
  const file_offset now = length();
  if (now < seen && now == offset + 1) {
    [[maybe_unused]] const int cut = ::ftruncate(fd_, static_cast<off_t>(offset));
    return {ByteWrite::past_end};
  }
  if (now <= offset) return {ByteWrite::past_end};
  return {};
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

IoResult FileStream::sync() {
  if (fd_ < 0) return {false, EBADF};
  if (::fsync(fd_) != 0) return {false, errno};
  if (failing_sync != 0) return {false, failing_sync};
  return {};
}

IoResult FileStream::sync_and_close() {
  if (fd_ < 0) return {};
  IoResult result;
  if (::fsync(fd_) != 0) result = {false, errno};
  if (failing_sync != 0 && result.ok) result = {false, failing_sync};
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

bool FileStream::in_page_cache(file_offset start, file_offset length) const {
  if (fd_ < 0 || start < 0 || length <= 0) return false;
  const auto page = static_cast<file_offset>(page_bytes());
  constexpr file_offset probes = 16;
  for (file_offset k = 0; k < probes; ++k) {
    const file_offset at = start + length / probes * k;
    const file_offset aligned = at - at % page;
    void* map = ::mmap(nullptr, static_cast<std::size_t>(page), PROT_READ, MAP_SHARED, fd_,
                       static_cast<off_t>(aligned));
    if (map == MAP_FAILED) return false;
    unsigned char resident = 0;
    const bool known = ::mincore(map, static_cast<std::size_t>(page), &resident) == 0;
    ::munmap(map, static_cast<std::size_t>(page));
    if (!known || (resident & 1) == 0) return false;
  }
  return true;
}

void FileStream::advise_sequential(file_offset start, file_offset length) const {
  if (fd_ < 0 || start < 0 || length <= 0) return;
  (void)::posix_fadvise(fd_, static_cast<off_t>(start), static_cast<off_t>(length),
                        POSIX_FADV_SEQUENTIAL);
}

}  // namespace pemzo
