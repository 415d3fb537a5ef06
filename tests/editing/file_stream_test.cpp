// The file stream: what it opens, reading and writing by offset, and closing.

#include "editing/file_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/harness.h"

namespace pemzo {
namespace {

TEST(FileStream, OpensOnlyRegularFilesAndBlockDevices) {
  test::TempFile file("abc");
  const std::string fifo = file.dir() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  struct Case {
    std::string path;
    bool writable;
    int error;  // 0: opens
  };
  const std::vector<Case> cases = {
      {file.path(), true, 0},
      {file.path(), false, 0},
      {file.dir() + "/missing", false, ENOENT},
      {file.dir(), false, EISDIR},
      {file.dir(), true, EISDIR},
      {fifo, false, ENOTBLK},  // no writer: must not wait for one
      {"/dev/null", false, ENOTBLK},
      {"/dev/zero", false, ENOTBLK},
      // Size 0, and a read there fails instead of ending: no size can be known.
      {"/proc/self/mem", false, FileStream::size_unknown},
      {"/proc/self/mem", true, FileStream::size_unknown},
      {"/proc/self/pagemap", false, FileStream::size_unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.writable ? " rw" : " ro"));
    int error = -1;
    const auto started = std::chrono::steady_clock::now();
    auto stream = FileStream::open(c.path, c.writable, &error);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(stream.has_value(), c.error == 0);
    if (stream) {
      EXPECT_TRUE(stream->is_open());
      EXPECT_EQ(stream->writable(), c.writable);
      EXPECT_EQ(stream->length(), 3);
    }
  }
}

TEST(FileStream, ReadsAtOffsetsAndStopsAtTheEnd) {
  test::TempFile file(test::counting_bytes(300));
  auto s = FileStream::open(file.path(), false, nullptr);
  ASSERT_TRUE(s);
  std::uint8_t buf[256] = {};
  EXPECT_EQ(s->read_at(256, buf, 256), 44u);  // a short last page
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(buf[43], 43);
  EXPECT_EQ(s->read_at(300, buf, 256), 0u);
  EXPECT_EQ(s->read_at(-1, buf, 1), 0u);
  EXPECT_EQ(s->read_at(0x41, buf, 1), 1u);
  EXPECT_EQ(buf[0], 0x41);
}

TEST(FileStream, WritesOneByteInPlaceAndSyncs) {
  test::TempFile file("0123456789");
  auto s = FileStream::open(file.path(), true, nullptr);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->replace_byte(3, '3', 'x').outcome, ByteWrite::written);
  const IoResult r = s->sync_and_close();
  EXPECT_TRUE(r.ok) << r.message();
  EXPECT_FALSE(s->is_open());
  EXPECT_TRUE(s->sync_and_close().ok);  // closed already
  EXPECT_EQ(file.contents(), "012x456789");
}

// Only a byte that still holds the expected value is written, and only inside the file.
TEST(FileStream, ReplacesOnlyTheExpectedByteInsideTheFile) {
  struct Case {
    file_offset offset;
    char expected;
    ByteWrite::Outcome outcome;
    char found;
    std::string after;
  };
  const Case cases[] = {
      {0, '0', ByteWrite::written, 0, "x123456789"},
      {9, '9', ByteWrite::written, 0, "012345678x"},
      {4, 'Z', ByteWrite::changed, '4', "0123456789"},
      {10, '0', ByteWrite::past_end, 0, "0123456789"},
      {1 << 20, '0', ByteWrite::past_end, 0, "0123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    test::TempFile file("0123456789");
    auto s = FileStream::open(file.path(), true, nullptr);
    ASSERT_TRUE(s);
    const ByteWrite w = s->replace_byte(c.offset, static_cast<std::uint8_t>(c.expected), 'x');
    EXPECT_EQ(w.outcome, c.outcome);
    if (c.outcome == ByteWrite::changed) {
      EXPECT_EQ(w.found, c.found);
    }
    EXPECT_TRUE(s->sync_and_close().ok);
    EXPECT_EQ(file.contents(), c.after);
  }
}

// Another program cuts the file between the write's length check and the write itself: the
// byte is not written and the file keeps the length it was cut to. The emptied file must not
// come back as 49 bytes.
TEST(FileStream, AFileCutDuringTheWriteDoesNotGrow) {
  struct Case {
    bool plain;  // the path used where the file cannot be mapped
    off_t cut_to;
    ByteWrite::Outcome outcome;
  };
  const Case cases[] = {
      {false, 0, ByteWrite::past_end},   {false, 10, ByteWrite::past_end},
      {false, 48, ByteWrite::past_end},  {false, 49, ByteWrite::written},
      {false, 5000, ByteWrite::written}, {true, 48, ByteWrite::past_end},
      {true, 60, ByteWrite::written},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.plain ? "plain" : "mapped") + " cut to " + std::to_string(c.cut_to));
    test::TempFile file(test::counting_bytes(8192));
    auto s = FileStream::open(file.path(), true, nullptr);
    ASSERT_TRUE(s);
    s->plain_writes = c.plain;
    s->between_check_and_write = [&] { ASSERT_EQ(::truncate(file.path().c_str(), c.cut_to), 0); };
    EXPECT_EQ(s->replace_byte(48, 48, 'x').outcome, c.outcome);
    EXPECT_TRUE(s->sync_and_close().ok);
    std::string expected = test::counting_bytes(8192).substr(0, c.cut_to);
    if (c.outcome == ByteWrite::written) expected[48] = 'x';
    EXPECT_EQ(file.contents(), expected);
  }
}

