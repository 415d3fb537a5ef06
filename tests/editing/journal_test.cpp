// The change journal on its own: recording, replacing, the 19-entry limit, undo in any slot,
// the overlay, and write-back into real files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "editing/change_journal.h"
#include "editing/document.h"
#include "editing/file_stream.h"
#include "support/harness.h"

namespace pemzo {
namespace {

// journal_lookup as a number: the live new_byte, or -1 when the offset has no live change.
int live_byte(const ChangeJournal& j, file_offset offset) {
  const std::optional<std::uint8_t> v = journal_lookup(j, offset);
  return v ? *v : -1;
}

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
    EXPECT_EQ(live_byte(j, e.offset), e.new_byte) << "offset " << e.offset;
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
      {"a twentieth offset is refused, a further change to one of the nineteen is taken",
       plus(nineteen_offsets(), {rec(2000, 1, 2), rec(1005, 0x99, 0xEE)}),
       [] {
         auto l = nineteen_live();
         l[5] = {1005, 0xEE, 0x99};
         return l;
       }(),
       {{2000, -1}, {1005, 0x99}}},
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
    for (const auto& [offset, value] : c.lookups) EXPECT_EQ(live_byte(j, offset), value);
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
  EXPECT_EQ(live_byte(j, 4), -1);
  std::uint8_t page[4] = {3, 4, 5, 6};
  lay_changes_over(j, page, 4, 3);
  EXPECT_EQ(std::vector<std::uint8_t>(page, page + 4),
            (std::vector<std::uint8_t>{3, 4, 0xA5, 0xA6}));

  journal_record(j, 9, 0xA9, 9);  // a new offset
  EXPECT_EQ(j.change_count, 3);
  EXPECT_EQ(live_entries(j), (std::vector<Live>{{5, 5, 0xA5}, {6, 6, 0xA6}, {9, 9, 0xA9}}));

  journal_record(j, 4, 0xB4, 4);  // the undone offset again
  EXPECT_EQ(j.change_count, 4);
  EXPECT_EQ(live_byte(j, 4), 0xB4);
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

namespace pemzo {
namespace {

// The journal as a fixed table of `slots` entries, each operation a walk over the slots in
// order: what the indexed journal must match slot for slot.
struct FixedTable {
  explicit FixedTable(int slots) : entries(static_cast<std::size_t>(slots)) {}
  std::vector<JournalEntry> entries;
  int change_count = 0;

