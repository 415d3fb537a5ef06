#include "editing/bulk_replace.h"

#include <algorithm>
#include <vector>

namespace pemzo {
namespace {

// The progress is looked at after this many matches as well as after each block: often enough
// that Esc and the signals are answered at once, rarely enough to cost nothing.
constexpr long matches_between_looks = 256;

struct Match {
  file_offset offset;
  int which;
};

// Bytes to set from `start` on, gathered over neighbouring matches and set in one go.
class Run {
 public:
  explicit Run(Document& doc) : doc_(doc) {}
  void add(file_offset offset, std::uint8_t value) {
    if (!values_.empty() && start_ + static_cast<file_offset>(values_.size()) != offset) flush();
    if (values_.empty()) start_ = offset;
    values_.push_back(value);
  }
  // The room was counted first, so the edit is made; fewer bytes are set only where the file
  // was cut behind the editor.
  void flush() {
    if (!values_.empty()) doc_.edit(start_, values_);
    values_.clear();
  }

 private:
  Document& doc_;
  file_offset start_ = 0;
  std::vector<std::uint8_t> values_;
};

}  // namespace

BulkReplaceOutcome bulk_replace(Document& doc, const BulkReplaceRequest& request,
                                const bulk_progress& keep_going) {
  BulkReplaceOutcome out;
  const ScanRequest& scan = request.scan;
  const std::size_t n = scan.pattern.size();
  const auto length = static_cast<file_offset>(n);
  if (n == 0 || request.bytes.size() != n || scan.start < 0 || scan.end - scan.start < length)
    return out;
  const bool has_second = !scan.second.empty() && request.second_bytes.size() == n;
  const auto sets = [&](std::size_t k) { return request.mask.size() != n || request.mask[k] != 0; };
  std::size_t set_per_match = 0;
  for (std::size_t k = 0; k < n; ++k) set_per_match += sets(k) ? 1 : 0;

  const EitherPattern pattern = pattern_of(scan);
  const std::size_t block = std::max(scan.block_size, n);
  std::vector<std::uint8_t> buffer(block + n - 1);
  std::vector<Match> matches;
  std::vector<file_offset> known;  // offsets of the block that already have a live change
  Run run(doc);
  long since_look = 0;

  file_offset at = scan.start;
  while (scan.end - at >= length) {
    const auto want = static_cast<std::size_t>(
        std::min<file_offset>(scan.end - at, static_cast<file_offset>(block + n - 1)));
    const std::size_t got = doc.read(at, buffer.data(), want);
    if (got < n) break;
    // Matches begin in the block's first `starts` bytes and may run on into the n - 1 after.
    const std::size_t starts = std::min(block, got - n + 1);
    const std::span<const std::uint8_t> hay(buffer.data(), starts - 1 + n);
    matches.clear();
    std::size_t k = 0;
    while (k < starts) {
      const std::optional<EitherPattern::Hit> hit = pattern.find_forward(hay.subspan(k));
      if (!hit) break;
      matches.push_back({at + static_cast<file_offset>(k + hit->offset), hit->which});
      k += hit->offset + n;  // the scan goes on behind the match
    }

    // The block's matches are replaced in order, each whole or not at all, by the document's
    // one room rule: bytes that already have a change take no new place, and a match that
    // needs more new places than are left is not replaced and the run ends before it.
    // The matches never overlap, so what the block's changes were before is all they need.
    known.clear();
    if (!matches.empty())
      for (const JournalEntry& c :
           doc.changes_in(matches.front().offset, matches.back().offset + length))
        known.push_back(c.offset);
    std::size_t next_known = 0;
    long room = static_cast<long>(doc.capacity()) - doc.change_count();
    for (const Match& m : matches) {
      long fresh = static_cast<long>(set_per_match);
      if (next_known < known.size()) {
        fresh = 0;
        for (std::size_t i = 0; i < n; ++i) {
          if (!sets(i)) continue;
          const file_offset offset = m.offset + static_cast<file_offset>(i);
          while (next_known < known.size() && known[next_known] < offset) ++next_known;
          const bool has_change = next_known < known.size() && known[next_known] == offset;
          if (!has_change) ++fresh;
        }
      }
      if (fresh > room) {
        run.flush();
        out.end = BulkReplaceEnd::journal_full;
        out.last = m.offset;
        return out;
      }
      room -= fresh;
      const std::span<const std::uint8_t> bytes =
          has_second && m.which == 1 ? request.second_bytes : request.bytes;
      for (std::size_t i = 0; i < n; ++i)
        if (sets(i)) run.add(m.offset + static_cast<file_offset>(i), bytes[i]);
      ++out.replaced;
      out.last = m.offset;
      if (++since_look >= matches_between_looks) {
        since_look = 0;
        run.flush();
        if (keep_going && !keep_going(m.offset + length, out.replaced)) {
          out.end = BulkReplaceEnd::stopped;
          return out;
        }
      }
    }
    run.flush();
    at += static_cast<file_offset>(std::max(starts, k));
    if (got < want) break;  // a short read ends the range as the end of the file would
    if (keep_going && !keep_going(at, out.replaced)) {
      out.end = BulkReplaceEnd::stopped;
      return out;
    }
  }
  return out;
}

}  // namespace pemzo
