// The largest journal: 1048576 live changes (--changes=1048576), and what stays fast with it:
// showing a page (the read, the changes laid over it, the rows and their highlights drawn),
// looking a byte up, recording and undoing a change, a search through the file, and the save.
// Beside each, the same with the journal empty, and the memory the changes take.
//
//   pemzo_journal_bench [directory [rounds]]
//
// The files are made in `directory` (default /tmp) and removed at the end. Times are the best
// round's, per operation.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "commands/editor.h"
#include "commands/page_display.h"
#include "editing/change_journal.h"
#include "editing/document.h"
#include "editing/document_access.h"
#include "editing/scanner.h"
#include "screen/fields.h"

namespace {

using pemzo::file_offset;
using Clock = std::chrono::steady_clock;

constexpr int changes = pemzo::ChangeJournal::max_capacity;

// A host with no terminal: the benchmark draws into the console and presents nothing.
class QuietHost : public pemzo::Host {
 public:
  int write_stdout(std::string_view) override { return 0; }
  void write_stderr(std::string_view) override {}
  void write_notice(std::string_view) override {}
  bool stdout_is_terminal() override { return false; }
  int terminal_rows() override { return 25; }
  int terminal_columns() override { return 80; }
  pemzo::UserInterface* open_screen(int, std::string*) override { return nullptr; }
  void close_screen() override {}
  void write_terminal(std::string_view) override {}
  void wait_any_key() override {}
  bool prompts_from_terminal() override { return false; }
  std::optional<std::uint8_t> read_stdin_byte() override { return std::nullopt; }
  bool utf8_locale() override { return true; }
  bool stdin_cancelled() override { return false; }
  std::int64_t now_ms() override { return 0; }
  int stop_signal() override { return 0; }
};

long max_rss_kib() {
  struct rusage u {};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// The benchmark file's byte at `offset`: lower-case letters in turn.
std::uint8_t file_byte(file_offset offset) {
  return static_cast<std::uint8_t>('a' + offset % 26);
}

bool write_file(const std::string& path, file_offset size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  std::vector<std::uint8_t> block(1 << 20);
  bool ok = true;
  for (file_offset at = 0; at < size && ok; at += static_cast<file_offset>(block.size())) {
    for (std::size_t i = 0; i < block.size(); ++i)
      block[i] = file_byte(at + static_cast<file_offset>(i));
    const auto n = static_cast<std::size_t>(std::min<file_offset>(size - at, block.size()));
    ok = ::pwrite(fd, block.data(), n, at) == static_cast<ssize_t>(n);
  }
  return ::close(fd) == 0 && ok;
}

// The best of `rounds` runs of `run`, which does `count` operations, in nanoseconds each.
double best_ns(int rounds, int count, const std::function<void()>& run) {
  double best = 1e300;
  for (int r = 0; r < rounds; ++r) {
    const auto start = Clock::now();
    run();
    const std::chrono::duration<double, std::nano> took = Clock::now() - start;
    best = std::min(best, took.count() / count);
  }
  return best;
}

// An editor on `path` as start-up leaves it, with room for every change.
void open_editor(pemzo::Editor& e, const std::string& path) {
  int error = 0;
  auto file = pemzo::FileStream::open(path, true, &error);
  if (!file) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    std::exit(1);
  }
  pemzo::DocumentAccess::file(e.doc) = std::move(*file);
  pemzo::EditorState& s = e.st;
  s.file_name = path;
  s.last_offset = pemzo::DocumentAccess::file(e.doc).length() - 1;
  e.view.columns.offset_digits = pemzo::layout::offset_digits_for(s.last_offset);
  e.fields.title = pemzo::title_row_for(s.last_offset, e.view.columns);
  e.doc.load_page(0, static_cast<std::size_t>(s.geometry.page_size));
  pemzo::DocumentAccess::journal(e.doc).capacity = changes;
  pemzo::journal_reset(pemzo::DocumentAccess::journal(e.doc));
}

struct JournalEntryCopy {
  file_offset offset;
  std::uint8_t old_byte, new_byte;
};
JournalEntryCopy copy(const pemzo::JournalEntry& e) {
  return {e.offset, e.old_byte, e.new_byte};
}

struct Layout {
  const char* name;
  file_offset file_size;
  file_offset stride;  // one change every `stride` bytes from offset 0
};

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "/tmp";
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  const Layout layouts[] = {
      {"every byte of the first 1 MiB changed (256 changes on each page shown)", 64 << 20, 1},
      {"one change every 64 bytes over 64 MiB (4 on each page shown)", 64 << 20, 64},
  };
  std::printf("| Journal | Operation | Time |\n|---|---|---|\n");
  for (const Layout& layout : layouts) {
    const std::string path = dir + "/pemzo-journal-bench.bin";
    if (!write_file(path, layout.file_size)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    QuietHost host;
    pemzo::Editor e(host);
    open_editor(e, path);
    const file_offset pages_changed = changes * layout.stride / 256;
    auto show_pages = [&](int count) {
      for (int k = 0; k < count; ++k) {
        const file_offset page = (static_cast<file_offset>(k) * 7919 % pages_changed) * 256;
        pemzo::show_page(e, page);
      }
    };
    constexpr int pages = 4096;
    const double empty_page = best_ns(rounds, pages, [&] { show_pages(pages); });

    const long rss_before = max_rss_kib();
    const auto fill_start = Clock::now();
    for (int k = 0; k < changes; ++k) {
      const file_offset at = static_cast<file_offset>(k) * layout.stride;
      pemzo::journal_record(pemzo::DocumentAccess::journal(e.doc), at,
                            static_cast<std::uint8_t>('A' + k % 26), file_byte(at));
    }
    const std::chrono::duration<double> fill = Clock::now() - fill_start;
    const long rss_after = max_rss_kib();
    if (pemzo::DocumentAccess::journal(e.doc).change_count != changes) {
      std::fprintf(stderr, "the journal took %d changes\n",
                   pemzo::DocumentAccess::journal(e.doc).change_count);
      return 1;
    }
    const double full_page = best_ns(rounds, pages, [&] { show_pages(pages); });

    volatile int sink = 0;
    constexpr int lookups = 1 << 20;
    const double lookup = best_ns(rounds, lookups, [&] {
      std::uint64_t x = 88172645463325252ull;
      for (int k = 0; k < lookups; ++k) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        sink = sink + pemzo::journal_lookup(pemzo::DocumentAccess::journal(e.doc),
                                            static_cast<file_offset>(x % (changes * layout.stride)))
                          .value_or(0);
      }
    });
    // An undo of the newest change and the change typed again (the top slot), and an undo of
    // the oldest (every slot above it moves down) with the change typed again: the journal
    // stays full.
    auto undo_and_again = [&](bool oldest) {
      const JournalEntryCopy c =
          oldest ? copy(pemzo::DocumentAccess::journal(e.doc).entries.front())
                 : copy(pemzo::DocumentAccess::journal(e.doc).entries[changes - 1]);
      pemzo::journal_undo(pemzo::DocumentAccess::journal(e.doc), c.offset);
      pemzo::journal_record(pemzo::DocumentAccess::journal(e.doc), c.offset, c.new_byte,
                            c.old_byte);
    };
    const double again = best_ns(rounds, 1000, [&] {
      for (int k = 0; k < 1000; ++k) undo_and_again(false);
    });
    const double undo_oldest = best_ns(rounds, 10, [&] {
      for (int k = 0; k < 10; ++k) undo_and_again(true);
    });

    // An absent pattern through the whole file, the changes laid over each block.
    const std::vector<std::uint8_t> absent = {'P', 'e', 'm', 'z', 'o', '!'};
    auto search = [&] {
      pemzo::ScanRequest r;
      r.pattern = absent;
      r.start = 0;
      r.end = layout.file_size;
      const pemzo::block_reader reader = [&](file_offset at, std::uint8_t* dest, std::size_t n) {
        return e.doc.read(at, dest, n);
      };
      sink = sink + static_cast<int>(pemzo::scan_for(r, reader).outcome);
    };
    const double search_full = best_ns(rounds, 1, search);
    pemzo::ChangeJournal saved = pemzo::DocumentAccess::journal(e.doc);
    pemzo::journal_reset(pemzo::DocumentAccess::journal(e.doc));
    pemzo::DocumentAccess::journal(e.doc).change_count = 0;
    const double search_empty = best_ns(rounds, 1, search);
    pemzo::DocumentAccess::journal(e.doc) = saved;

    // The save: every change written into the file in place, once.
    const auto save_start = Clock::now();
    const std::size_t failed = pemzo::journal_write_back(pemzo::DocumentAccess::journal(e.doc),
                                                         pemzo::DocumentAccess::file(e.doc))
                                   .size();
    const std::chrono::duration<double> save = Clock::now() - save_start;

    std::printf("| %s | fill: 1048576 journal_record calls | %.0f ms |\n", layout.name,
                fill.count() * 1e3);
    if (&layout == &layouts[0])  // the peak grows only once
      std::printf(
          "| | memory the changes took (peak RSS growth) | %.0f MiB (%.0f bytes a change) |\n",
          (rss_after - rss_before) / 1024.0, (rss_after - rss_before) * 1024.0 / changes);
    std::printf("| | a page shown (show_page), journal empty | %.2f us |\n", empty_page / 1e3);
    std::printf("| | a page shown (show_page), 1048576 changes | %.2f us |\n", full_page / 1e3);
    std::printf("| | journal_lookup of a random offset | %.0f ns |\n", lookup);
    std::printf("| | undo of the newest change, typed again | %.0f ns |\n", again);
    std::printf("| | undo of the oldest change (slot 0), typed again | %.2f ms |\n",
                undo_oldest / 1e6);
    std::printf("| | search of 64 MiB, journal empty | %.1f ms |\n", search_empty / 1e6);
    std::printf("| | search of 64 MiB, 1048576 changes | %.1f ms |\n", search_full / 1e6);
    std::printf("| | the save (journal_write_back), %zu not written | %.2f s |\n", failed,
                save.count());
    std::remove(path.c_str());
    if (sink == 12345) std::printf(" ");
  }
  return 0;
}
