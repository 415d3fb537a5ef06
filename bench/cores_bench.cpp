// The scans over several cores in one run, on one 1 GiB file of random bytes in the page cache:
// every kind of search (text forward and backward, hex, any case) and the next-difference scan
// of two equal files, each with 1 worker (the scan of one range, as before) and with 8 (the
// sliced scan), beside pread of the same file alone with 1 and with 8 threads. Then a forward
// search with 8 workers through the file evicted from the page cache, against cat.
//
//   pemzo_cores_bench [directory [size_in_MiB [rounds]]]
//   pemzo_cores_bench --pread file... [rounds]
//
// The second form prints the best round's seconds of a one-thread loop of 1 MiB preads over
// each file in turn: the base that bench/peers/cores sets the end-to-end times beside.
//
// Each contender runs `rounds` times, interleaved within each round; the best round is
// reported in GB/s (10^9 bytes/s) with its ratios to pread alone with 1 and with 8 threads.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_files.h"
#include "editing/byte_search.h"
#include "editing/change_journal.h"
#include "editing/compare.h"
#include "editing/document.h"
#include "editing/file_stream.h"
#include "editing/scanner.h"
#include "editing/sliced_scan.h"

namespace {

using pemzo::file_offset;
using namespace pemzo::bench;

bool make_random_file(const std::string& path, std::size_t mib) {
  if (size_of(path) == static_cast<file_offset>(mib * block)) return true;
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  return make_file(path, mib, [&](std::uint8_t* buf) {
    for (std::size_t i = 0; i < block; i += 8) {
      const std::uint64_t v = xorshift(x);
      std::memcpy(buf + i, &v, 8);
    }
  });
}

// pread of the whole file in 1 MiB blocks by `threads` threads, taking 16 MiB stretches in
// order (as the sliced scan takes its slices).
std::size_t pread_threads(const std::string& path, unsigned threads) {
  const int fd = open(path.c_str(), O_RDONLY);
  const file_offset size = size_of(path);
  constexpr file_offset stretch = file_offset{16} << 20;
  std::atomic<file_offset> next{0};
  std::atomic<std::size_t> sum{0};
  const auto work = [&] {
    Buffer buf = aligned_buffer(block);
    std::size_t mine = 0;
    for (file_offset at; (at = next.fetch_add(stretch)) < size;) {
      const file_offset end = std::min(size, at + stretch);
      for (file_offset b = at; b < end; b += static_cast<file_offset>(block)) {
        const ssize_t got = pread(fd, buf.get(), block, b);
        if (got <= 0) break;
        mine += buf.get()[0];
      }
    }
    sum += mine;
  };
  if (threads <= 1) {
    work();
  } else {
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < threads; ++k) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
  }
  close(fd);
  return sum;
}

struct Open {
  std::optional<pemzo::FileStream> file;  // the file's own stream, for the advice and the plan
  std::optional<pemzo::Document> doc;     // the document over a second one, as the editor reads
  explicit Open(const std::string& path) {
    int error = 0;
    file = pemzo::FileStream::open(path, false, &error);
    if (std::optional<pemzo::FileStream> own = pemzo::FileStream::open(path, false, &error))
      doc.emplace(std::move(*own));
  }
};

// `threads` workers where the range is in the page cache, as the editor plans its scans.
pemzo::SlicePlan plan_of(unsigned threads, const pemzo::FileStream& file) {
  pemzo::SlicePlan plan;
  plan.threads = threads;
  plan.cached = [&file](file_offset low, file_offset high) {
    return file.in_page_cache(low, high - low);
  };
  return plan;
}

// A search as the editor runs it: the document's reads, a progress call from the calling
// thread that reads the clock, `threads` workers.
file_offset search(const std::string& path, const std::vector<std::uint8_t>& pattern, bool backward,
                   bool any_case, unsigned threads) {
  Open o(path);
  if (!o.file) return -2;
  pemzo::ScanRequest r;
  r.pattern = pattern;
  r.end = o.doc->length();
  r.any_case = any_case;
  o.file->advise_sequential(0, r.end);
  const pemzo::block_reader read = [&o](file_offset at, std::uint8_t* d, std::size_t n) {
    return o.doc->read(at, d, n);
  };
  std::int64_t last_ns = 0;
  const pemzo::scan_progress watch = [&last_ns](file_offset) {
    last_ns = std::chrono::steady_clock::now().time_since_epoch().count();
    return true;
  };
  const pemzo::SlicePlan plan = plan_of(threads, *o.file);
  const pemzo::ScanResult res =
      backward ? sliced_scan_back_for(r, read, watch, plan) : sliced_scan_for(r, read, watch, plan);
  return res.outcome == pemzo::ScanOutcome::found ? res.offset : -1;
}

