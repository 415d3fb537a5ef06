// The byte search kernel on 1 GiB files in the page cache, one thread, side by side in rounds:
// 1 MiB preads alone, a glibc memmem loop over the same blocks, and the kernel forward,
// backward and any-case at each SIMD level the CPU has, scanning the blocks as the editor's
// scanner does (pattern length - 1 bytes carried between blocks). Every pattern is absent, so
// every contender reads the whole file.
//
//   pemzo_byte_search_bench [--rounds=N] [--dir=DIR] [--mib=N] [google benchmark flags]
//
// The files are made in DIR (default /tmp) when missing: random bytes, English-like text, zeros
// with a 02 01 pair every 4 KiB on average, and two made to be hard: copies of a decoy on which
// the first probe passes every 8 bytes, and "abab..." on which any probe of "ababababaa" or of
// "abab...abaa" (24 bytes) passes every other byte (for 24 bytes, the fallback's case). After the
// benchmark's own output comes a summary in Markdown: the median over the rounds of each
// contender's GB/s (10^9 bytes per second) and of its ratio to pread alone in the same round.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "editing/byte_search.h"

namespace {

using pemzo::BytePattern;
using pemzo::SimdLevel;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t block = std::size_t{1} << 20;
constexpr std::size_t page = 4096;

struct FreeDeleter {
  void operator()(std::uint8_t* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<std::uint8_t, FreeDeleter>;

// A block buffer with room for the carried bytes on either side of the block.
struct BlockBuffer {
  Buffer memory{static_cast<std::uint8_t*>(std::aligned_alloc(page, page + block + page))};
  std::uint8_t* data() const { return memory.get() + page; }
};

// ---- The files ----

using Filler = std::function<void(std::uint8_t*, std::size_t)>;

bool make_file(const std::string& path, std::size_t mib, const Filler& fill) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && static_cast<std::size_t>(st.st_size) == mib * block) {
    return true;
  }
  std::fprintf(stderr, "making %s (%zu MiB)\n", path.c_str(), mib);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  BlockBuffer buf;
  for (std::size_t m = 0; m < mib; ++m) {
    fill(buf.data(), block);
    if (write(fd, buf.data(), block) != static_cast<ssize_t>(block)) {
      close(fd);
      return false;
    }
  }
  return close(fd) == 0;
}

struct XorShift {
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  std::uint64_t operator()() {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  }
};

Filler random_bytes() {
  auto rng = std::make_shared<XorShift>();
  return [rng](std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; i += 8) {
      const std::uint64_t v = (*rng)();
      std::memcpy(p + i, &v, 8);
    }
  };
}