  int first_slot_of(file_offset offset) const {
    for (std::size_t k = 0; k < entries.size(); ++k)
      if (entries[k].offset == offset) return static_cast<int>(k);
    return -1;
  }
  int lookup(file_offset offset) const {
    const int k = first_slot_of(offset);
    return k < 0 || entries[k].active != 1 ? -1 : entries[k].new_byte;
  }
  int restore(file_offset offset) const {
    const int k = first_slot_of(offset);
    return k < 0 ? -1 : entries[k].old_byte;
  }
  // A live offset's entry is replaced whatever the count; a new offset takes the next slot
  // while there is one.
  void record(file_offset offset, std::uint8_t new_byte, std::uint8_t old_byte) {
    int slot = -1;
    for (int k = 0; k < change_count; ++k) {
      if (entries[k].offset == offset) {
        slot = k;
        break;
      }
    }
    if (slot < 0) {
      if (change_count >= static_cast<int>(entries.size())) return;
      slot = change_count++;
    }
    entries[slot].offset = offset;
    entries[slot].old_byte = old_byte;
    entries[slot].new_byte = new_byte;
    entries[slot].active = 1;
  }
  void undo(file_offset offset) {
    const int k = first_slot_of(offset);
    if (k < 0 || entries[k].active != 1) return;
    JournalEntry undone = entries[k];
    undone.active = 0;
    for (int m = k; m < change_count - 1; ++m) entries[m] = entries[m + 1];
    entries[change_count - 1] = undone;
    --change_count;
  }
};

// Random records and undos over a few offsets, so that replacements, undos in every slot, a
// full table and stale slots all come up: after each step the journal's slots, lookups and
// restores are the fixed table's. One capacity of 1 and the default 19 among them.
TEST(JournalRoom, MatchesTheFixedTableSlotForSlot) {
  for (const int capacity : {1, 19, 40}) {
    SCOPED_TRACE(capacity);
    std::mt19937 random(capacity);
    FixedTable table(capacity);
    ChangeJournal j;
    j.capacity = capacity;
    journal_reset(j);
    for (int step = 0; step < 4000; ++step) {
      const file_offset offset = static_cast<file_offset>(random() % 48);
      const auto value = static_cast<std::uint8_t>(random());
      if (random() % 3 == 0) {
        table.undo(offset);
        journal_undo(j, offset);
      } else {
        table.record(offset, value, static_cast<std::uint8_t>(offset));
        journal_record(j, offset, value, static_cast<std::uint8_t>(offset));
      }
      ASSERT_EQ(j.change_count, table.change_count) << "step " << step;
      ASSERT_LE(j.entries.size(), table.entries.size());
      for (std::size_t k = 0; k < table.entries.size(); ++k) {
        const JournalEntry& want = table.entries[k];
        const JournalEntry got = k < j.entries.size() ? j.entries[k] : JournalEntry{};
        ASSERT_EQ(std::tuple(got.offset, got.active, got.old_byte, got.new_byte),
                  std::tuple(want.offset, want.active, want.old_byte, want.new_byte))
            << "step " << step << " slot " << k;
      }
      for (file_offset o = -2; o < 50; ++o) {
        ASSERT_EQ(live_byte(j, o), table.lookup(o)) << "step " << step << " offset " << o;
        if (o < 0) continue;  // no byte: the never-used slots' -2 is no offset to restore
        std::uint8_t place = 0xEE;
        journal_restore(j, &place, o);
        const int restored = table.restore(o);
        ASSERT_EQ(place, restored < 0 ? 0xEE : restored) << "step " << step << " offset " << o;
      }
    }
  }
}

// The room is the run's; the table holds the slots used, not the room.
TEST(JournalRoom, TakesExactlyItsCapacityAndGrowsWithTheChanges) {
  for (const int capacity : {1, 100, ChangeJournal::max_capacity}) {
    SCOPED_TRACE(capacity);
    ChangeJournal j;
    j.capacity = capacity;
    journal_reset(j);
    journal_record(j, 5, 0x55, 5);
    EXPECT_EQ(j.entries.size(), 1u);
    if (capacity > 100) continue;
    for (int k = 1; k < capacity; ++k) journal_record(j, 1000 + k, 1, 0);
    EXPECT_EQ(j.change_count, capacity);
    journal_record(j, 7, 0x77, 7);  // a new offset
    journal_record(j, 5, 0x56, 5);  // a further change to a live one
    EXPECT_EQ(j.change_count, capacity);
    EXPECT_EQ(live_byte(j, 7), -1);
    EXPECT_EQ(live_byte(j, 5), 0x56);
  }
}

// The largest journal: every change is found by its offset, an undo in a low slot moves the
// slots above it and they are still found, and a range's overlay is the live changes in it.
TEST(JournalRoom, AFullMillionIsFoundByOffset) {
  constexpr int n = ChangeJournal::max_capacity;
  ChangeJournal j;
  j.capacity = n;
  journal_reset(j);
  for (int k = 0; k < n; ++k)
    journal_record(j, 3 * static_cast<file_offset>(k), static_cast<std::uint8_t>(k), 0);
  ASSERT_EQ(j.change_count, n);
  journal_record(j, 1, 1, 0);
  EXPECT_EQ(live_byte(j, 1), -1);

  journal_undo(j, 3);                                    // slot 1
  journal_undo(j, 3 * static_cast<file_offset>(n - 1));  // the top slot
  EXPECT_EQ(j.change_count, n - 2);
  EXPECT_EQ(j.entries[1].offset, 6);
  for (const int k : {0, 2, 3, 4096, n / 2, n - 2})
    EXPECT_EQ(live_byte(j, 3 * static_cast<file_offset>(k)), k & 0xFF) << k;
  EXPECT_EQ(live_byte(j, 3), -1);
  journal_record(j, 1, 0x11, 0);  // room again: the new offset goes to the first free slot
  EXPECT_EQ(j.entries[static_cast<std::size_t>(n - 2)].offset, 1);
  EXPECT_EQ(live_byte(j, 1), 0x11);

  std::vector<std::uint8_t> bytes(12, 0xEE);
  lay_changes_over(j, bytes.data(), bytes.size(), 0);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 0x11, 0xEE, 0xEE, 0xEE, 0xEE, 2, 0xEE, 0xEE, 3,
                                              0xEE, 0xEE}));
}

}  // namespace
}  // namespace pemzo