// A byte stored past the end of a cut file's last page is taken back: when the other program
// lengthens the file again, its bytes there are zeros, not the refused change. On tmpfs, which
// does not clear a page's tail when a file grows, when /dev/shm has one.
TEST(FileStream, ARefusedByteDoesNotComeBackWhenTheFileIsLengthenedAgain) {
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string saved = tmpdir != nullptr ? tmpdir : "";
  if (::access("/dev/shm", W_OK) == 0) ::setenv("TMPDIR", "/dev/shm", 1);
  test::TempFile file(std::string(8192, '\0'));
  if (tmpdir != nullptr)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  auto s = FileStream::open(file.path(), true, nullptr);
  ASSERT_TRUE(s);
  s->between_check_and_write = [&] { ASSERT_EQ(::truncate(file.path().c_str(), 10), 0); };
  EXPECT_EQ(s->replace_byte(48, 0, 'x').outcome, ByteWrite::past_end);
  ASSERT_EQ(::truncate(file.path().c_str(), 8192), 0);
  EXPECT_TRUE(s->sync_and_close().ok);
  EXPECT_EQ(file.contents(), std::string(8192, '\0'));
}

TEST(FileStream, FailedWritesAreReported) {
  test::TempFile file("0123456789");
  auto ro = FileStream::open(file.path(), false, nullptr);
  ASSERT_TRUE(ro);
  const ByteWrite w = ro->replace_byte(3, '3', 'x');
  EXPECT_EQ(w.outcome, ByteWrite::failed);
  EXPECT_EQ(w.error, EBADF);
  EXPECT_EQ(ro->replace_byte(-1, '0', 'x').outcome, ByteWrite::failed);

  FileStream closed;
  EXPECT_EQ(closed.replace_byte(0, '0', 'x').outcome, ByteWrite::failed);
  EXPECT_EQ(file.contents(), "0123456789");
}

TEST(FileStream, MoveHandsTheDescriptorOver) {
  test::TempFile a("aaaa"), b("bb");
  auto sa = FileStream::open(a.path(), true, nullptr);
  auto sb = FileStream::open(b.path(), true, nullptr);
  ASSERT_TRUE(sa && sb);
  const int fd_b = sb->fd();
  *sa = std::move(*sb);
  EXPECT_FALSE(sb->is_open());
  EXPECT_EQ(sa->fd(), fd_b);
  EXPECT_EQ(sa->length(), 2);
}