// Sentences of common English words (Zipf-weighted: "the" is about one word in sixteen) and
// made-up words of English syllables, single blanks, capitals after a full stop,
// lines of about 72 columns. No q, j, x or z and no doubled blank.
Filler english_text() {
  static const char* const common[] = {
      "the",   "of",    "and",   "to",      "a",     "in",    "is",     "that",    "for",
      "it",    "as",    "was",   "with",    "be",    "by",    "on",     "not",     "he",
      "this",  "are",   "or",    "his",     "from",  "at",    "which",  "but",     "have",
      "an",    "had",   "they",  "you",     "were",  "their", "one",    "all",     "we",
      "can",   "her",   "has",   "there",   "been",  "if",    "more",   "when",    "will",
      "would", "who",   "so",    "no",      "she",   "other", "its",    "may",     "these",
      "what",  "them",  "than",  "some",    "him",   "time",  "into",   "only",    "do",
      "such",  "my",    "new",   "about",   "out",   "also",  "two",    "any",     "up",
      "first", "could", "our",   "then",    "most",  "see",   "me",     "should",  "after",
      "said",  "your",  "very",  "between", "made",  "many",  "over",   "like",    "those",
      "did",   "now",   "even",  "well",    "where", "must",  "people", "through", "how",
      "same",  "work",  "being", "because", "what",  "while", "year",   "under",   "world",
      "house", "great"};
  struct State {
    std::mt19937_64 rng{7};
    std::vector<double> weights;
    std::string pending;
    std::size_t column = 0;
    bool capital = true;
  };
  auto s = std::make_shared<State>();
  for (std::size_t i = 0; i < std::size(common); ++i) s->weights.push_back(1.0 / (i + 1.5));
  return [s](std::uint8_t* p, std::size_t n) {
    std::discrete_distribution<std::size_t> pick(s->weights.begin(), s->weights.end());
    static const char* const syllables[] = {
        "con", "ter", "ing", "tion", "er",  "re",   "in",   "al",  "an",  "en",  "ed",  "es", "at",
        "or",  "ly",  "de",  "com",  "pro", "ment", "ver",  "ble", "ple", "sta", "ti",  "ca", "mo",
        "ri",  "lo",  "na",  "per",  "dis", "un",   "ness", "ful", "ous", "ive", "ent", "ar", "ic"};
    std::size_t i = 0;
    while (i < n) {
      if (s->pending.empty()) {
        std::string word;
        if (s->rng() % 10 < 7) {
          word = common[pick(s->rng)];
        } else {
          const std::size_t count = 1 + s->rng() % 3;
          for (std::size_t k = 0; k < count; ++k)
            word += syllables[s->rng() % std::size(syllables)];
        }
        if (s->capital) word[0] = static_cast<char>(word[0] - 32);
        s->capital = false;
        const unsigned end = static_cast<unsigned>(s->rng() % 100);
        if (end < 7) {
          word += '.';
          s->capital = true;
        } else if (end < 12) {
          word += ',';
        }
        if (s->column + word.size() + 1 > 72) {
          s->pending = "\n" + word;
          s->column = word.size();
        } else {
          s->pending = (s->column == 0 ? "" : " ") + word;
          s->column += s->pending.size();
        }
      }
      const std::size_t take = std::min(s->pending.size(), n - i);
      std::memcpy(p + i, s->pending.data(), take);
      s->pending.erase(0, take);
      i += take;
    }
  };
}

Filler zeros_with_pairs() {
  auto rng = std::make_shared<XorShift>();
  return [rng](std::uint8_t* p, std::size_t n) {
    std::memset(p, 0, n);
    for (std::size_t i = 0; i + 2 <= n; i += 2 + (*rng)() % 8192) {
      p[i] = 0x02;
      p[i + 1] = 0x01;
    }
  };
}

// Copies of `unit`, one after the other.
Filler repeated(const Bytes& unit) {
  auto at = std::make_shared<std::size_t>(0);
  return [unit, at](std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i, *at = (*at + 1) % unit.size()) p[i] = unit[*at];
  };
}

// Copies of `pattern` with one byte that the first probe does not compare changed to '#'.
Filler decoys(const Bytes& pattern) {
  const BytePattern p(pattern);
  std::size_t changed = 0;
  const auto& probe = p.probe();
  while (std::find(probe.offset.begin(), probe.offset.begin() + probe.count, changed) !=
         probe.offset.begin() + probe.count) {
    ++changed;
  }
  Bytes decoy = pattern;
  decoy[changed] = '#';
  return repeated(decoy);
}

// ---- The contenders: one pass over the file each ----

struct File {
  std::string name;
  std::string path;
  int fd = -1;
  off_t size = 0;
};

std::size_t read_alone(const File& f, BlockBuffer& buf) {
  std::size_t sum = 0;
  for (off_t at = 0; at < f.size;) {
    const ssize_t got = pread(f.fd, buf.data(), block, at);
    if (got <= 0) break;
    sum += buf.data()[0];
    at += got;
  }
  return sum;
}

std::optional<off_t> memmem_loop(const File& f, BlockBuffer& buf, const Bytes& pat) {
  for (off_t at = 0; at < f.size;) {
    const ssize_t got = pread(f.fd, buf.data(), block, at);
    if (got <= 0) break;
    if (const void* hit =
            memmem(buf.data(), static_cast<std::size_t>(got), pat.data(), pat.size())) {
      return at + (static_cast<const std::uint8_t*>(hit) - buf.data());
    }
    at += got;
  }
  return std::nullopt;
}