file_offset difference(const std::string& a_path, const std::string& b_path, unsigned threads) {
  Open a(a_path), b(b_path);
  if (!a.file || !b.file) return -2;
  pemzo::DifferenceRequest r;
  r.end = a.doc->length();
  r.other_length = b.file->length();
  a.file->advise_sequential(0, r.end);
  b.file->advise_sequential(0, r.end);
  const pemzo::ScanResult res = sliced_find_difference(
      r, [&a](file_offset at, std::uint8_t* d, std::size_t n) { return a.doc->read(at, d, n); },
      [&b](file_offset at, std::uint8_t* d, std::size_t n) { return b.file->read_at(at, d, n); },
      [](file_offset) { return true; }, plan_of(threads, *a.file));
  return res.outcome == pemzo::ScanOutcome::found ? res.offset : -1;
}

struct Contender {
  std::string name;
  std::function<void()> run;
};

// Best seconds of each contender over `rounds` interleaved rounds; `before` runs before each.
std::vector<double> race(const std::vector<Contender>& contenders, int rounds,
                         const std::function<void()>& before = {}) {
  std::vector<double> best(contenders.size(), 1e30);
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t k = 0; k < contenders.size(); ++k) {
      if (before) before();
      best[k] = std::min(best[k], seconds(contenders[k].run));
    }
  }
  return best;
}

