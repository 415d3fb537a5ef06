// Every scan of the editor side by side in one run, on 1 GiB files in the page cache: a file of
// random bytes, one of text and one of zeros with sparse 02 01 pairs, each with absent
// patterns of 4, 8 and 16 bytes and the hard patterns of its kind. The contenders per case:
// pread of 1 MiB blocks alone, a memmem loop over the same blocks, grep -c -F, and the editor's
// scanner (the document's reads, the changes laid over) forward, backward, in any case, with the
// pattern's second byte a ?? wildcard, and as UTF-16 text in both byte orders at once.
// Then the next-difference scan of two equal files against reading both, and a forward search
// through a file evicted from the page cache against cat of the same evicted file.
//
//   pemzo_scan_bench [directory [size_in_MiB [rounds]]]
//   pemzo_scan_bench --one file hex_pattern [rounds]
//
// The second form times one forward scan of the whole file for one pattern, the way the
// editor's hex search runs it (the document's reads, a progress call after every block), and
// prints the best round's seconds and the match's offset (-1 when absent): the in-process
// figure that bench/peers/search sets beside the end-to-end time in the terminal.
//
// The files are made in the directory when missing. Each contender runs `rounds` times, one
// after the other within each round; the best round is reported in GB/s (10^9 bytes/s), with
// its ratio to pread alone in the same run.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/prompt_parsers.h"
#include "bench_files.h"
#include "editing/byte_search.h"
#include "editing/change_journal.h"
#include "editing/compare.h"
#include "editing/document.h"
#include "editing/file_stream.h"
#include "editing/scanner.h"

