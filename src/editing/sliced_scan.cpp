#include "editing/sliced_scan.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace pemzo {
namespace {

// A ceiling far above the cores a reader can keep busy, so that a huge machine starts no more
// threads than its memory bandwidth can feed, while every machine measured gets one per CPU.
constexpr unsigned max_threads = 64;
constexpr file_offset default_min_parallel = file_offset{16} << 20;
constexpr file_offset min_slice = file_offset{4} << 20;
constexpr file_offset max_slice = file_offset{64} << 20;
// About as many slices per worker: enough that the workers end together, few enough that a
// slice's own start (its buffer, the pattern's tables) costs nothing beside its reads.
constexpr file_offset slices_per_thread = 8;
constexpr auto watch_every = std::chrono::milliseconds(50);
// The block a worker reads and searches at a time: half of a core's second-level cache on the
// machines measured.
constexpr std::size_t worker_block = std::size_t{256} << 10;

file_offset round_up(file_offset n, file_offset to) {
  return n / to * to + (n % to != 0 ? to : 0);
}

// The slices of [low, high): numbered from the end the scan starts at, their edges on
// multiples of `size` (which is a multiple of the alignment).
struct Slices {
  file_offset low = 0, high = 0, size = 1;
  bool backward = false;
  file_offset base = 0;  // forward: the edge at or below low; backward: at or above high
  std::size_t count = 0;

  Slices(file_offset low_, file_offset high_, file_offset size_, bool backward_)
      : low(low_), high(high_), size(size_), backward(backward_) {
    if (!backward) {
      base = low - low % size;
      // Unsigned: high - base + size - 1 may pass the largest offset.
      count = static_cast<std::size_t>(
          (static_cast<std::uint64_t>(high - base) + static_cast<std::uint64_t>(size) - 1) /
          static_cast<std::uint64_t>(size));
    } else {
      // Unsigned: the edge above an offset near 2^63 - 1 may pass the largest offset.
      const auto top = static_cast<std::uint64_t>(high - high % size) +
                       (high % size != 0 ? static_cast<std::uint64_t>(size) : 0);
      base = top > static_cast<std::uint64_t>(std::numeric_limits<file_offset>::max())
                 ? std::numeric_limits<file_offset>::max()
                 : static_cast<file_offset>(top);
      count = static_cast<std::size_t>(
          (top - static_cast<std::uint64_t>(low) + static_cast<std::uint64_t>(size) - 1) /
          static_cast<std::uint64_t>(size));
    }
  }

  // Slice i as [from, to).
  void get(std::size_t i, file_offset* from, file_offset* to) const {
    const auto k = static_cast<file_offset>(i);
    if (!backward) {
      const file_offset edge = base + k * size;
      *from = std::max(low, edge);
      *to = high - edge > size ? edge + size : high;
    } else {
      const auto top = static_cast<std::uint64_t>(base) -
                       static_cast<std::uint64_t>(k) * static_cast<std::uint64_t>(size);
      *to = std::min<file_offset>(high, static_cast<file_offset>(top));
      *from = top - static_cast<std::uint64_t>(low) > static_cast<std::uint64_t>(size)
                  ? static_cast<file_offset>(top - static_cast<std::uint64_t>(size))
                  : low;
    }
  }
};

// What the workers share.
struct Shared {
  const Slices& slices;
  const slice_scan& scan;
  std::atomic<std::size_t> next{0};
  // The nearest slice with a hit so far; the slices beyond it stop.
  std::atomic<std::size_t> found_slice{std::numeric_limits<std::size_t>::max()};
  std::atomic<bool> cancel{false};
  std::atomic<file_offset> done{0};  // bytes scanned by every worker together
  std::mutex mutex;
  std::condition_variable finished;
  unsigned running = 0;  // under mutex
  ScanResult hit;        // under mutex: the hit of found_slice (its offset and which pattern)

  Shared(const Slices& s, const slice_scan& f) : slices(s), scan(f) {}

  void work() {
    for (;;) {
      const std::size_t i = next.fetch_add(1);
      if (i >= slices.count || cancel.load() || i > found_slice.load()) break;
      file_offset from = 0, to = 0;
      slices.get(i, &from, &to);
      // The slice's scan reports the offset it reached: upward from `from`, downward from `to`.
      file_offset reported = slices.backward ? to : from;
      const scan_progress progress = [&](file_offset at) {
        const file_offset step = slices.backward ? reported - at : at - reported;
        if (step > 0) {
          done.fetch_add(step);
          reported = at;
        }
        return !cancel.load() && found_slice.load() > i;
      };
      const ScanResult r = scan(from, to, progress);
      const file_offset rest = slices.backward ? reported - from : to - reported;
      if (rest > 0) done.fetch_add(rest);
      if (r.outcome == ScanOutcome::found) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (i < found_slice.load()) {
          found_slice.store(i);
          hit = r;
        }
      }
    }
    const std::lock_guard<std::mutex> lock(mutex);
    --running;
    finished.notify_all();
  }
};

}  // namespace

unsigned scan_thread_limit() {
  cpu_set_t set;
  CPU_ZERO(&set);
  int cpus = 0;
  if (sched_getaffinity(0, sizeof set, &set) == 0) cpus = CPU_COUNT(&set);
  if (cpus <= 0) cpus = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp<unsigned>(static_cast<unsigned>(std::max(cpus, 1)), 1, max_threads);
}