// Forward: the last n - 1 bytes of a block are kept just before the next one.
std::optional<off_t> kernel_forward(const File& f, BlockBuffer& buf, const BytePattern& p) {
  std::uint8_t* const data = buf.data();
  const std::size_t n = p.size();
  std::size_t carry = 0;
  for (off_t at = 0; at < f.size;) {
    const ssize_t got = pread(f.fd, data, block, at);
    if (got <= 0) break;
    const std::size_t span = carry + static_cast<std::size_t>(got);
    if (const auto hit = pemzo::find_forward({data - carry, span}, p)) {
      return at - static_cast<off_t>(carry) + static_cast<off_t>(*hit);
    }
    const std::size_t keep = std::min(n - 1, span);
    std::memmove(data - keep, data + got - keep, keep);
    carry = keep;
    at += got;
  }
  return std::nullopt;
}

// Backward: blocks from the end; the first n - 1 bytes of a block are kept just after the one
// before it.
std::optional<off_t> kernel_backward(const File& f, BlockBuffer& buf, const BytePattern& p) {
  std::uint8_t* const data = buf.data();
  const std::size_t n = p.size();
  std::size_t carry = 0;
  off_t top = f.size;
  while (top > 0) {
    const off_t at = (top - 1) / static_cast<off_t>(block) * static_cast<off_t>(block);
    const auto want = static_cast<std::size_t>(top - at);
    const ssize_t got = pread(f.fd, data, want, at);
    if (got != static_cast<ssize_t>(want)) break;
    if (const auto hit = pemzo::find_backward({data, want + carry}, p)) {
      return at + static_cast<off_t>(*hit);
    }
    carry = std::min(n - 1, want + carry);
    std::memmove(data + block, data, carry);  // the blocks before the last are whole
    top = at;
  }
  return std::nullopt;
}

// ---- Registration and the summary ----

struct Case {
  std::string file;
  std::string label;  // as shown
  Bytes pattern;
};

// results[round][case key][contender]
std::map<int, std::map<std::string, std::map<std::string, double>>> results;