namespace {

using pemzo::file_offset;
using namespace pemzo::bench;  // the blocks, buffers and loops both benchmarks share

enum class Kind { random, text, zeros };

const char* const words[] = {"the",  "of",  "and",  "to",   "in",  "is",   "that",  "for",  "it",
                             "with", "as",  "was",  "on",   "be",  "at",   "by",    "this", "had",
                             "not",  "are", "but",  "from", "or",  "have", "an",    "they", "which",
                             "one",  "you", "were", "her",  "all", "she",  "there", "would"};

void fill(Kind kind, std::uint8_t* buf, std::uint64_t& x) {
  switch (kind) {
    case Kind::random:
      for (std::size_t i = 0; i < block; i += 8) {
        const std::uint64_t v = xorshift(x);
        std::memcpy(buf + i, &v, 8);
      }
      return;
    case Kind::text: {
      std::size_t i = 0;
      while (i < block) {
        const char* w = words[xorshift(x) % std::size(words)];
        for (; *w != '\0' && i < block; ++w) buf[i++] = static_cast<std::uint8_t>(*w);
        if (i < block) buf[i++] = xorshift(x) % 12 == 0 ? '\n' : ' ';
      }
      return;
    }
    case Kind::zeros:
      std::memset(buf, 0, block);
      for (int k = 0; k < 4; ++k) {
        const std::size_t at = xorshift(x) % (block - 1);
        buf[at] = 0x02;
        buf[at + 1] = 0x01;
      }
      return;
  }
}

// The file of `kind`, made unless it is there with its size already.
bool make_file(const std::string& path, Kind kind, std::size_t mib) {
  if (size_of(path) == static_cast<file_offset>(mib * block)) return true;
  std::uint64_t x = 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(kind);
  return pemzo::bench::make_file(path, mib, [&](std::uint8_t* buf) { fill(kind, buf, x); });
}

// Reads every block of the file to its end.
std::size_t read_loop(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  Buffer buf = aligned_buffer(block);
  const std::size_t sum =
      pemzo::bench::read_loop(fd, buf.get(), std::numeric_limits<file_offset>::max());
  close(fd);
  return sum;
}

std::size_t memmem_loop(const std::string& path, const std::string& pattern) {
  const int fd = open(path.c_str(), O_RDONLY);
  Buffer buf = aligned_buffer(block + 4096);
  std::uint8_t* const data = buf.get() + 4096;
  std::size_t found = 0, carry = 0;
  const std::size_t n = pattern.size();
  for (off_t at = 0;;) {
    const ssize_t got = pread(fd, data, block, at);
    if (got <= 0) break;
    const std::uint8_t* from = data - carry;
    const std::size_t span = carry + static_cast<std::size_t>(got);
    if (memmem(from, span, pattern.data(), n) != nullptr) ++found;
    carry = std::min(n - 1, static_cast<std::size_t>(got));
    std::memmove(data - carry, data + got - carry, carry);
    at += got;
  }
  close(fd);
  return found;
}

// The editor's scan: the document over the file, with an empty journal laid over every block.
// `watched`: a progress call after every block that reads the clock, as the editor's scan watch
// does.
// The forms of pattern the editor searches beyond plain bytes: a hex pattern with a ?? wildcard,
// and text as UTF-16 in both byte orders at once.
struct Form {
  std::vector<std::uint8_t> mask;    // empty: every byte compared
  std::vector<std::uint8_t> second;  // empty: one pattern
};

// The pattern with its second byte a wildcard (the first when it has one byte).
Form wildcard_form(const std::string& pattern) {
  Form f;
  f.mask.assign(pattern.size(), 0xFF);
  f.mask[pattern.size() > 1 ? 1 : 0] = 0;
  return f;
}

// Each byte of the text as one UTF-16 unit: the little-endian bytes, and the big-endian ones as
// the second pattern.
std::string utf16_le(const std::string& text) {
  std::string le;
  for (const char c : text) le += std::string{c, '\0'};
  return le;
}
Form utf16_form(const std::string& text) {
  Form f;
  for (const char c : text) {
    f.second.push_back(0);
    f.second.push_back(static_cast<std::uint8_t>(c));
  }
  return f;
}

file_offset pemzo_scan(const std::string& path, const std::string& pattern, bool backward,
                       bool any_case, bool watched = false, const Form& form = {}) {
  int error = 0;
  std::optional<pemzo::FileStream> file = pemzo::FileStream::open(path, false, &error);
  if (!file) return -2;
  pemzo::Document doc(std::move(*pemzo::FileStream::open(path, false, &error)));
  const std::vector<std::uint8_t> bytes(pattern.begin(), pattern.end());
  pemzo::ScanRequest r;
  r.pattern = bytes;
  r.start = 0;
  r.end = doc.length();
  r.any_case = any_case;
  r.mask = form.mask;
  r.second = form.second;
  file->advise_sequential(0, r.end);
  const pemzo::block_reader read = [&doc](file_offset at, std::uint8_t* dest, std::size_t n) {
    return doc.read(at, dest, n);
  };
  std::int64_t last_ns = 0;
  const pemzo::scan_progress watch = [&last_ns](file_offset) {
    last_ns = std::chrono::steady_clock::now().time_since_epoch().count();
    return true;
  };
  const pemzo::scan_progress none;
  const pemzo::ScanResult res = backward ? scan_back_for(r, read, watched ? watch : none)
                                         : scan_for(r, read, watched ? watch : none);
  return res.outcome == pemzo::ScanOutcome::found ? res.offset : -1;
}

int grep_count(const std::string& path, const std::string& pattern) {
  // The pattern goes through a file, so that any byte can stand in it.
  const std::string pattern_file = path + ".pattern";
  FILE* f = std::fopen(pattern_file.c_str(), "wb");
  if (f == nullptr) return -1;
  std::fwrite(pattern.data(), 1, pattern.size(), f);
  std::fclose(f);
  const std::string command =
      "LC_ALL=C grep -a -c -F -f '" + pattern_file + "' '" + path + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  std::remove(pattern_file.c_str());
  return status;
}

file_offset difference_scan(const std::string& a_path, const std::string& b_path) {
  int error = 0;
  std::optional<pemzo::FileStream> a = pemzo::FileStream::open(a_path, false, &error);
  std::optional<pemzo::FileStream> b = pemzo::FileStream::open(b_path, false, &error);
  if (!a || !b) return -2;
  pemzo::Document doc(std::move(*pemzo::FileStream::open(a_path, false, &error)));
  pemzo::DifferenceRequest r;
  r.end = doc.length();
  r.other_length = b->length();
  a->advise_sequential(0, r.end);
  b->advise_sequential(0, r.end);
  const pemzo::ScanResult res = find_difference(
      r, [&doc](file_offset at, std::uint8_t* d, std::size_t n) { return doc.read(at, d, n); },
      [&b](file_offset at, std::uint8_t* d, std::size_t n) { return b->read_at(at, d, n); });
  return res.outcome == pemzo::ScanOutcome::found ? res.offset : -1;
}

struct Contender {
  std::string name;
  std::function<void()> run;
  bool evicts = false;  // the file is evicted from the page cache before each round
};

// Runs the contenders `rounds` times, interleaved; prints each best round in GB/s and its
// ratio to the first contender.
void race(const std::string& title, const std::string& path, file_offset bytes,
          const std::vector<Contender>& contenders, int rounds) {
  std::vector<double> best(contenders.size(), 1e30);
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t k = 0; k < contenders.size(); ++k) {
      if (contenders[k].evicts) evict(path);
      best[k] = std::min(best[k], seconds(contenders[k].run));
    }
  }
  const double base = static_cast<double>(bytes) / best[0] / 1e9;
  std::printf("| %s | %s | %.2f | 1.00 |\n", title.c_str(), contenders[0].name.c_str(), base);
  for (std::size_t k = 1; k < contenders.size(); ++k) {
    const double rate = static_cast<double>(bytes) / best[k] / 1e9;
    std::printf("| %s | %s | %.2f | %.2f |\n", title.c_str(), contenders[k].name.c_str(), rate,
                rate / base);
  }
  std::fflush(stdout);
}

