// The change journal. Slot policy: the live entries always stand packed in slots
// 0 .. change_count - 1, and every slot from change_count on is free (it may still hold an
// undone or stale entry). An undo below the top moves the entries above the undone one down by
// one slot, keeping their order, and parks the undone entry right behind them. So an offset
// never has more than one live entry, a live entry always stands below any undone entry of
// the same offset (lookups stop at the first slot holding an offset), and journal_record's
// scan of slots 0 .. change_count - 1 sees every live entry.

#include "editing/change_journal.h"

#include <cstdio>

#include "editing/file_stream.h"

namespace pemzo {

namespace {

int first_slot_of(const ChangeJournal& j, file_offset offset) {
  for (int k = 0; k < ChangeJournal::capacity; ++k)
    if (j.entries[k].offset == offset) return k;
  return -1;
}

}  // namespace

void journal_reset(ChangeJournal& j) {
  for (JournalEntry& entry : j.entries) entry = JournalEntry{};
}

int journal_lookup(const ChangeJournal& j, file_offset offset) {
  const int k = first_slot_of(j, offset);
  if (k < 0 || j.entries[k].active != 1) return -1;
  return j.entries[k].new_byte;
}

void journal_record(ChangeJournal& j, file_offset offset, std::uint8_t new_byte,
                    std::uint8_t old_byte) {
  if (j.change_count >= ChangeJournal::capacity) return;
  int slot = j.change_count;
  for (int k = 0; k < j.change_count; ++k) {
    if (j.entries[k].offset == offset) {
      slot = k;
      --j.change_count;
      break;
    }
  }
  j.entries[slot] = JournalEntry{offset, old_byte, new_byte, 1, ++j.records};
  ++j.change_count;
  j.changes_pending = true;
}

void journal_restore(const ChangeJournal& j, std::uint8_t* place, file_offset offset) {
  const int k = first_slot_of(j, offset);
  if (k >= 0) *place = j.entries[k].old_byte;
}

void journal_undo(ChangeJournal& j, file_offset offset) {
  const int k = first_slot_of(j, offset);
  if (k < 0 || j.entries[k].active != 1) return;
  JournalEntry undone = j.entries[k];
  undone.active = 0;
  const int top = j.change_count - 1;
  for (int m = k; m < top; ++m) j.entries[m] = j.entries[m + 1];
  j.entries[top] = undone;
  --j.change_count;
}

std::vector<WriteFailure> journal_write_back(ChangeJournal& j, FileStream& stream) {
  std::vector<WriteFailure> failures;
  j.saved_count = j.change_count;
  // The bytes belong to the file the user named: when the name leads elsewhere now (an atomic
  // save by another editor, a delete), nothing is written into the file that was opened.
  if (const std::string lost = stream.identity_lost(); !lost.empty()) {
    for (int k = ChangeJournal::capacity - 1; k >= 0; --k)
      if (j.entries[k].active != 0) failures.push_back({j.entries[k], lost});
    return failures;
  }
  for (int k = ChangeJournal::capacity - 1; k >= 0; --k) {
    const JournalEntry& entry = j.entries[k];
    if (entry.active == 0) continue;
    const ByteWrite w = stream.replace_byte(entry.offset, entry.old_byte, entry.new_byte);
    switch (w.outcome) {
      case ByteWrite::written:
        break;
      case ByteWrite::past_end:
        failures.push_back({entry, "beyond the end of the file"});
        break;
      case ByteWrite::changed: {
        char why[64];
        std::snprintf(why, sizeof why, "changed on disk since it was read: now %02XH", w.found);
        failures.push_back({entry, why});
        break;
      }
      case ByteWrite::failed:
        failures.push_back({entry, IoResult{false, w.error}.message()});
        break;
    }
  }
  return failures;
}

}  // namespace pemzo
