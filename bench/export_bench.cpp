// The export of Ctrl+C and F: a whole 1 GiB file written into a new file by the editor's own
// export (the document's reads, the changes laid over, a progress call after every block)
// against `cp` of the same file, and against a plain read/write loop of 1 MiB blocks. The
// source is in the page cache; each round removes the copies first, and the time of a round
// ends when the last write returns (no fsync, as cp does not sync either).
//
//   pemzo_export_bench [directory [size_in_MiB [rounds]]]

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "bench_files.h"
#include "editing/change_journal.h"
#include "editing/document.h"
#include "editing/document_access.h"
#include "editing/export.h"
#include "editing/file_stream.h"

namespace {

using pemzo::file_offset;
using namespace pemzo::bench;

double plain_loop(const std::string& from, const std::string& to) {
  return seconds([&] {
    const int in = open(from.c_str(), O_RDONLY);
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Buffer buf = aligned_buffer(block);
    for (;;) {
      const ssize_t got = read(in, buf.get(), block);
      if (got <= 0 || write(out, buf.get(), static_cast<std::size_t>(got)) != got) break;
    }
    close(in);
    close(out);
  });
}

double editor_export(const std::string& from, const std::string& to, int changes) {
  int error = 0;
  std::optional<pemzo::FileStream> file = pemzo::FileStream::open(from, false, &error);
  std::optional<pemzo::FileStream> own = pemzo::FileStream::open(from, false, &error);
  pemzo::Document doc(std::move(*own));
  pemzo::ChangeJournal& journal = pemzo::DocumentAccess::journal(doc);
  const file_offset size = file->length();
  // Changes spread over the file, as a user's unsaved edits lie.
  for (int i = 0; i < changes; ++i) pemzo::journal_record(journal, size / changes * i, 0x55, 0);
  return seconds([&] {
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    file->advise_sequential(0, size);
    int calls = 0;
    const pemzo::ExportResult r = pemzo::export_bytes(doc, 0, size, out, [&](file_offset) {
      ++calls;
      return true;
    });
    if (r.outcome != pemzo::ExportResult::written) std::fprintf(stderr, "export failed\n");
    close(out);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const Args args = parse_args(argc, argv, "/tmp", 5);
  const std::string src = args.where + "/pemzo-export-bench.bin";
  const std::string dst = args.where + "/pemzo-export-bench.out";
  const file_offset size = static_cast<file_offset>(args.mib) * static_cast<file_offset>(block);
  if (size_of(src) != size) {
    std::uint64_t x = 88172645463325252ull;
    if (!make_file(src, args.mib, [&](std::uint8_t* b) {
          for (std::size_t i = 0; i < block; i += 8) {
            const std::uint64_t v = xorshift(x);
            std::copy_n(reinterpret_cast<const std::uint8_t*>(&v), 8, b + i);
          }
        })) {
      std::fprintf(stderr, "cannot write %s\n", src.c_str());
      return 1;
    }
  }
  const std::string cp = "cp " + src + " " + dst;
  double best_cp = std::numeric_limits<double>::max(), best_loop = best_cp, best_export = best_cp,
         best_changes = best_cp;
  for (int round = 0; round < std::max(args.rounds, 1); ++round) {
    // Each contender writes a new file: the old copy's pages are dropped first, outside the time.
    unlink(dst.c_str());
    best_cp = std::min(best_cp, seconds([&] {
                         if (std::system(cp.c_str()) != 0) std::fprintf(stderr, "cp failed\n");
                       }));
    unlink(dst.c_str());
    best_loop = std::min(best_loop, plain_loop(src, dst));
    unlink(dst.c_str());
    best_export = std::min(best_export, editor_export(src, dst, 0));
    unlink(dst.c_str());
    best_changes = std::min(best_changes, editor_export(src, dst, 19));
  }
  unlink(dst.c_str());
  const double gb = static_cast<double>(size) / 1e9;
  std::printf("| Contender | GB/s | vs cp |\n|---|---|---|\n");
  auto row = [&](const char* name, double s) {
    std::printf("| %s | %.2f | %.2f |\n", name, gb / s, best_cp / s);
  };
  row("`cp`", best_cp);
  row("read/write loop, 1 MiB blocks", best_loop);
  row("Pemzo export", best_export);
  row("Pemzo export, 19 live changes in the journal", best_changes);
  return 0;
}
