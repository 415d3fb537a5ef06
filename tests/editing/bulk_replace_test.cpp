// Replacing every match in one pass gives what replacing them one by one gives: the same bytes
// recorded, the same count, the same match to stop before when the journal runs out of room,
// across block edges, with wildcards, bytes changed before, and two byte orders.
#include "editing/bulk_replace.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "editing/document_access.h"
#include "support/harness.h"

namespace pemzo {
namespace {

using test::TempFile;

struct Opened {
  explicit Opened(const std::string& bytes, int capacity)
      : file(bytes), doc(open_stream(file.path()), capacity) {}
  static FileStream open_stream(const std::string& path) {
    int error = 0;
    return std::move(*FileStream::open(path, false, &error));
  }
  const ChangeJournal& journal() const { return DocumentAccess::journal(doc); }
  TempFile file;
  Document doc;
};

using bytes_t = std::vector<std::uint8_t>;

struct Case {
  std::string data;
  bytes_t pattern, second, mask, with, with_second, with_mask;
  int capacity = 0;
  std::vector<std::pair<file_offset, std::uint8_t>> changed_before;
  file_offset start = 0;
};

// Match by match, as the one-range scan and the document's whole-or-nothing edit of each match
// do it.
BulkReplaceOutcome one_by_one(Document& doc, const Case& c) {
  BulkReplaceOutcome out;
  const auto n = static_cast<file_offset>(c.pattern.size());
  const file_offset end = doc.length();
  file_offset from = c.start;
  const block_reader read = [&doc](file_offset at, std::uint8_t* dest, std::size_t count) {
    return doc.read(at, dest, count);
  };
  for (;;) {
    ScanRequest r;
    r.pattern = c.pattern;
    r.mask = c.mask;
    r.second = c.second;
    r.start = from;
    r.end = end;
    const ScanResult found = scan_for(r, read);
    if (found.outcome != ScanOutcome::found) return out;
    const bytes_t& bytes = found.which == 1 ? c.with_second : c.with;
    if (doc.edit(found.offset, bytes, c.with_mask).outcome == ChangeResult::journal_full) {
      out.end = BulkReplaceEnd::journal_full;
      out.last = found.offset;
      return out;
    }
    ++out.replaced;
    out.last = found.offset;
    from = found.offset + n;
    if (end - from < n) return out;
  }
}

std::map<file_offset, std::pair<int, int>> changes(const ChangeJournal& j) {
  std::map<file_offset, std::pair<int, int>> out;
  for (int k = 0; k < j.change_count; ++k) {
    const JournalEntry& e = j.entries[static_cast<std::size_t>(k)];
    out[e.offset] = {e.old_byte, e.new_byte};
  }
  return out;
}

void expect_same(const Case& c, std::size_t block, const std::string& name) {
  Opened ours(c.data, c.capacity), theirs(c.data, c.capacity);
  for (const auto& [at, value] : c.changed_before) {
    ours.doc.edit(at, std::vector<std::uint8_t>{value});
    theirs.doc.edit(at, std::vector<std::uint8_t>{value});
  }
  BulkReplaceRequest r;
  r.scan.pattern = c.pattern;
  r.scan.mask = c.mask;
  r.scan.second = c.second;
  r.scan.start = c.start;
  r.scan.end = ours.doc.length();
  r.scan.block_size = block;
  r.bytes = c.with;
  r.second_bytes = c.with_second;
  r.mask = c.with_mask;
  const BulkReplaceOutcome got = bulk_replace(ours.doc, r);
  const BulkReplaceOutcome want = one_by_one(theirs.doc, c);
  EXPECT_EQ(got.replaced, want.replaced) << name;
  EXPECT_EQ(got.last, want.last) << name;
  EXPECT_EQ(static_cast<int>(got.end), static_cast<int>(want.end)) << name;
  EXPECT_EQ(ours.journal().change_count, theirs.journal().change_count) << name;
  EXPECT_EQ(changes(ours.journal()), changes(theirs.journal())) << name;
  // Slots in the same order: the report and the save list them so.
  for (int k = 0; k < std::min(ours.journal().change_count, theirs.journal().change_count); ++k)
    ASSERT_EQ(ours.journal().entries[static_cast<std::size_t>(k)].offset,
              theirs.journal().entries[static_cast<std::size_t>(k)].offset)
        << name << " slot " << k;
}

TEST(BulkReplace, SameAsOneByOne) {
  std::mt19937 random(7);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 230; ++round) {
    Case c;
    const int size = 1 + pick(round < 200 ? 300 : 9000);
    const std::string alphabet = pick(2) == 0 ? "ab" : "abc";
    for (int k = 0; k < size; ++k)
      c.data += alphabet[static_cast<std::size_t>(pick(static_cast<int>(alphabet.size())))];
    const int n = 1 + pick(4);
    for (int k = 0; k < n; ++k) {
      c.pattern.push_back(static_cast<std::uint8_t>(
          alphabet[static_cast<std::size_t>(pick(static_cast<int>(alphabet.size())))]));
      c.with.push_back(static_cast<std::uint8_t>("xyab"[pick(4)]));
      c.with_mask.push_back(pick(5) == 0 ? 0 : 0xFF);
    }
    if (pick(4) == 0) {  // a wildcard in the pattern, one fixed byte kept
      c.mask.assign(static_cast<std::size_t>(n), 0xFF);
      if (n > 1) c.mask[static_cast<std::size_t>(pick(n - 1) + 1)] = 0;
    }
    if (pick(5) == 0) {  // a second pattern: the first reversed, replaced by its own bytes
      c.second.assign(c.pattern.rbegin(), c.pattern.rend());
      c.with_second.assign(c.with.rbegin(), c.with.rend());
    }
    c.capacity = pick(3) == 0 ? 1 + pick(40) : ChangeJournal::max_capacity;
    for (int k = pick(6); k > 0; --k)
      c.changed_before.emplace_back(pick(size), static_cast<std::uint8_t>("abz"[pick(3)]));
    c.start = pick(4) == 0 ? pick(size) : 0;
    for (const std::size_t block : {std::size_t{4096}, std::size_t{1} << 20})
      expect_same(c, block, "round " + std::to_string(round) + " block " + std::to_string(block));
  }
}

// The progress is called between matches and never inside one: stopping there keeps every
// match replaced so far whole and counted.
TEST(BulkReplace, StopsBetweenMatchesWithTheCountKept) {
  Opened o(std::string(10000, '\0'), ChangeJournal::max_capacity);
  const bytes_t zero_zero = {0, 0}, ff_ee = {0xFF, 0xEE}, all = {0xFF, 0xFF};
  BulkReplaceRequest r;
  r.scan.pattern = zero_zero;
  r.scan.end = o.doc.length();
  r.bytes = ff_ee;
  r.mask = all;
  long calls = 0;
  const BulkReplaceOutcome out = bulk_replace(o.doc, r, [&](file_offset, long replaced) {
    ++calls;
    return replaced < 1000;
  });
  EXPECT_EQ(out.end, BulkReplaceEnd::stopped);
  EXPECT_GE(out.replaced, 1000);
  EXPECT_LT(out.replaced, 5000);
  EXPECT_EQ(o.doc.change_count(), 2 * out.replaced);
  EXPECT_EQ(out.last, 2 * (out.replaced - 1));
  std::uint8_t b[2] = {};
  ASSERT_EQ(o.doc.read(out.last, b, 2), 2u);
  EXPECT_EQ(b[0], 0xFF);
  EXPECT_EQ(b[1], 0xEE);
  EXPECT_EQ(o.doc.byte_at(out.last + 2), std::uint8_t{0});
  EXPECT_GT(calls, 1);
}

}  // namespace
}  // namespace pemzo
