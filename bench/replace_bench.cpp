// Replace with A beside a paste of as many bytes: every 00 of 512 KiB of zeros replaced by FF
// (524288 changes, --changes=1048576) with the block-wise replace, against setting the same
// 524288 bytes in one go as a 1 MiB hex paste does, and against the match-by-match way (one
// scan and one record per match, as replace ran before) over its first matches. Then showing
// a page among the changes: its read with the changes laid over.
//
//   pemzo_replace_bench [directory [rounds]]
//
// The file is made in `directory` (default /tmp) and removed at the end. Times are the best
// round's.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "editing/bulk_replace.h"
#include "editing/change_journal.h"
#include "editing/document.h"
#include "editing/file_stream.h"
#include "editing/scanner.h"

namespace {

using pemzo::file_offset;
using Clock = std::chrono::steady_clock;

constexpr int size = 512 << 10;

double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

struct Opened {
  explicit Opened(const std::string& path)
      : doc(open_stream(path), pemzo::Document::max_capacity) {}
  static pemzo::FileStream open_stream(const std::string& path) {
    int error = 0;
    return std::move(*pemzo::FileStream::open(path, false, &error));
  }
  pemzo::Document doc;
};

const std::vector<std::uint8_t> zero = {0x00}, ff = {0xFF}, all = {0xFF};

double bulk(const std::string& path, long* replaced) {
  Opened o(path);
  pemzo::BulkReplaceRequest r;
  r.scan.pattern = zero;
  r.scan.end = o.doc.length();
  r.bytes = ff;
  r.mask = all;
  const auto t = Clock::now();
  const pemzo::BulkReplaceOutcome out =
      pemzo::bulk_replace(o.doc, r, [](file_offset, long) { return true; });
  const double s = seconds_since(t);
  *replaced = out.replaced;
  return s;
}

double paste(const std::string& path) {
  Opened o(path);
  const std::vector<std::uint8_t> bytes(size, 0xFF);
  const auto t = Clock::now();
  o.doc.edit(0, bytes);
  return seconds_since(t);
}

// The way replace ran before: a scan from behind each match for the next, and its bytes
// recorded one by one; `count` matches.
double one_by_one(const std::string& path, int count) {
  Opened o(path);
  const pemzo::block_reader read = [&o](file_offset at, std::uint8_t* dest, std::size_t n) {
    return o.doc.read(at, dest, n);
  };
  const auto t = Clock::now();
  file_offset from = 0;
  for (int k = 0; k < count; ++k) {
    pemzo::ScanRequest r;
    r.pattern = zero;
    r.start = from;
    r.end = o.doc.length();
    const pemzo::ScanResult found = pemzo::scan_for(r, read);
    if (found.outcome != pemzo::ScanOutcome::found) break;
    o.doc.edit(found.offset, ff);
    from = found.offset + 1;
  }
  return seconds_since(t);
}

// Showing pages among the changes: each page's read with the changes laid over; per page.
double page_reads(const std::string& path) {
  Opened o(path);
  o.doc.edit(0, std::vector<std::uint8_t>(size, 0xFF));
  std::uint8_t page[256];
  const int pages = 4096;
  const auto t = Clock::now();
  for (int k = 0; k < pages; ++k)
    o.doc.read(static_cast<file_offset>(k * 7919 % (size / 256)) * 256, page, sizeof page);
  return seconds_since(t) / pages;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "/tmp";
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const std::string path = dir + "/pemzo-replace-bench.bin";
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::vector<char> zeros(size, 0);
    if (fd < 0 || ::write(fd, zeros.data(), zeros.size()) != size) {
      std::perror(path.c_str());
      return 1;
    }
    ::close(fd);
  }
  constexpr int before_count = 4096;
  double best_bulk = 1e9, best_paste = 1e9, best_before = 1e9, best_page = 1e9;
  long replaced = 0;
  for (int r = 0; r < rounds; ++r) {
    best_bulk = std::min(best_bulk, bulk(path, &replaced));
    best_paste = std::min(best_paste, paste(path));
    best_before = std::min(best_before, one_by_one(path, before_count));
    best_page = std::min(best_page, page_reads(path));
  }
  ::unlink(path.c_str());
  std::printf("| Contender (512 KiB of zeros, 524288 changes) | time |\n|---|---|\n");
  std::printf("| replace all 00 by FF, block-wise (%ld replaced) | %.1f ms |\n", replaced,
              best_bulk * 1e3);
  std::printf("| the same 524288 bytes set at once (a 1 MiB hex paste) | %.1f ms |\n",
              best_paste * 1e3);
  std::printf("| match by match, first %d matches | %.1f ms (%.1f s for 524288 at that rate) |\n",
              before_count, best_before * 1e3, best_before / before_count * 524288);
  std::printf("| a page among the 524288 changes, read with them laid over | %.2f us |\n",
              best_page * 1e6);
  return 0;
}