std::string shown(const std::string& pattern) {
  std::string s;
  for (unsigned char c : pattern) {
    char hex[8];
    if (c >= 0x21 && c < 0x7F) {
      s += static_cast<char>(c);
    } else {
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      s += hex;
    }
  }
  return s;
}

// The --one form: one file, one hex pattern, the best of `rounds` forward scans.
int time_one_scan(const std::string& path, const std::string& hex, int rounds) {
  const pemzo::HexPattern hex_pattern = pemzo::parse_hex_pattern(hex);
  if (!hex_pattern.error.empty()) {
    std::fprintf(stderr, "not a hex pattern: %s (%s)\n", hex.c_str(), hex_pattern.error.c_str());
    return 2;
  }
  const std::string pattern(hex_pattern.bytes.begin(), hex_pattern.bytes.end());
  Form form;
  if (hex_pattern.any_wildcard()) form.mask = hex_pattern.mask;
  file_offset found = -2;
  double best = 1e30;
  for (int round = 0; round < std::max(rounds, 1); ++round)
    best = std::min(best,
                    seconds([&] { found = pemzo_scan(path, pattern, false, false, true, form); }));
  if (found == -2) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    return 1;
  }
  std::printf("%.6f %lld\n", best, static_cast<long long>(found));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--one") {
    if (argc < 4) {
      std::fprintf(stderr, "usage: pemzo_scan_bench --one file hex_pattern [rounds]\n");
      return 2;
    }
    return time_one_scan(argv[2], argv[3], argc > 4 ? std::atoi(argv[4]) : 3);
  }
  const auto [dir, mib, rounds] = pemzo::bench::parse_args(argc, argv, "/tmp", 3);
  volatile std::size_t sink = 0;

  struct FileCase {
    Kind kind;
    std::string name;
    std::vector<std::string> patterns;
  };
  const std::vector<FileCase> files = {
      {Kind::random,
       "random",
       {std::string("\x9C\x31\xE7\x05", 4), std::string("\x9C\x31\xE7\x05\xAA\x10\x77\xD2", 8),
        std::string("\x9C\x31\xE7\x05\xAA\x10\x77\xD2\x3E\x81\x00\x5B\xFF\x42\xC8\x19", 16)}},
      {Kind::text,
       "text",
       {"Zq#9", "Zq#9xK!2", "Zq#9xK!2wM@4vB&7", "the  the", "and the  of the "}},
      {Kind::zeros,
       "zeros",
       {std::string("\x03\x07\x05\x09", 4), std::string("\x03\x07\x05\x09\x0B\x0D\x11\x13", 8),
        std::string("\x03\x07\x05\x09\x0B\x0D\x11\x13\x17\x1D\x1F\x25\x29\x2B\x2F\x35", 16),
        std::string("\x00\x00\x00\x01", 4), std::string("\x00\x00\x00\x00\x00\x00\x00\x20", 8)}},
  };

  std::printf("| Case | Contender | GB/s | vs pread |\n|---|---|---|---|\n");
  std::printf("| | (SIMD level %s) | | |\n", pemzo::simd_level_name(pemzo::best_simd_level()));
  for (const FileCase& f : files) {
    const std::string path = dir + "/pemzo-scan-bench-" + f.name + ".bin";
    if (!make_file(path, f.kind, mib)) {
      std::fprintf(stderr, "cannot make %s\n", path.c_str());
      return 1;
    }
    sink = sink + read_loop(path);  // into the page cache
    const file_offset bytes = size_of(path);
    for (const std::string& p : f.patterns) {
      if (memmem_loop(path, p) != 0)
        std::fprintf(stderr, "note: %s occurs in %s\n", shown(p).c_str(), f.name.c_str());
      if (pemzo_scan(path, p, false, false, false, wildcard_form(p)) != -1 ||
          pemzo_scan(path, utf16_le(p), false, false, false, utf16_form(p)) != -1)
        std::fprintf(stderr, "note: a wildcard or UTF-16 form of %s occurs in %s\n",
                     shown(p).c_str(), f.name.c_str());
      const std::vector<Contender> contenders = {
          {"pread alone", [&] { sink = sink + read_loop(path); }},
          {"memmem loop", [&] { sink = sink + memmem_loop(path, p); }},
          {"grep -c -F", [&] { sink = sink + static_cast<std::size_t>(grep_count(path, p)); }},
          {"Pemzo forward", [&] { sink = sink + pemzo_scan(path, p, false, false); }},
          {"Pemzo backward", [&] { sink = sink + pemzo_scan(path, p, true, false); }},
          {"Pemzo any case", [&] { sink = sink + pemzo_scan(path, p, false, true); }},
          {"Pemzo wildcard",
           [&] { sink = sink + pemzo_scan(path, p, false, false, false, wildcard_form(p)); }},
          {"Pemzo UTF-16",
           [&] {
             sink = sink + pemzo_scan(path, utf16_le(p), false, false, false, utf16_form(p));
           }},
      };
      race(f.name + " \"" + shown(p) + "\"", path, bytes, contenders, rounds);
    }
  }

  // The next difference between two equal files, against reading both.
  {
    const std::string a = dir + "/pemzo-scan-bench-random.bin";
    const std::string b = dir + "/pemzo-scan-bench-random-copy.bin";
    if (size_of(b) != size_of(a)) {
      const std::string copy = "cp '" + a + "' '" + b + "'";
      if (std::system(copy.c_str()) != 0) return 1;
    }
    sink = sink + read_loop(b);
    const file_offset bytes = 2 * size_of(a);  // both files are read
    const std::vector<Contender> contenders = {
        {"pread of both files", [&] { sink = sink + read_loop(a) + read_loop(b); }},
        {"Pemzo next difference", [&] { sink = sink + difference_scan(a, b); }},
    };
    race("equal random files, both read", a, bytes, contenders, rounds);
  }

  // A file evicted from the page cache before each round.
  {
    const std::string path = dir + "/pemzo-scan-bench-random.bin";
    const file_offset bytes = size_of(path);
    const std::string cat = "cat '" + path + "' >/dev/null";
    const std::string p(files[0].patterns[2]);
    const std::vector<Contender> contenders = {
        {"cat", [&] { sink = sink + static_cast<std::size_t>(std::system(cat.c_str())); }, true},
        {"Pemzo forward", [&] { sink = sink + pemzo_scan(path, p, false, false); }, true},
    };
    race("random, evicted from the page cache", path, bytes, contenders, rounds);
  }
  return sink == 42 ? 1 : 0;
}