int time_preads(const std::vector<std::string>& files, int rounds) {
  volatile std::size_t sink = 0;
  double best = 1e30;
  for (int round = 0; round < std::max(rounds, 1); ++round)
    best = std::min(best, seconds([&] {
                      for (const std::string& f : files) sink = sink + pread_threads(f, 1);
                    }));
  std::printf("%.6f\n", best);
  return sink == 42 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--pread") {
    std::vector<std::string> files;
    int rounds = 3;
    for (int k = 2; k < argc; ++k) {
      const std::string a = argv[k];
      if (!a.empty() && a.find_first_not_of("0123456789") == std::string::npos)
        rounds = std::atoi(a.c_str());
      else
        files.push_back(a);
    }
    return time_preads(files, rounds);
  }
  const auto [dir, mib, rounds] = parse_args(argc, argv, "/tmp", 3);
  volatile std::size_t sink = 0;
  const std::string path = dir + "/pemzo-cores-bench.bin";
  const std::string copy = dir + "/pemzo-cores-bench-copy.bin";
  if (!make_random_file(path, mib)) {
    std::fprintf(stderr, "cannot make %s\n", path.c_str());
    return 1;
  }
  if (size_of(copy) != size_of(path) &&
      std::system(("cp '" + path + "' '" + copy + "'").c_str()) != 0)
    return 1;
  sink = sink + pread_threads(path, 1) + pread_threads(copy, 1);  // into the page cache
  const file_offset bytes = size_of(path);

  const std::string text = "Zq#9xK!2wM@4vB&7";
  const std::vector<std::uint8_t> text_bytes(text.begin(), text.end());
  const std::vector<std::uint8_t> hex_bytes = {0x9C, 0x31, 0xE7, 0x05, 0xAA, 0x10, 0x77, 0xD2};
  for (const auto* p : {&text_bytes, &hex_bytes})
    if (search(path, *p, false, false, 8) != -1) std::fprintf(stderr, "note: a pattern occurs\n");

  std::printf("CPUs this process may use: %u; SIMD level %s\n\n",
              std::thread::hardware_concurrency(),
              pemzo::simd_level_name(pemzo::best_simd_level()));
  std::printf(
      "| Scan (%zu MiB, cached) | 1 thread GB/s | vs pread with 1 | 8 threads GB/s | vs pread with "
      "8 | 8 vs 1 |\n",
      mib);
  std::printf("|---|---|---|---|---|---|\n");

  struct Kind {
    std::string name;
    std::function<void(unsigned)> run;
    file_offset bytes;
  };
  const std::vector<Kind> kinds = {
      {"pread alone", [&](unsigned t) { sink = sink + pread_threads(path, t); }, bytes},
      {"text forward (F5)",
       [&](unsigned t) { sink = sink + search(path, text_bytes, false, false, t); }, bytes},
      {"text backward (Ctrl+P)",
       [&](unsigned t) { sink = sink + search(path, text_bytes, true, false, t); }, bytes},
      {"hex forward (F6)",
       [&](unsigned t) { sink = sink + search(path, hex_bytes, false, false, t); }, bytes},
      {"hex backward", [&](unsigned t) { sink = sink + search(path, hex_bytes, true, false, t); },
       bytes},
      {"any case (Ctrl+F)",
       [&](unsigned t) { sink = sink + search(path, text_bytes, false, true, t); }, bytes},
      {"pread of both files",
       [&](unsigned t) { sink = sink + pread_threads(path, t) + pread_threads(copy, t); },
       2 * bytes},
      {"next difference (Ctrl+D), both read",
       [&](unsigned t) { sink = sink + difference(path, copy, t); }, 2 * bytes},
  };
  std::vector<Contender> contenders;
  for (const Kind& k : kinds)
    for (const unsigned t : {1u, 8u}) contenders.push_back({k.name, [&k, t] { k.run(t); }});
  const std::vector<double> best = race(contenders, rounds);
  double pread1 = 0, pread8 = 0;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const double one = static_cast<double>(kinds[i].bytes) / best[2 * i] / 1e9;
    const double eight = static_cast<double>(kinds[i].bytes) / best[2 * i + 1] / 1e9;
    // The differences are set beside pread of both files, the searches beside pread of one.
    if (kinds[i].name == "pread alone" || kinds[i].name == "pread of both files") {
      pread1 = one;
      pread8 = eight;
    }
    std::printf("| %s | %.2f | %.2f | %.2f | %.2f | %.2f |\n", kinds[i].name.c_str(), one,
                one / pread1, eight, eight / pread8, eight / one);
  }

  // Where more threads stop helping: pread alone by the number of threads.
  std::vector<Contender> by_threads;
  const std::vector<unsigned> counts = {1, 2, 4, 6, 8, 12, 15};
  for (const unsigned t : counts)
    by_threads.push_back({"", [&, t] { sink = sink + pread_threads(path, t); }});
  const std::vector<double> reads = race(by_threads, rounds);
  std::printf("\n| pread alone, threads |");
  for (const unsigned t : counts) std::printf(" %u |", t);
  std::printf("\n|---|");
  for (std::size_t i = 0; i < counts.size(); ++i) std::printf("---|");
  std::printf("\n| GB/s |");
  for (const double s : reads) std::printf(" %.2f |", static_cast<double>(bytes) / s / 1e9);
  std::printf("\n");

  // Evicted before each round: cat, and the forward search with 8 workers and with 1.
  const std::string cat = "cat '" + path + "' >/dev/null";
  const std::vector<Contender> evicted = {
      {"cat", [&] { sink = sink + static_cast<std::size_t>(std::system(cat.c_str())); }},
      {"text forward, 1 thread", [&] { sink = sink + search(path, text_bytes, false, false, 1); }},
      {"text forward, up to 8 threads (one where the range is not cached)",
       [&] { sink = sink + search(path, text_bytes, false, false, 8); }},
  };
  const std::vector<double> cold = race(evicted, rounds, [&] { evict(path); });
  std::printf("\n| Evicted from the page cache | GB/s | vs cat |\n|---|---|---|\n");
  const double cat_rate = static_cast<double>(bytes) / cold[0] / 1e9;
  for (std::size_t i = 0; i < evicted.size(); ++i) {
    const double rate = static_cast<double>(bytes) / cold[i] / 1e9;
    std::printf("| %s | %.2f | %.2f |\n", evicted[i].name.c_str(), rate, rate / cat_rate);
  }
  return sink == 42 ? 1 : 0;
}