std::string hex_label(const Bytes& b) {
  std::string s;
  char tmp[4];
  for (std::uint8_t c : b) {
    std::snprintf(tmp, sizeof tmp, "%s%02X", s.empty() ? "" : " ", c);
    s += tmp;
  }
  return s;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 3;
  std::string dir = "/tmp";
  std::size_t mib = 1024;
  std::vector<char*> rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
      rounds = std::max(1, std::atoi(argv[i] + 9));
    } else if (std::strncmp(argv[i], "--dir=", 6) == 0) {
      dir = argv[i] + 6;
    } else if (std::strncmp(argv[i], "--mib=", 6) == 0) {
      mib = std::max<std::size_t>(1, std::strtoul(argv[i] + 6, nullptr, 10));
    } else {
      rest.push_back(argv[i]);
    }
  }
  int rest_argc = static_cast<int>(rest.size());
  benchmark::Initialize(&rest_argc, rest.data());

  const auto bytes = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  const Bytes decoy_pattern = bytes("the  the");
  std::vector<File> files = {{"random", dir + "/pemzo-bs-random.bin"},
                             {"text", dir + "/pemzo-bs-text.bin"},
                             {"zeros", dir + "/pemzo-bs-zeros.bin"},
                             {"decoys", dir + "/pemzo-bs-decoys.bin"},
                             {"abab", dir + "/pemzo-bs-abab.bin"}};
  const Filler fillers[] = {random_bytes(), english_text(), zeros_with_pairs(),
                            decoys(decoy_pattern), repeated(bytes("ab"))};
  for (std::size_t i = 0; i < files.size(); ++i) {
    File& f = files[i];
    if (!make_file(f.path, mib, fillers[i]) || (f.fd = open(f.path.c_str(), O_RDONLY)) < 0) {
      std::perror(f.path.c_str());
      return 1;
    }
    f.size = static_cast<off_t>(mib * block);
  }
  const std::map<std::string, const File*> by_name = {{"random", &files[0]},
                                                      {"text", &files[1]},
                                                      {"zeros", &files[2]},
                                                      {"decoys", &files[3]},
                                                      {"abab", &files[4]}};

  const std::vector<Case> cases = {
      {"random", "4 bytes", {0x3A, 0x91, 0xC4, 0x5E}},
      {"random", "8 bytes", {0x8F, 0x13, 0xE2, 0x7B, 0x40, 0xD9, 0x66, 0xAC}},
      {"random",
       "16 bytes",
       {0xF0, 0x0D, 0x5A, 0x93, 0x27, 0xBE, 0x61, 0xC8, 0x4F, 0x02, 0xE7, 0x39, 0x9C, 0x75, 0x18,
        0xD4}},
      {"text", "\"Quiz\"", bytes("Quiz")},
      {"text", "\"Jazz age\"", bytes("Jazz age")},
      {"text", "\"Quixotic jumble!\"", bytes("Quixotic jumble!")},
      {"text", "\"the  the\"", bytes("the  the")},
      {"text", "\"and the  of the \"", bytes("and the  of the ")},
      {"zeros", "DE AD BE EF", {0xDE, 0xAD, 0xBE, 0xEF}},
      {"zeros", "7F 45 4C 46 02 01 01 00", {0x7F, 0x45, 0x4C, 0x46, 0x02, 0x01, 0x01, 0x00}},
      {"zeros",
       "16 bytes",
       {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x0F, 0xED, 0xCB, 0xA9, 0x87, 0x65, 0x43,
        0x21}},
      {"zeros", "00 00 00 01", {0x00, 0x00, 0x00, 0x01}},
      {"zeros", "00 x7 20", {0, 0, 0, 0, 0, 0, 0, 0x20}},
      {"decoys", "\"the  the\"", decoy_pattern},
      {"abab", "\"ababababaa\"", bytes("ababababaa")},
      {"abab", "24 bytes", bytes("abababababababababababaa")},
  };
  std::vector<SimdLevel> levels;
  for (SimdLevel l : {SimdLevel::portable, SimdLevel::sse2, SimdLevel::avx2}) {
    if (pemzo::simd_level_available(l)) levels.push_back(l);
  }

  auto buffer = std::make_shared<BlockBuffer>();
  // Bring every file into the page cache.
  for (const File& f : files) benchmark::DoNotOptimize(read_alone(f, *buffer));

  const auto timed = [](benchmark::State& state, int round, const std::string& key,
                        const std::string& contender, off_t size,
                        const std::function<bool()>& pass) {
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      const bool ok = pass();
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (!ok) {
        state.SkipWithError("found a pattern that should be absent");
        return;
      }
      results[round][key][contender] = s;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(size));
  };
  const auto add = [&](const std::string& name, std::function<void(benchmark::State&)> fn) {
    benchmark::RegisterBenchmark(name.c_str(), std::move(fn))
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  };

  for (int round = 1; round <= rounds; ++round) {
    const std::string r = "round" + std::to_string(round) + "/";
    for (const Case& c : cases) {
      const File* f = by_name.at(c.file);
      const std::string key = c.file + "/" + c.label;
      const Bytes pat = c.pattern;
      // pread alone just before and just after the case's contenders: the machine's speed
      // drifts, and the ratios are taken to the mean of the two.
      const auto read_pass = [&, round, key, f](const std::string& name) {
        add(r + key + "/" + name, [&, round, key, f, name](benchmark::State& st) {
          timed(st, round, key, name, f->size, [&] {
            benchmark::DoNotOptimize(read_alone(*f, *buffer));
            return true;
          });
        });
      };
      read_pass("pread");
      add(r + key + "/memmem", [&, round, key, f, pat](benchmark::State& st) {
        timed(st, round, key, "memmem", f->size,
              [&] { return !memmem_loop(*f, *buffer, pat).has_value(); });
      });
      for (SimdLevel level : levels) {
        const std::string lv = pemzo::simd_level_name(level);
        const auto exact = std::make_shared<BytePattern>(pat, false, level);
        const auto any_case = std::make_shared<BytePattern>(pat, true, level);
        add(r + key + "/forward/" + lv, [&, round, key, f, exact, lv](benchmark::State& st) {
          timed(st, round, key, "forward " + lv, f->size,
                [&] { return !kernel_forward(*f, *buffer, *exact).has_value(); });
        });
        add(r + key + "/backward/" + lv, [&, round, key, f, exact, lv](benchmark::State& st) {
          timed(st, round, key, "backward " + lv, f->size,
                [&] { return !kernel_backward(*f, *buffer, *exact).has_value(); });
        });
        add(r + key + "/any-case/" + lv, [&, round, key, f, any_case, lv](benchmark::State& st) {
          timed(st, round, key, "any-case " + lv, f->size,
                [&] { return !kernel_forward(*f, *buffer, *any_case).has_value(); });
        });
      }
      read_pass("pread after");
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // The summary: per case, each contender's median GB/s and median ratio to pread alone in the
  // same round.
  std::printf(
      "\n%zu MiB files, %d rounds, medians; x pread: ratio to pread alone of the same "
      "file just before and after the case in the same round\n\n",
      mib, rounds);
  std::vector<std::string> contenders = {"memmem"};
  for (const char* dir_name : {"forward ", "backward ", "any-case "}) {
    for (SimdLevel level : levels)
      contenders.push_back(dir_name + std::string(pemzo::simd_level_name(level)));
  }
  std::printf("| Case | pread GB/s |");
  for (const std::string& c : contenders) std::printf(" %s |", c.c_str());
  std::printf("\n|---|---|");
  for (std::size_t i = 0; i < contenders.size(); ++i) std::printf("---|");
  std::printf("\n");
  const double gb = static_cast<double>(mib * block) / 1e9;
  for (const Case& c : cases) {
    const std::string key = c.file + "/" + c.label;
    // The mean time of the two preads of the case in a round.
    const auto pread_time = [&](const std::map<std::string, double>& times) {
      const auto before = times.find("pread"), after = times.find("pread after");
      if (before == times.end() || after == times.end()) return 0.0;
      return (before->second + after->second) / 2;
    };
    std::vector<double> pread_rates;
    for (auto& [round, by_key] : results) {
      const auto it = by_key.find(key);
      if (it != by_key.end() && pread_time(it->second) > 0) {
        pread_rates.push_back(gb / pread_time(it->second));
      }
    }
    std::printf("| %s %s | %.2f |", c.file.c_str(), c.label.c_str(), median(pread_rates));
    for (const std::string& name : contenders) {
      std::vector<double> rates, ratios;
      for (auto& [round, by_key] : results) {
        const auto it = by_key.find(key);
        if (it == by_key.end() || !it->second.count(name) || pread_time(it->second) <= 0) continue;
        rates.push_back(gb / it->second.at(name));
        ratios.push_back(pread_time(it->second) / it->second.at(name));
      }
      if (rates.empty()) {
        std::printf(" - |");
      } else {
        std::printf(" %.2f (%.2f) |", median(rates), median(ratios));
      }
    }
    std::printf("\n");
  }
  std::printf("\nCells: GB/s (x pread). Pattern bytes of the hex cases: ");
  for (const Case& c : cases) {
    if (c.label.find("bytes") != std::string::npos || c.label.find("x7") != std::string::npos) {
      std::printf("%s %s = %s; ", c.file.c_str(), c.label.c_str(), hex_label(c.pattern).c_str());
    }
  }
  std::printf("\n");
  for (File& f : files) close(f.fd);
  return 0;
}
