// The difference scan on in-memory files: forward and backward, across block boundaries, with
// second files shorter and longer than the document, and cancelling between blocks.
#include "editing/compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/fixtures.h"

namespace pemzo {
namespace {

using test::memory;

// Compares pairs of in-memory strings with find_difference and checks the offset it reports. The
// table goes through diff, which turns the scan's result into one number, and runs its rows with
// two block sizes, so an answer that depended on where blocks fall would show. The cancelling test
// calls find_difference itself, since diff gives -1 for a cancelled scan as well as for equal
// files.
file_offset diff(const std::string& ours, const std::string& theirs, file_offset from,
                 bool backward, std::size_t block = 64) {
  DifferenceRequest r;
  r.from = from;
  // The search ends with our bytes, so the "zzz" that a longer second file adds at 1000 is not a
  // difference.
  r.end = static_cast<file_offset>(ours.size());
  r.other_length = static_cast<file_offset>(theirs.size());
  r.backward = backward;
  r.block_size = block;
  const ScanResult found = find_difference(r, memory(ours), memory(theirs));
  return found.outcome == ScanOutcome::found ? found.offset : -1;
}

// Takes its string by value, so base stays as it was and calls can nest. Keep at below the size:
// at the size itself, replace would append.
std::string with(std::string s, std::size_t at, char c) {
  s.replace(at, 1, 1, c);
  return s;
}

struct DiffCase {
  const char* name;
  std::string ours, theirs;
  file_offset from;
  bool backward;
  file_offset expect;  // -1: no difference
};

TEST(Difference, Table) {
  const std::string base(1000, 'a');
  // A byte the second file lacks counts as different. Against 500 bytes, the forward scan stops at
  // 500 and the backward one from 999 at once; from 499 down everything matches. The start offset
  // itself is compared in both directions.
  const DiffCase cases[] = {
      {"same files", base, base, 0, false, -1},
      {"first byte", base, with(base, 0, 'b'), 0, false, 0},
      {"last byte", base, with(base, 999, 'b'), 0, false, 999},
      {"at a block boundary", base, with(base, 64, 'b'), 1, false, 64},
      {"just before a boundary", base, with(base, 127, 'b'), 65, false, 127},
      {"from the difference itself", base, with(base, 300, 'b'), 300, false, 300},
      {"the lowest of two", base, with(with(base, 700, 'b'), 301, 'b'), 10, false, 301},
      {"past it: none", base, with(base, 300, 'b'), 301, false, -1},
      {"other shorter: its end", base, base.substr(0, 500), 0, false, 500},
      {"other longer: none", base, base + "zzz", 0, false, -1},
      {"other empty", base, "", 0, false, 0},
      {"back: the highest of two", base, with(with(base, 700, 'b'), 301, 'b'), 999, true, 700},
      {"back: from a boundary", base, with(base, 63, 'b'), 64, true, 63},
      {"back: first byte", base, with(base, 0, 'b'), 999, true, 0},
      {"back: below the start none", base, with(base, 500, 'b'), 499, true, -1},
      {"back: other shorter", base, base.substr(0, 500), 999, true, 999},
      {"back: other shorter, below its end", base, base.substr(0, 500), 499, true, -1},
  };
  for (const DiffCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(diff(c.ours, c.theirs, c.from, c.backward), c.expect);
    // A block larger than the 1000 bytes leaves no boundary inside the data.
    EXPECT_EQ(diff(c.ours, c.theirs, c.from, c.backward, 1 << 20), c.expect);
  }
}

TEST(Difference, CancelledBetweenBlocks) {
  // The difference at 900 lies beyond the first three 64-byte blocks, so the scan is stopped
  // before it can find it.
  const std::string ours(1000, 'a'), theirs = with(ours, 900, 'b');
  DifferenceRequest r;
  r.end = 1000;
  r.other_length = 1000;
  r.block_size = 64;
  int calls = 0;
  const ScanResult found =
      find_difference(r, memory(ours), memory(theirs), [&](file_offset) { return ++calls < 3; });
  EXPECT_EQ(found.outcome, ScanOutcome::cancelled);
  // The third call returns false, and no further call follows it.
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace pemzo