// A loop device over a temp file: sized by the device, read and written like a file.
TEST(FileStream, BlockDeviceIsSizedAndEdited) {
  test::TempFile backing(test::counting_bytes(64 * 1024));
  const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  if (control < 0) GTEST_SKIP() << "no access to /dev/loop-control: " << std::strerror(errno);
  const int n = ::ioctl(control, LOOP_CTL_GET_FREE);
  ::close(control);
  if (n < 0) GTEST_SKIP() << "no free loop device: " << std::strerror(errno);
  const std::string device = "/dev/loop" + std::to_string(n);
  const int dev = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
  if (dev < 0) GTEST_SKIP() << "cannot open " << device << ": " << std::strerror(errno);
  const int back = ::open(backing.path().c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(back, 0);
  const bool attached = ::ioctl(dev, LOOP_SET_FD, back) == 0;
  const int attach_error = errno;
  ::close(back);
  if (!attached) {
    ::close(dev);
    GTEST_SKIP() << "cannot attach " << device << ": " << std::strerror(attach_error);
  }

  {
    int error = 0;
    auto s = FileStream::open(device, true, &error);
    EXPECT_TRUE(s) << std::strerror(error);
    if (s) {
      EXPECT_EQ(s->length(), 64 * 1024);
      std::uint8_t b = 0;
      EXPECT_EQ(s->read_at(0x1234, &b, 1), 1u);
      EXPECT_EQ(b, 0x34);
      EXPECT_EQ(s->replace_byte(0x1234, 0x34, 0xAB).outcome, ByteWrite::written);
      EXPECT_TRUE(s->sync_and_close().ok);
    }
  }
  ::ioctl(dev, LOOP_CLR_FD, 0);
  ::close(dev);
  EXPECT_EQ(static_cast<std::uint8_t>(backing.contents()[0x1234]), 0xAB);
}

// Whether a range is in the page cache decides whether a long scan takes more threads.
TEST(FileStream, TellsWhetherARangeIsInThePageCache) {
  const std::string bytes = test::counting_bytes(1 << 20);
  test::TempFile file(bytes);
  int error = 0;
  auto stream = FileStream::open(file.path(), false, &error);
  ASSERT_TRUE(stream);
  std::vector<std::uint8_t> sink(bytes.size());
  ASSERT_EQ(stream->read_at(0, sink.data(), sink.size()), sink.size());
  EXPECT_TRUE(stream->in_page_cache(0, 1 << 20));
  // Written out and dropped from the cache: a scan would come from the disk.
  ASSERT_EQ(::fdatasync(stream->fd()), 0);
  ASSERT_EQ(::posix_fadvise(stream->fd(), 0, 0, POSIX_FADV_DONTNEED), 0);
  if (stream->in_page_cache(0, 1 << 20)) GTEST_SKIP() << "the file system keeps its pages";
  // Read in again: in the cache again.
  ASSERT_EQ(stream->read_at(0, sink.data(), sink.size()), sink.size());
  EXPECT_TRUE(stream->in_page_cache(0, 1 << 20));
  EXPECT_FALSE(stream->in_page_cache(0, 0));
}

}  // namespace
}  // namespace pemzo

namespace pemzo {
namespace {

// Many bytes at once, pages shared: each gets what replace_byte alone would give it, the
// bytes of a page written through one mapping.
TEST(FileStreamMany, EachByteAsReplaceByteWouldHaveIt) {
  struct Case {
    const char* what;
    off_t cut_to;  // by the hook between the length check and the writes; -1: no cut
    bool plain;
  } cases[] = {
      {"no cut", -1, false},
      {"cut inside the second page", 4100, false},
      {"cut to the first page", 4000, false},
      {"emptied", 0, false},
      {"cut on a page boundary", 4096, false},
      {"plain writes, cut", 4100, true},
  };
  // Offsets over three pages of a 10000-byte file, one past its end; 5 and 4097 hold other
  // values than the change expects.
  const std::vector<file_offset> offsets = {0, 5, 7, 4095, 4096, 4097, 4099, 4100, 9999, 10000};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool together : {true, false}) {
      test::TempFile file(test::counting_bytes(10000));
      auto s = FileStream::open(file.path(), true, nullptr);
      ASSERT_TRUE(s);
      s->plain_writes = c.plain;
      if (c.cut_to >= 0)
        s->between_check_and_write = [&] {
          ASSERT_EQ(::truncate(file.path().c_str(), c.cut_to), 0);
          s->between_check_and_write = nullptr;  // one cut
        };
      std::vector<PlannedByte> planned;
      for (const file_offset o : offsets) {
        const auto expected = static_cast<std::uint8_t>(o == 5 || o == 4097 ? 0xEE : o % 256);
        planned.push_back({o, expected, 'x', {}});
      }
      if (together) {
        s->replace_bytes(planned);
      } else {
        for (PlannedByte& b : planned) b.result = s->replace_byte(b.offset, b.expected, b.value);
      }
      EXPECT_TRUE(s->sync_and_close().ok);
      std::string expected = test::counting_bytes(10000);
      if (c.cut_to >= 0) expected.resize(static_cast<std::size_t>(c.cut_to));
      for (const PlannedByte& b : planned) {
        const bool inside = b.offset < static_cast<file_offset>(expected.size());
        const bool differs = b.offset == 5 || b.offset == 4097;
        const ByteWrite::Outcome want = !inside   ? ByteWrite::past_end
                                        : differs ? ByteWrite::changed
                                                  : ByteWrite::written;
        EXPECT_EQ(b.result.outcome, want) << (together ? "together " : "alone ") << b.offset;
        if (want == ByteWrite::changed) {
          EXPECT_EQ(b.result.found, b.offset % 256);
        }
        if (want == ByteWrite::written) expected[static_cast<std::size_t>(b.offset)] = 'x';
      }
      EXPECT_EQ(file.contents(), expected) << (together ? "together" : "alone");
    }
  }
}

}  // namespace
}  // namespace pemzo
