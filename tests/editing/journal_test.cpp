// The change journal on its own: recording, replacing, the 19-entry limit, undo in any slot,
// the overlay, and write-back into real files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "editing/change_journal.h"
#include "editing/document.h"
#include "editing/file_stream.h"
#include "support/harness.h"

namespace pemzo {
namespace {

struct Op {
  enum Kind { record, undo } kind;
  file_offset offset;
  std::uint8_t new_byte = 0;
  std::uint8_t old_byte = 0;
};
Op rec(file_offset o, std::uint8_t n, std::uint8_t old) {
  return {Op::record, o, n, old};
}
Op undo(file_offset o) {
  return {Op::undo, o};
}

void apply(ChangeJournal& j, const std::vector<Op>& ops) {
  for (const Op& op : ops) {
    if (op.kind == Op::record)
      journal_record(j, op.offset, op.new_byte, op.old_byte);
    else
      journal_undo(j, op.offset);
  }
}

struct Live {
  file_offset offset;
  int old_byte, new_byte;
  bool operator==(const Live&) const = default;
};
void PrintTo(const Live& l, std::ostream* os) {
  *os << "{" << l.offset << ", " << l.old_byte << ", " << l.new_byte << "}";
}

// The live entries in slot order, after checking what the rest of the editor relies on: they
// are packed in slots 0 .. change_count - 1, one per offset, and each is what lookup finds.
std::vector<Live> live_entries(const ChangeJournal& j) {
  std::vector<Live> live;
  std::map<file_offset, int> seen;
  for (int k = 0; k < static_cast<int>(j.entries.size()); ++k) {
    const JournalEntry& e = j.entries[static_cast<std::size_t>(k)];
    EXPECT_EQ(e.active == 1, k < j.change_count) << "slot " << k;
    if (e.active != 1) continue;
    EXPECT_EQ(++seen[e.offset], 1) << "offset " << e.offset << " live twice";
    EXPECT_EQ(journal_lookup(j, e.offset), e.new_byte) << "offset " << e.offset;
    live.push_back({e.offset, e.old_byte, e.new_byte});
  }
  return live;
}

std::vector<Op> nineteen_offsets() {
  std::vector<Op> ops;
  for (int k = 0; k < 19; ++k) ops.push_back(rec(1000 + k, static_cast<std::uint8_t>(k), 0xEE));
  return ops;
}
std::vector<Op> plus(std::vector<Op> ops, const std::vector<Op>& more) {
  ops.insert(ops.end(), more.begin(), more.end());
  return ops;
}
std::vector<Live> nineteen_live() {
  std::vector<Live> live;
  for (int k = 0; k < 19; ++k) live.push_back({1000 + k, 0xEE, k});
  return live;
}

struct JournalCase {
  const char* name;
  std::vector<Op> ops;
  std::vector<Live> live;
  std::map<file_offset, int> lookups;  // extra lookups, -1 for none
};

TEST(Journal, CasesLeaveTheExpectedLiveEntries) {
  const std::vector<JournalCase> cases = {
      {"fresh journal", {}, {}, {{-2, -1}, {0, -1}, {1000, -1}}},
      {"same offset twice", {rec(7, 0x41, 0x10), rec(7, 0x42, 0x10)}, {{7, 0x10, 0x42}}, {}},
      {"a byte set to its own value", {rec(3, 0x33, 0x33)}, {{3, 0x33, 0x33}}, {}},
      {"nineteen offsets", nineteen_offsets(), nineteen_live(), {}},
      {"a twentieth offset and a further change are refused",
       plus(nineteen_offsets(), {rec(2000, 1, 2), rec(1005, 0x99, 0xEE)}),
       nineteen_live(),
       {{2000, -1}, {1005, 5}}},
      {"undo of the top slot, then a new offset takes that slot",
       {rec(1, 0xA1, 1), rec(2, 0xA2, 2), rec(3, 0xA3, 3), undo(3), rec(4, 0xA4, 4)},
       {{1, 1, 0xA1}, {2, 2, 0xA2}, {4, 4, 0xA4}},
       {{3, -1}}},
      {"double undo and an undo of a byte never changed",
       {rec(1, 0xA1, 1), rec(2, 0xA2, 2), undo(2), undo(2), undo(9)},
       {{1, 1, 0xA1}},
       {{2, -1}, {9, -1}}},
      {"undo when full frees a slot for a new offset",
       plus(nineteen_offsets(), {undo(1000), rec(2000, 0x20, 0x21)}),
       [] {
         auto l = nineteen_live();
         l.erase(l.begin());
         l.push_back({2000, 0x21, 0x20});
         return l;
       }(),
       {{1000, -1}}},
      {"an undone offset changed again is live and counted",
       {rec(5, 0x55, 0), rec(6, 0x66, 0), undo(5), rec(5, 0x57, 0)},
       {{6, 0, 0x66}, {5, 0, 0x57}},
       {}},
  };
  for (const JournalCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChangeJournal j;
    journal_reset(j);
    apply(j, c.ops);
    EXPECT_EQ(j.change_count, static_cast<int>(c.live.size()));
    EXPECT_EQ(live_entries(j), c.live);
    for (const auto& [offset, value] : c.lookups) EXPECT_EQ(journal_lookup(j, offset), value);
    EXPECT_EQ(j.changes_pending, !c.ops.empty());
  }
}

TEST(Journal, UndoOfNothingLeavesTheTableAlone) {
  ChangeJournal j;
  journal_reset(j);
  apply(j, {rec(1, 0xA1, 1), rec(2, 0xA2, 2), undo(2)});
  const auto before = j.entries;
  apply(j, {undo(2), undo(77), undo(-2)});
  EXPECT_EQ(j.change_count, 1);
  ASSERT_EQ(j.entries.size(), before.size());
  for (std::size_t k = 0; k < before.size(); ++k) {
    EXPECT_EQ(j.entries[k].offset, before[k].offset);
    EXPECT_EQ(j.entries[k].active, before[k].active);
  }
}

TEST(Journal, OverlayReplacesOnlyLiveBytes) {
  ChangeJournal j;
  journal_reset(j);
  apply(j, {rec(0x102, 0xAA, 0x02), rec(0x105, 0xBB, 0x05), undo(0x105), rec(0x300, 1, 0)});
  std::vector<std::uint8_t> page = {0, 1, 2, 3, 4, 5, 6, 7};
  lay_changes_over(j, page.data(), 8, 0x100);
  EXPECT_EQ(page, (std::vector<std::uint8_t>{0, 1, 0xAA, 3, 4, 5, 6, 7}));

  std::vector<std::uint8_t> untouched = {9, 9};
  lay_changes_over(j, untouched.data(), 0, 0x102);
  EXPECT_EQ(untouched, (std::vector<std::uint8_t>{9, 9}));
}

// An undo below the top slot, then more changes: after every step the live set, lookup,
// restore, the overlay and finally the write-back agree.
TEST(Journal, UndoBelowTheTopKeepsEveryLiveEntry) {
  test::TempFile file(test::counting_bytes(16));
  ChangeJournal j;
  journal_reset(j);
  apply(j, {rec(4, 0xA4, 4), rec(5, 0xA5, 5), rec(6, 0xA6, 6)});

  std::uint8_t restored = 0;
  journal_restore(j, &restored, 4);
  EXPECT_EQ(restored, 4);
  journal_undo(j, 4);  // slot 0 of three
  EXPECT_EQ(j.change_count, 2);
  EXPECT_EQ(live_entries(j), (std::vector<Live>{{5, 5, 0xA5}, {6, 6, 0xA6}}));
  EXPECT_EQ(journal_lookup(j, 4), -1);
  std::uint8_t page[4] = {3, 4, 5, 6};
  lay_changes_over(j, page, 4, 3);
  EXPECT_EQ(std::vector<std::uint8_t>(page, page + 4),
            (std::vector<std::uint8_t>{3, 4, 0xA5, 0xA6}));

  journal_record(j, 9, 0xA9, 9);  // a new offset
  EXPECT_EQ(j.change_count, 3);
  EXPECT_EQ(live_entries(j), (std::vector<Live>{{5, 5, 0xA5}, {6, 6, 0xA6}, {9, 9, 0xA9}}));

  journal_record(j, 4, 0xB4, 4);  // the undone offset again
  EXPECT_EQ(j.change_count, 4);
  EXPECT_EQ(journal_lookup(j, 4), 0xB4);
  EXPECT_EQ(live_entries(j).size(), 4u);
  std::uint8_t again[7] = {3, 4, 5, 6, 7, 8, 9};
  lay_changes_over(j, again, 7, 3);
  EXPECT_EQ(std::vector<std::uint8_t>(again, again + 7),
            (std::vector<std::uint8_t>{3, 0xB4, 0xA5, 0xA6, 7, 8, 0xA9}));

  int error = 0;
  auto stream = FileStream::open(file.path(), true, &error);
  ASSERT_TRUE(stream) << error;
  EXPECT_TRUE(journal_write_back(j, *stream).empty());
  EXPECT_EQ(j.saved_count, 4);
  ASSERT_TRUE(stream->sync_and_close().ok);
  std::string expected = test::counting_bytes(16);
  expected[4] = '\xB4', expected[5] = '\xA5', expected[6] = '\xA6', expected[9] = '\xA9';
  EXPECT_EQ(file.contents(), expected);
}

TEST(Journal, WriteBackChangesExactlyTheLiveBytes) {
  test::TempFile file(test::counting_bytes(300));
  ChangeJournal j;
  journal_reset(j);
  apply(j, {rec(0, 0xFF, 0), rec(0x80, 0x11, 0x80), rec(0x80, 0x12, 0x80), rec(200, 0x33, 200),
            undo(200), rec(299, 0x2B, 0x2B), rec(250, 7, 250)});
  auto stream = FileStream::open(file.path(), true, nullptr);
  ASSERT_TRUE(stream);
  EXPECT_TRUE(journal_write_back(j, *stream).empty());
  EXPECT_EQ(j.saved_count, 4);
  ASSERT_TRUE(stream->sync_and_close().ok);

  std::string expected = test::counting_bytes(300);
  expected[0] = '\xFF', expected[0x80] = '\x12', expected[250] = '\x07';
  EXPECT_EQ(file.contents(), expected);
}

// The failures come back in the order the writes are tried, so a stream that refuses every
// write shows that order: slot 18 down to slot 0, live slots only.
TEST(Journal, WriteBackGoesFromSlot18DownAndReportsFailedWrites) {
  test::TempFile file(test::counting_bytes(64));
  ChangeJournal j;
  journal_reset(j);
  for (int k = 0; k < 19; ++k) journal_record(j, k, 0xC0, static_cast<std::uint8_t>(k));
  journal_undo(j, 18);
  auto read_only = FileStream::open(file.path(), false, nullptr);
  ASSERT_TRUE(read_only);
  const auto failures = journal_write_back(j, *read_only);
  EXPECT_EQ(j.saved_count, 18);
  ASSERT_EQ(failures.size(), 18u);
  for (int k = 0; k < 18; ++k) {
    EXPECT_EQ(failures[k].entry.offset, 17 - k);
    EXPECT_FALSE(failures[k].reason.empty());
  }
  EXPECT_EQ(file.contents(), test::counting_bytes(64));
}

TEST(Journal, WriteBackNeverExtendsTheFile) {
  test::TempFile file(test::counting_bytes(32));
  ChangeJournal j;
  journal_reset(j);
  apply(j, {rec(5, 0x55, 5), rec(20, 0x20, 20), rec(31, 0x31, 31)});
  auto stream = FileStream::open(file.path(), true, nullptr);
  ASSERT_TRUE(stream);
  // Another program shortens the file while it is open.
  ASSERT_EQ(::truncate(file.path().c_str(), 16), 0);

  const auto failures = journal_write_back(j, *stream);
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].entry.offset, 31);
  EXPECT_EQ(failures[1].entry.offset, 20);
  EXPECT_EQ(failures[0].reason, "beyond the end of the file");
  ASSERT_TRUE(stream->sync_and_close().ok);

  std::string expected = test::counting_bytes(16);
  expected[5] = '\x55';
  EXPECT_EQ(file.contents(), expected);
}

}  // namespace
}  // namespace pemzo
