// Long scans cut into slices for worker threads: the same answers as one scan of the range,
// the nearest hit winning, the progress and the cancel on the calling thread, the slices past
// a hit left unread.
#include "editing/sliced_scan.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/fixtures.h"

namespace pemzo {
namespace {

constexpr file_offset page = 4096;

using test::memory;
using test::scan_request;

std::string random_bytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  // Lower-case letters only, so that an upper-case pattern is found by the any-case scan alone.
  for (char& c : s) c = static_cast<char>('a' + gen() % 26);
  return s;
}

std::string put(std::string s, file_offset at, const std::string& what) {
  s.replace(static_cast<std::size_t>(at), what.size(), what);
  return s;
}

// Cut into 4 KiB slices (one block each, 4 KiB blocks) for `threads` workers.
SlicePlan small_slices(unsigned threads, file_offset slice = page) {
  SlicePlan p;
  p.threads = threads;
  p.slice_bytes = slice;
  p.min_parallel = 1;
  p.alignment = page;
  return p;
}

struct SearchCase {
  const char* name;
  std::vector<file_offset> places;  // where the pattern is put
  file_offset start, end;           // the request's range; end -1: the file's end
};

TEST(SlicedSearch, SameAnswerAsOneScan) {
  const std::string needle = "QZXJW";
  const auto n = static_cast<file_offset>(needle.size());
  const file_offset size = 24 * page + 100;
  const SearchCase cases[] = {
      {"absent", {}, 0, -1},
      {"first byte", {0}, 0, -1},
      {"last bytes", {size - n}, 0, -1},
      {"across a slice edge", {5 * page - 2}, 0, -1},
      {"ending on a slice edge", {5 * page - n}, 0, -1},
      {"starting on a slice edge", {5 * page}, 0, -1},
      {"in many slices", {3 * page + 7, 9 * page - 1, 15 * page + 100, 20 * page}, 0, -1},
      {"two in one slice", {6 * page + 10, 6 * page + 3000}, 0, -1},
      {"range starts mid-slice past one", {2 * page + 5, 7 * page + 1}, 2 * page + 6, -1},
      {"range starts on the match", {7 * page + 1}, 7 * page + 1, -1},
      {"range ends inside the match", {11 * page - 3}, 0, 11 * page},
      {"range ends just after it", {11 * page - 3}, 0, 11 * page - 3 + n},
      {"range of one slice", {4 * page + 100}, 4 * page + 50, 4 * page + 200},
  };
  const std::vector<std::uint8_t> exact(needle.begin(), needle.end());
  const std::string lower = "qzxjw";
  const std::vector<std::uint8_t> folded(lower.begin(), lower.end());
  for (const SearchCase& c : cases) {
    std::string file = random_bytes(static_cast<std::size_t>(size), 7);
    for (file_offset at : c.places) file = put(file, at, needle);
    const block_reader read = memory(file);
    const file_offset end = c.end < 0 ? size : c.end;
    for (const bool any_case : {false, true}) {
      const ScanRequest r = scan_request(any_case ? folded : exact, c.start, end, page, any_case);
      const ScanResult forward = scan_for(r, read), backward = scan_back_for(r, read);
      for (const unsigned threads : {2u, 3u, 8u}) {
        for (const file_offset slice : {page, 3 * page}) {
          SCOPED_TRACE(std::string(c.name) + (any_case ? ", any case" : "") + ", " +
                       std::to_string(threads) + " threads, slice " + std::to_string(slice));
          const SlicePlan plan = small_slices(threads, slice);
          const ScanResult f = sliced_scan_for(r, read, {}, plan);
          const ScanResult b = sliced_scan_back_for(r, read, {}, plan);
          EXPECT_EQ(f.outcome, forward.outcome);
          EXPECT_EQ(f.offset, forward.offset);
          EXPECT_EQ(b.outcome, backward.outcome);
          EXPECT_EQ(b.offset, backward.offset);
        }
      }
    }
  }
}

// The scan's own reads: whether any reached past `limit`, and how many there were.
struct CountingReader {
  const std::string& bytes;
  std::atomic<int> reads{0};
  std::atomic<int> reads_from{0};  // reads at or past `from`
  file_offset from = 0;
  // Each read at or past `from` takes this long, after (`wait_below`) a read below `from` has
  // been delivered.
  std::chrono::milliseconds delay_from{0};
  bool wait_below = false;
  std::atomic<bool> read_below{false};

