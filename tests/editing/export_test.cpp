// Writing the document's bytes into another file: the changes laid over, any start and length
// across block boundaries, cancelling between blocks, a file that ends early, a full device.
#include "editing/export.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/harness.h"

namespace pemzo {
namespace {

using test::TempFile;

// The optional is dereferenced unchecked and `error` is dropped, so the path must name a file that
// opens; the stream is moved out to the caller.
FileStream read_only(const std::string& path) {
  int error = 0;
  return std::move(*FileStream::open(path, false, &error));
}

// Member order matters: `doc` is built from `file.path()` and `journal` refers into `doc`, so each
// needs the one declared before it. Destruction runs in reverse, so the document goes before its
// temp file.
struct Opened {
  explicit Opened(const std::string& bytes) : file(bytes), doc(read_only(file.path())) {}
  TempFile file;
  Document doc;
  ChangeJournal& journal = DocumentAccess::journal(doc);
};

// Export into a new file beside the document; its bytes afterwards.
std::string export_into(const Document& doc, const std::string& dir, file_offset first,
                        file_offset count, ExportResult* result, const scan_progress& go = {}) {
  const std::string path = dir + "/out.bin";
  // Cases in one test share this path; O_TRUNC keeps a longer earlier export from leaving its tail
  // behind a shorter one.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  EXPECT_GE(fd, 0);
  *result = export_bytes(doc, first, count, fd, go, 4096);
  ::close(fd);
  return test::read_whole_file(path);
}

TEST(Export, AnyRangeWithTheChangesLaidOver) {
  Opened o(test::counting_bytes(20000));
  // Changes at the range's ends, at a block boundary and outside the range.
  journal_record(o.journal, 100, 0xAA, 100 & 0xFF);
  journal_record(o.journal, 4096, 0xBB, 0);
  journal_record(o.journal, 9999, 0xCC, 9999 & 0xFF);
  journal_record(o.journal, 99, 0xDD, 99);
  std::string expected = test::counting_bytes(20000);
  expected[100] = '\xAA';
  expected[4096] = '\xBB';
  expected[9999] = '\xCC';
  expected[99] = '\xDD';
  // {100, 9900} ends at 9999, so changed bytes are its first and last, and the change at 99 must
  // stay out. {4095, 2} takes one byte from each side of the 4096 boundary; {19999, 1} is the
  // file's last byte.
  const struct {
    file_offset first, count;
  } cases[] = {{100, 9900}, {0, 20000}, {4095, 2}, {4096, 4096}, {19999, 1}, {100, 1}};
  for (const auto& c : cases) {
    ExportResult r;
    const std::string got = export_into(o.doc, o.file.dir(), c.first, c.count, &r);
    EXPECT_EQ(r.outcome, ExportResult::written) << c.first;
    EXPECT_EQ(r.done, c.count);
    EXPECT_EQ(got,
              expected.substr(static_cast<std::size_t>(c.first), static_cast<std::size_t>(c.count)))
        << c.first << "+" << c.count;
  }
}

TEST(Export, ReadsAfterTheFirstAreBlockAligned) {
  Opened o(test::counting_bytes(20000));
  std::vector<file_offset> reached;
  ExportResult r;
  export_into(o.doc, o.file.dir(), 100, 10000, &r, [&](file_offset at) {
    reached.push_back(at);
    return true;
  });
  // The callback gets the file offset reached, not a count of bytes: 3996 bytes lead from 100 to
  // 4096, a full block to 8192, and the last 1908 to 10100.
  EXPECT_EQ(reached, (std::vector<file_offset>{4096, 8192, 10100}));
}

TEST(Export, CancelledBetweenBlocks) {
  Opened o(test::counting_bytes(20000));
  ExportResult r;
  int calls = 0;
  // The callback agrees after the first block and refuses after the second, so 2 * 4096 = 8192
  // bytes are already written and stay in the output.
  const std::string got =
      export_into(o.doc, o.file.dir(), 0, 20000, &r, [&](file_offset) { return ++calls < 2; });
  EXPECT_EQ(r.outcome, ExportResult::cancelled);
  EXPECT_EQ(r.done, 8192);
  EXPECT_EQ(got.size(), 8192u);
  // Stopped after the last block, it is done all the same.
  ExportResult last;
  export_into(o.doc, o.file.dir(), 0, 100, &last, [](file_offset) { return false; });
  EXPECT_EQ(last.outcome, ExportResult::written);
}

TEST(Export, AFileThatEndsEarlyIsAShortRead) {
  Opened o(test::counting_bytes(5000));
  ExportResult r;
  // The range asks for offsets up to 9000 but the file stops at 5000, leaving 5000 - 1000 = 4000
  // bytes to export.
  const std::string got = export_into(o.doc, o.file.dir(), 1000, 8000, &r);
  EXPECT_EQ(r.outcome, ExportResult::read_short);
  EXPECT_EQ(r.done, 4000);
  EXPECT_EQ(got, test::counting_bytes(5000).substr(1000));
}

TEST(Export, AWriteThatFailsIsNamed) {
  Opened o(test::counting_bytes(5000));
  // On Linux this device opens normally and fails writes with ENOSPC, so the error comes from the
  // write itself.
  const int full = ::open("/dev/full", O_WRONLY);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  const ExportResult r = export_bytes(o.doc, 0, 5000, full);
  ::close(full);
  EXPECT_EQ(r.outcome, ExportResult::write_failed);
  EXPECT_EQ(r.error, ENOSPC);
}

}  // namespace
}  // namespace pemzo
