// Search throughput: an absent 16-byte pattern through a large file in the page cache, for the
// editor's scanner (text and hex patterns, without and with a full journal, forward and
// backward, exact and any case) side by side with a plain memmem loop in 1 MiB blocks,
// grep -c -F, and a loop that only reads the file.
//
//   pemzo_search_bench [file [size_in_MiB [rounds]]]
//
// The file is made when it is missing (pseudo-random lower-case words and newlines), read
// once to bring it into the page cache, then every contender runs `rounds` times; the best
// round is reported in GB/s (10^9 bytes per second).

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/prompt_parsers.h"
#include "bench_files.h"
#include "editing/change_journal.h"
#include "editing/document.h"
#include "editing/scanner.h"

namespace {

using pemzo::file_offset;
using namespace pemzo::bench;  // the blocks, buffers and loops both benchmarks share
const std::string text_pattern = "Pemzo:absent-16B";  // capitals and digits: never in the file
const std::string hex_pattern_text = "00FF10EF20DF30CF40BF50AF609F708F";
// Also absent, but beginning with a letter that stands in about every 32nd byte of the file: the
// backward find stops at each of them (the forward one is not led by the first byte).
const std::string common_first_pattern = "e:Pemzo-absent16";

// Pseudo-random lower-case words: a letter in 26 of 32 bytes, else a blank or a newline.
bool make_file(const std::string& path, std::size_t mib) {
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  return pemzo::bench::make_file(path, mib, [&](std::uint8_t* buf) {
    for (std::size_t i = 0; i < block; ++i) {
      const unsigned r = static_cast<unsigned>(pemzo::bench::xorshift(x) % 32);
      buf[i] = r < 26 ? static_cast<std::uint8_t>('a' + r) : (r < 31 ? ' ' : '\n');
    }
  });
}

std::size_t memmem_loop(int fd, std::uint8_t* buf, file_offset size, const std::string& pat) {
  std::size_t hits = 0;
  for (file_offset at = 0; at < size;) {
    const ssize_t got = pread(fd, buf, block, at);
    if (got <= 0) break;
    if (memmem(buf, static_cast<std::size_t>(got), pat.data(), pat.size()) != nullptr) ++hits;
    at += got;
  }
  return hits;
}

}  // namespace

int main(int argc, char** argv) {
  const auto [path, mib, rounds] =
      pemzo::bench::parse_args(argc, argv, "/tmp/pemzo-search-bench.bin", 5);

  if (size_of(path) != static_cast<file_offset>(mib * block)) {
    std::printf("making %s (%zu MiB)\n", path.c_str(), mib);
    if (!make_file(path, mib)) {
      std::perror(path.c_str());
      return 1;
    }
  }
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    std::perror(path.c_str());
    return 1;
  }
  const auto size = static_cast<file_offset>(mib * block);
  Buffer buf = aligned_buffer(block);
  read_loop(fd, buf.get(), size);  // into the page cache

  const std::vector<std::uint8_t> text_bytes(text_pattern.begin(), text_pattern.end());
  const std::vector<std::uint8_t> hex_bytes = *pemzo::parse_hex_bytes(hex_pattern_text);
  const std::vector<std::uint8_t> common_first(common_first_pattern.begin(),
                                               common_first_pattern.end());
  std::vector<pemzo::JournalEntry> full_journal;
  for (int i = 0; i < pemzo::ChangeJournal::default_capacity; ++i) {
    full_journal.push_back({size / 19 * i + 7, 'a', 'b', 1});
  }
  enum class Way { forward, backward, any_case };
  // The editor's reader: the file's bytes with the journal's live changes laid over them.
  auto scan = [&](const std::vector<std::uint8_t>& pattern,
                  const std::vector<pemzo::JournalEntry>& changes, Way way = Way::forward) {
    pemzo::ChangeJournal journal;
    pemzo::journal_refill(journal, changes);
    const pemzo::block_reader reader = [fd, &journal](file_offset at, std::uint8_t* dest,
                                                      std::size_t n) {
      const ssize_t got = pread(fd, dest, n, at);
      const std::size_t count = got > 0 ? static_cast<std::size_t>(got) : 0;
      pemzo::lay_changes_over(journal, dest, count, at);
      return count;
    };
    pemzo::ScanRequest r;
    r.pattern = pattern;
    r.end = size;
    r.any_case = way == Way::any_case;
    const auto go_on = [](file_offset) { return true; };
    const pemzo::ScanResult result = way == Way::backward ? pemzo::scan_back_for(r, reader, go_on)
                                                          : pemzo::scan_for(r, reader, go_on);
    if (result.outcome == pemzo::ScanOutcome::found) std::printf("unexpected match\n");
  };
  const std::string grep = "grep -c -F -- '" + text_pattern + "' '" + path + "' >/dev/null";

  // Results are stored here so that the compiler cannot drop a loop whose result is unused
  // (memmem is a pure function).
  volatile std::size_t sink = 0;
  const std::string hex_string(hex_bytes.begin(), hex_bytes.end());
  struct Contender {
    const char* name;
    std::function<void()> run;
    double best = 1e30;
  };
  std::vector<Contender> contenders = {
      {"read only (1 MiB pread)", [&] { sink = read_loop(fd, buf.get(), size); }},
      {"memmem loop (1 MiB)", [&] { sink = memmem_loop(fd, buf.get(), size, text_pattern); }},
      {"memmem loop, hex pattern", [&] { sink = memmem_loop(fd, buf.get(), size, hex_string); }},
      {"grep -c -F",
       [&] {
         if (std::system(grep.c_str()) == -1) std::printf("grep did not run\n");
       }},
      {"pemzo text search", [&] { scan(text_bytes, {}); }},
      {"pemzo hex search", [&] { scan(hex_bytes, {}); }},
      {"pemzo text, 19 live changes", [&] { scan(text_bytes, full_journal); }},
      {"pemzo text search backward", [&] { scan(text_bytes, {}, Way::backward); }},
      {"pemzo hex search backward", [&] { scan(hex_bytes, {}, Way::backward); }},
      {"pemzo text, common 1st byte", [&] { scan(common_first, {}); }},
      {"pemzo backward, common 1st byte", [&] { scan(common_first, {}, Way::backward); }},
      {"pemzo any-case search", [&] { scan(text_bytes, {}, Way::any_case); }},
  };
  for (int r = 0; r < rounds; ++r) {
    for (Contender& c : contenders) c.best = std::min(c.best, seconds(c.run));
  }
  const double memmem_rate = static_cast<double>(size) / contenders[1].best / 1e9;
  std::printf("%zu MiB, best of %d rounds, 16-byte absent pattern\n", mib, rounds);
  for (const Contender& c : contenders) {
    const double rate = static_cast<double>(size) / c.best / 1e9;
    std::printf("  %-32s %6.2f GB/s  %5.2f x memmem loop\n", c.name, rate, rate / memmem_rate);
  }
  close(fd);
  return 0;
}