  block_reader reader() {
    return [this](file_offset at, std::uint8_t* dest, std::size_t count) {
      ++reads;
      if (at >= from && delay_from.count() > 0) {
        ++reads_from;
        for (int k = 0; wait_below && k < 5000 && !read_below.load(); ++k)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(delay_from);
      } else if (at >= from) {
        ++reads_from;
      }
      const std::size_t got = memory(bytes)(at, dest, count);
      if (at < from) read_below.store(true);
      return got;
    };
  }
};

TEST(SlicedSearch, SlicesPastTheHitAreNotTaken) {
  // The hit is in the first slice and found at once; the other workers' first reads wait for
  // its read and then some, so by the time they are done the hit is known and no further slice
  // is taken.
  const std::string file = put(std::string(1000 * page, 'a'), 100, "hit");
  CountingReader counter{file};
  counter.from = page;
  counter.delay_from = std::chrono::milliseconds(100);
  counter.wait_below = true;
  const std::vector<std::uint8_t> pattern{'h', 'i', 't'};
  const ScanResult r =
      sliced_scan_for(scan_request(pattern, 0, static_cast<file_offset>(file.size())),
                      counter.reader(), {}, small_slices(4));
  EXPECT_EQ(r.outcome, ScanOutcome::found);
  EXPECT_EQ(r.offset, 100);
  EXPECT_LE(counter.reads_from.load(), 3);  // the other three workers' first slices at most
}

TEST(SlicedSearch, NearerSlicesStillFinishAfterAFartherHit) {
  // Backward: the slice nearest the top is slow and holds the match; a lower slice finds one
  // first, yet the top one wins.
  std::string file = std::string(64 * page, 'a');
  file = put(file, 63 * page + 10, "hit");
  file = put(file, 10 * page, "hit");
  CountingReader counter{file};
  counter.from = 63 * page;
  counter.delay_from = std::chrono::milliseconds(100);
  const std::vector<std::uint8_t> pattern{'h', 'i', 't'};
  const ScanResult r =
      sliced_scan_back_for(scan_request(pattern, 0, static_cast<file_offset>(file.size())),
                           counter.reader(), {}, small_slices(8));
  EXPECT_EQ(r.outcome, ScanOutcome::found);
  EXPECT_EQ(r.offset, 63 * page + 10);
}

TEST(SlicedSearch, ProgressOnTheCallingThreadAndCancel) {
  // Slow reads: the scan runs long enough for the watch to be called several times.
  const std::string file(64 * page, 'a');
  CountingReader counter{file};
  counter.delay_from = std::chrono::milliseconds(20);
  const std::vector<std::uint8_t> pattern{'b'};
  const std::thread::id caller = std::this_thread::get_id();
  for (const bool backward : {false, true}) {
    SCOPED_TRACE(backward ? "backward" : "forward");
    std::vector<file_offset> seen;
    bool other_thread = false;
    const auto watch = [&](file_offset at) {
      other_thread = other_thread || std::this_thread::get_id() != caller;
      seen.push_back(at);
      return seen.size() < 3;
    };
    const ScanRequest r = scan_request(pattern, 0, static_cast<file_offset>(file.size()));
    const ScanResult result =
        backward ? sliced_scan_back_for(r, counter.reader(), watch, small_slices(2))
                 : sliced_scan_for(r, counter.reader(), watch, small_slices(2));
    EXPECT_EQ(result.outcome, ScanOutcome::cancelled);
    EXPECT_FALSE(other_thread);
    ASSERT_EQ(seen.size(), 3u);  // the workers stopped at once: no call after the cancel
    EXPECT_TRUE(backward ? std::is_sorted(seen.rbegin(), seen.rend())
                         : std::is_sorted(seen.begin(), seen.end()));
    for (const file_offset at : seen) {
      EXPECT_GE(at, 0);
      EXPECT_LE(at, static_cast<file_offset>(file.size()));
    }
  }
}

TEST(SlicedSearch, ShortRangesOneThreadUncachedAndUnsharedReadsStayOnTheCaller) {
  const std::string file = put(std::string(16 * page, 'a'), 9 * page, "hit");
  const std::vector<std::uint8_t> pattern{'h', 'i', 't'};
  struct PlanCase {
    const char* name;
    SlicePlan plan;
  };
  SlicePlan short_range = small_slices(4);
  short_range.min_parallel = 32 * page;
  SlicePlan one_thread = small_slices(1);
  SlicePlan unshared = small_slices(4);
  unshared.shared_reads = false;
  SlicePlan not_cached = small_slices(4);
  file_offset asked_low = -1, asked_high = -1;
  not_cached.cached = [&](file_offset low, file_offset high) {
    asked_low = low;
    asked_high = high;
    return false;
  };
  for (const PlanCase& c :
       {PlanCase{"short range", short_range}, PlanCase{"one thread", one_thread},
        PlanCase{"unshared reads", unshared}, PlanCase{"not in the page cache", not_cached}}) {
    SCOPED_TRACE(c.name);
    const std::thread::id caller = std::this_thread::get_id();
    bool other_thread = false;
    const block_reader read = [&](file_offset at, std::uint8_t* dest, std::size_t count) {
      other_thread = other_thread || std::this_thread::get_id() != caller;
      return memory(file)(at, dest, count);
    };
    const ScanResult r = sliced_scan_for(
        scan_request(pattern, 0, static_cast<file_offset>(file.size())), read, {}, c.plan);
    EXPECT_EQ(r.offset, 9 * page);
    EXPECT_FALSE(other_thread);
  }
  // The range asked about: where a match may begin.
  EXPECT_EQ(asked_low, 0);
  EXPECT_EQ(asked_high, static_cast<file_offset>(file.size()) - 2);
}

// Slices near the largest offset: edges and counts must not pass 2^63 - 1.
TEST(SlicedSearch, NearTheLargestOffset) {
  const file_offset top = std::numeric_limits<file_offset>::max();
  const file_offset base = top - 16 * page - 5;
  std::string bytes = random_bytes(static_cast<std::size_t>(top - base), 3);
  bytes = put(put(bytes, 100, "QZX"), static_cast<file_offset>(bytes.size()) - 3, "QZX");
  const block_reader read = [&](file_offset at, std::uint8_t* dest, std::size_t count) {
    if (at < base) {  // reads start on page edges, below the range
      const auto skip = static_cast<std::size_t>(base - at);
      if (skip >= count) return count;
      std::fill_n(dest, skip, 0);
      return skip + memory(bytes)(0, dest + skip, count - skip);
    }
    return memory(bytes)(at - base, dest, count);
  };
  const std::vector<std::uint8_t> pattern{'Q', 'Z', 'X'};
  const ScanRequest r = scan_request(pattern, base, top);
  for (const unsigned threads : {2u, 4u}) {
    SCOPED_TRACE(threads);
    const ScanResult f = sliced_scan_for(r, read, {}, small_slices(threads));
    const ScanResult b = sliced_scan_back_for(r, read, {}, small_slices(threads));
    EXPECT_EQ(f.offset, base + 100);
    EXPECT_EQ(b.offset, top - 3);
  }
}

std::string with(const std::string& s, file_offset at, char c) {
  return put(s, at, std::string(1, c));
}

TEST(SlicedDifference, SameAnswerAsOneScan) {
  const std::string base = random_bytes(20 * page + 33, 11);
  struct DiffCase {
    const char* name;
    std::string theirs;
    file_offset from;
  };
  const DiffCase cases[] = {
      {"equal", base, 0},
      {"one far on", with(base, 17 * page + 5, '!'), 0},
      {"on a slice edge", with(base, 8 * page, '!'), 3},
      {"just below an edge", with(with(base, 8 * page - 1, '!'), 2 * page, '!'), 5 * page},
      {"several", with(with(with(base, 100, '!'), 9 * page + 1, '!'), 19 * page, '!'), 7 * page},
      {"other shorter", base.substr(0, 13 * page + 9), 0},
      {"other empty", "", 6 * page},
      {"from the last byte", with(base, 20 * page + 32, '!'), 20 * page + 32},
  };
  for (const DiffCase& c : cases) {
    const block_reader ours = memory(base), theirs = memory(c.theirs);
    for (const bool backward : {false, true}) {
      DifferenceRequest r;
      r.end = static_cast<file_offset>(base.size());
      r.other_length = static_cast<file_offset>(c.theirs.size());
      r.backward = backward;
      r.block_size = page;
      // Backward scans look below `from`: from the middle, and from the last byte.
      for (const file_offset from : {c.from, r.end - 1}) {
        r.from = from;
        const ScanResult one = find_difference(r, ours, theirs);
        for (const unsigned threads : {2u, 5u}) {
          SCOPED_TRACE(std::string(c.name) + (backward ? ", backward" : "") + " from " +
                       std::to_string(from) + ", " + std::to_string(threads) + " threads");
          const ScanResult sliced =
              sliced_find_difference(r, ours, theirs, {}, small_slices(threads));
          EXPECT_EQ(sliced.outcome, one.outcome);
          EXPECT_EQ(sliced.offset, one.offset);
        }
      }
    }
  }
}

TEST(Difference, BackwardStopsAtItsLowerBound) {
  const std::string ours(1000, 'a');
  const std::string theirs = with(with(ours, 100, 'b'), 300, 'b');
  DifferenceRequest r;
  r.end = 1000;
  r.other_length = 1000;
  r.block_size = 64;
  r.backward = true;
  r.from = 999;
  struct Bound {
    file_offset low, expect;
  };
  for (const Bound& c :
       {Bound{0, 300}, Bound{300, 300}, Bound{101, 300}, Bound{301, -1}, Bound{999, -1}}) {
    SCOPED_TRACE(c.low);
    r.low = c.low;
    std::vector<file_offset> below;
    const ScanResult found = find_difference(r, memory(ours), memory(theirs), [&](file_offset at) {
      if (at < c.low) below.push_back(at);
      return true;
    });
    EXPECT_EQ(found.offset, c.expect);
    EXPECT_TRUE(below.empty());
  }
}

}  // namespace
// A request with two patterns (the two UTF-16 byte orders): the nearest match wins across
// slices, and the answer says which of the two it was, as one scan of the range does.
TEST(SlicedSearch, TellsWhichOfTwoPatternsMatched) {
  const std::vector<std::uint8_t> le = {'h', 0, 'i', 0}, be = {0, 'h', 0, 'i'};
  const file_offset size = 24 * page;
  struct Case {
    const char* name;
    file_offset le_at, be_at;  // -1: not in the file
    int forward_which, backward_which;
  };
  const Case cases[] = {
      {"the second pattern alone, in a later slice", -1, 17 * page + 3, 1, 1},
      {"the first pattern nearer forward, the second backward", 2 * page + 5, 20 * page + 1, 0, 1},
      {"the second pattern nearer forward, the first backward", 21 * page, 3 * page + 7, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = random_bytes(static_cast<std::size_t>(size), 11);
    if (c.le_at >= 0) file = put(file, c.le_at, std::string(le.begin(), le.end()));
    if (c.be_at >= 0) file = put(file, c.be_at, std::string(be.begin(), be.end()));
    const block_reader read = memory(file);
    ScanRequest r = scan_request(le, 0, size);
    r.second = be;
    for (const unsigned threads : {1u, 4u}) {
      SCOPED_TRACE(threads);
      const ScanResult one = scan_for(r, read),
                       f = sliced_scan_for(r, read, {}, small_slices(threads));
      EXPECT_EQ(f.offset, one.offset);
      EXPECT_EQ(f.which, c.forward_which);
      const ScanResult b = sliced_scan_back_for(r, read, {}, small_slices(threads));
      EXPECT_EQ(b.which, c.backward_which);
      EXPECT_EQ(b.offset, scan_back_for(r, read).offset);
    }
  }
}

}  // namespace pemzo

namespace pemzo {
namespace {

// The workers follow the CPUs the process may run on, past the 8 that once were the cap.
TEST(SlicedSearch, WorkersFollowTheAffinity) {
  cpu_set_t before;
  CPU_ZERO(&before);
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  const int allowed = CPU_COUNT(&before);
  EXPECT_EQ(scan_thread_limit(), static_cast<unsigned>(std::min(allowed, 64)));
  if (allowed >= 2) {
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
      if (CPU_ISSET(cpu, &before)) {
        CPU_SET(cpu, &two);
        ++taken;
      }
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    EXPECT_EQ(scan_thread_limit(), 2u);
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  }
}

}  // namespace
}  // namespace pemzo
