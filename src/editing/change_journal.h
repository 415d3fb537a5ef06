#pragma once
// The table of pending byte changes: 19 entries unless the run asks for more room (up to
// 1048576), private to the document (editing/document.h). Nothing reaches the file but through
// journal_write_back, which runs when the user answers Y to Ctrl+W's question or to the exit's.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/file_offset.h"

namespace pemzo {

class FileStream;

struct JournalEntry {
  file_offset offset = -2;  // -2 in a slot that has never been used
  std::uint8_t old_byte = 0;
  std::uint8_t new_byte = 0;
  std::uint8_t active = 0;     // 1 = a live change
  std::uint64_t recorded = 0;  // stamp of the journal_record that last set it: higher is newer
  // Rises with the slot among the live entries (set when the entry takes its slot), so that
  // the slot of a live offset is found by a binary search however the slots below have moved.
  std::uint64_t slot_key = 0;
};

struct ChangeJournal {
  static constexpr int default_capacity = 19;
  static constexpr int max_capacity = 1048576;
  int capacity = default_capacity;  // how many live changes it takes (the run's --changes)
  // The slots in use, in slot order; every slot past the end has never been used. The table
  // grows with the changes, never with the capacity. Read it freely; change it only through
  // the journal_ functions, which keep `live` in step.
  std::vector<JournalEntry> entries;
  int change_count = 0;
  // A change has been recorded since the journal was last written out whole: set by every
  // journal_record that stores an entry, not cleared by an undo, cleared when Ctrl+W leaves
  // nothing in the journal.
  bool changes_pending = false;
  int saved_count = 0;
  std::uint64_t records = 0;  // journal_record calls that stored an entry, for the stamps
  // Every live offset, in offset order, with its entry's slot_key: lookups and the changes of
  // a range without a walk over the table.
  std::map<file_offset, std::uint64_t> live;
  std::uint64_t slot_keys = 0;  // the last slot_key handed out
};

// One change that journal_write_back could not write, and why.
struct WriteFailure {
  JournalEntry entry;
  std::string reason;
};

// Empty every slot. The capacity and the counters stay as they are.
void journal_reset(ChangeJournal& j);
// Whether the journal has no free place: journal_record then refuses a change to an offset
// without a live change.
bool journal_full(const ChangeJournal& j);
// The live new_byte for `offset`, or nothing when it has no live change.
std::optional<std::uint8_t> journal_lookup(const ChangeJournal& j, file_offset offset);
// The live entry of `offset`, or nullptr.
const JournalEntry* journal_live_entry(const ChangeJournal& j, file_offset offset);
// Add or replace the live change for `offset`. A new offset is refused (nothing changes) while
// the journal is full; an offset that already has a live change takes no new place, so its
// change is replaced whatever the count. Keeps the live entries in slots 0 .. change_count - 1.
void journal_record(ChangeJournal& j, file_offset offset, std::uint8_t new_byte,
                    std::uint8_t old_byte);
// Store the file's value of `offset` at `place` (when the journal knows the offset).
void journal_restore(const ChangeJournal& j, std::uint8_t* place, file_offset offset);
// Drop the live change of `offset`, if any.
void journal_undo(ChangeJournal& j, file_offset offset);
// Empty the journal and put `kept` in slots 0, 1, ... in their order; change_count becomes the
// number of live ones among them (which should come first). changes_pending is left alone.
void journal_refill(ChangeJournal& j, const std::vector<JournalEntry>& kept);
// The live entry whose slot_key is `key`, or nullptr.
const JournalEntry* journal_entry_with_key(const ChangeJournal& j, std::uint64_t key);
// Call `visit` with every live entry whose offset lies in [start, end), in offset order.
template <typename Visit>
void journal_for_each_in(const ChangeJournal& j, file_offset start, file_offset end,
                         Visit&& visit) {
  if (start >= end) return;
  for (auto it = j.live.lower_bound(start); it != j.live.end() && it->first < end; ++it)
    if (const JournalEntry* entry = journal_entry_with_key(j, it->second)) visit(*entry);
}
// Write every live change into the file, in offset order (the bytes of one page of the file
// through one mapping of it); saved_count = change_count first. The failures come back in slot
// order, the highest slot first.
// Nothing is written when the stream's path no longer leads to its file (deleted, or renamed
// and replaced): every change comes back with that reason.
// A change is written only where the file still holds its old_byte: one at or past the file's
// end (at write time), or whose byte another program has changed since it was read, is not
// written, and neither is one whose write fails. Returns those, each with its reason; the
// others are still written.
std::vector<WriteFailure> journal_write_back(ChangeJournal& j, FileStream& stream);

}  // namespace pemzo