ScanResult scan_in_slices(file_offset low, file_offset high, bool backward, const slice_scan& scan,
                          const scan_progress& keep_going, const SlicePlan& plan) {
  if (low < 0 || high <= low) return scan(low, high, keep_going);
  const file_offset range = high - low;
  const file_offset min_parallel = plan.min_parallel > 0 ? plan.min_parallel : default_min_parallel;
  unsigned threads = plan.threads > 0 ? plan.threads : scan_thread_limit();
  if (!plan.shared_reads || threads <= 1 || range < min_parallel ||
      (plan.cached && !plan.cached(low, high)))
    return scan(low, high, keep_going);

  const file_offset align = std::max<file_offset>(plan.alignment, 1);
  file_offset size = plan.slice_bytes;
  if (size <= 0)
    size = std::clamp(range / (static_cast<file_offset>(threads) * slices_per_thread), min_slice,
                      max_slice);
  size = round_up(size, align);
  const Slices slices(low, high, size, backward);
  if (slices.count <= 1) return scan(low, high, keep_going);
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, slices.count));

  Shared shared(slices, scan);
  std::vector<std::thread> workers;
  workers.reserve(threads);
  for (unsigned k = 0; k < threads; ++k) {
    {
      const std::lock_guard<std::mutex> lock(shared.mutex);
      ++shared.running;
    }
    try {
      workers.emplace_back([&shared] { shared.work(); });
    } catch (const std::system_error&) {
      const std::lock_guard<std::mutex> lock(shared.mutex);
      --shared.running;
      break;  // the threads that did start take every slice
    }
  }
  if (workers.empty()) return scan(low, high, keep_going);

  {
    std::unique_lock<std::mutex> lock(shared.mutex);
    while (shared.running > 0) {
      if (shared.finished.wait_for(lock, watch_every, [&] { return shared.running == 0; })) break;
      if (!keep_going || shared.cancel.load()) continue;
      lock.unlock();
      const file_offset done = std::min(shared.done.load(), range);
      if (!keep_going(backward ? high - done : low + done)) shared.cancel.store(true);
      lock.lock();
    }
  }
  for (std::thread& t : workers) t.join();

  if (shared.cancel.load()) return {ScanOutcome::cancelled, -1};
  if (shared.found_slice.load() < slices.count) return shared.hit;
  return {};
}

namespace {

// The end of the bytes a match starting below `to` may read: to + n - 1, at most `end`.
file_offset match_end(file_offset to, std::size_t n, file_offset end) {
  const auto tail = static_cast<file_offset>(n > 0 ? n - 1 : 0);
  return end - to <= tail ? end : to + tail;
}

ScanResult sliced_search(const ScanRequest& request, const block_reader& read,
                         const scan_progress& keep_going, const SlicePlan& plan, bool backward) {
  const std::size_t n = request.pattern.size();
  const file_offset end = request.end;
  if (n == 0 || request.start < 0 || end - request.start < static_cast<file_offset>(n)) return {};
  SlicePlan p = plan;
  p.alignment = std::max<file_offset>(
      p.alignment, static_cast<file_offset>(std::max<std::size_t>(request.block_size, 1)));
  // The slices cut the offsets where a match may begin; each reads on into the next for the
  // matches that cross its edge.
  const file_offset last_start = end - static_cast<file_offset>(n) + 1;
  const slice_scan scan = [&](file_offset from, file_offset to, const scan_progress& go) {
    ScanRequest slice = request;
    slice.start = from;
    slice.end = match_end(to, n, end);
    // A worker's block stays in its core's own cache between the read that fills it and the
    // search that reads it again, so that many workers do not share the memory's bandwidth
    // with that second pass. (The whole range on the calling thread keeps its blocks.)
    if (from != request.start || to != last_start)
      slice.block_size = std::min(slice.block_size, worker_block);
    return backward ? scan_back_for(slice, read, go) : scan_for(slice, read, go);
  };
  return scan_in_slices(request.start, last_start, backward, scan, keep_going, p);
}

}  // namespace

ScanResult sliced_scan_for(const ScanRequest& request, const block_reader& read,
                           const scan_progress& keep_going, const SlicePlan& plan) {
  return sliced_search(request, read, keep_going, plan, false);
}

ScanResult sliced_scan_back_for(const ScanRequest& request, const block_reader& read,
                                const scan_progress& keep_going, const SlicePlan& plan) {
  return sliced_search(request, read, keep_going, plan, true);
}

ScanResult sliced_find_difference(const DifferenceRequest& request, const block_reader& ours,
                                  const block_reader& theirs, const scan_progress& keep_going,
                                  const SlicePlan& plan) {
  const DifferenceRequest& r = request;
  if (r.from < 0 || r.from >= r.end) return {};
  SlicePlan p = plan;
  p.alignment = std::max<file_offset>(
      p.alignment, static_cast<file_offset>(std::max<std::size_t>(r.block_size, 1)));
  const slice_scan scan = [&](file_offset from, file_offset to, const scan_progress& go) {
    DifferenceRequest slice = r;
    if (r.backward) {
      slice.from = to - 1;
      slice.low = from;
    } else {
      slice.from = from;
      slice.end = to;
    }
    return find_difference(slice, ours, theirs, go);
  };
  const file_offset low = r.backward ? std::max<file_offset>(r.low, 0) : r.from;
  const file_offset high = r.backward ? std::min(r.from, r.end - 1) + 1 : r.end;
  return scan_in_slices(low, high, r.backward, scan, keep_going, p);
}

}  // namespace pemzo
