// The change journal. Slot policy: the live entries always stand packed in slots
// 0 .. change_count - 1, and every slot from change_count on is free (it may still hold an
// undone or stale entry). An undo below the top moves the entries above the undone one down by
// one slot, keeping their order, and parks the undone entry right behind them. So an offset
// never has more than one live entry, a live entry always stands below any undone entry of
// the same offset (lookups stop at the first slot holding an offset), and journal_record's
// scan of slots 0 .. change_count - 1 sees every live entry.
//
// That scan, and every lookup, is a search of `live` (offset -> slot_key) and then a binary
// search of the packed slots by slot_key: the keys rise with the slot and keep their order
// when an undo moves slots down, so no index has to follow the moves.

#include "editing/change_journal.h"

#include <algorithm>
#include <cstdio>

#include "editing/file_stream.h"

namespace pemzo {

namespace {

// The end of the packed live slots (change_count, within the slots in use).
std::vector<JournalEntry>::const_iterator live_end(const ChangeJournal& j) {
  const auto in_use = static_cast<std::size_t>(std::max(j.change_count, 0));
  return j.entries.begin() + static_cast<std::ptrdiff_t>(std::min(in_use, j.entries.size()));
}

// The slot of the live entry whose slot_key is `key`, or -1.
int slot_with_key(const ChangeJournal& j, std::uint64_t key) {
  const auto first = j.entries.begin(), last = live_end(j);
  const auto at = std::lower_bound(
      first, last, key, [](const JournalEntry& e, std::uint64_t k) { return e.slot_key < k; });
  return at != last && at->slot_key == key ? static_cast<int>(at - first) : -1;
}

// The slot of the live entry of `offset`, or -1.
int live_slot_of(const ChangeJournal& j, file_offset offset) {
  const auto it = j.live.find(offset);
  return it != j.live.end() ? slot_with_key(j, it->second) : -1;
}

// The first slot holding `offset`, live or not, or -1. A live entry stands below every free
// slot, so only an offset without one needs the walk over the free slots.
int first_slot_of(const ChangeJournal& j, file_offset offset) {
  if (const int k = live_slot_of(j, offset); k >= 0) return k;
  for (auto k = live_end(j); k != j.entries.end(); ++k)
    if (k->offset == offset) return static_cast<int>(k - j.entries.begin());
  return -1;
}

}  // namespace

void journal_reset(ChangeJournal& j) {
  j.entries.clear();
  j.live.clear();
}

bool journal_full(const ChangeJournal& j) {
  return j.change_count >= j.capacity;
}

std::optional<std::uint8_t> journal_lookup(const ChangeJournal& j, file_offset offset) {
  const JournalEntry* entry = journal_live_entry(j, offset);
  if (entry == nullptr) return std::nullopt;
  return entry->new_byte;
}

const JournalEntry* journal_live_entry(const ChangeJournal& j, file_offset offset) {
  const int k = live_slot_of(j, offset);
  return k >= 0 ? &j.entries[static_cast<std::size_t>(k)] : nullptr;
}

const JournalEntry* journal_entry_with_key(const ChangeJournal& j, std::uint64_t key) {
  const int k = slot_with_key(j, key);
  return k >= 0 ? &j.entries[static_cast<std::size_t>(k)] : nullptr;
}

void journal_record(ChangeJournal& j, file_offset offset, std::uint8_t new_byte,
                    std::uint8_t old_byte) {
  const int live = live_slot_of(j, offset);
  if (live < 0 && journal_full(j)) return;
  const std::size_t slot =
      static_cast<std::size_t>(live >= 0 ? live : j.change_count);  // replace, or append
  const std::uint64_t key = live >= 0 ? j.entries[slot].slot_key : ++j.slot_keys;
  const JournalEntry entry{offset, old_byte, new_byte, 1, ++j.records, key};
  if (slot == j.entries.size())
    j.entries.push_back(entry);
  else
    j.entries[slot] = entry;
  if (live < 0) {
    j.live[offset] = key;
    ++j.change_count;
  }
  j.changes_pending = true;
}

void journal_restore(const ChangeJournal& j, std::uint8_t* place, file_offset offset) {
  const int k = first_slot_of(j, offset);
  if (k >= 0) *place = j.entries[static_cast<std::size_t>(k)].old_byte;
}

void journal_undo(ChangeJournal& j, file_offset offset) {
  const int k = live_slot_of(j, offset);
  if (k < 0) return;
  JournalEntry undone = j.entries[static_cast<std::size_t>(k)];
  undone.active = 0;
  const auto at = j.entries.begin() + k, top = j.entries.begin() + (j.change_count - 1);
  std::move(at + 1, top + 1, at);
  *top = undone;
  j.live.erase(offset);
  --j.change_count;
}

void journal_refill(ChangeJournal& j, const std::vector<JournalEntry>& kept) {
  journal_reset(j);
  j.entries = kept;
  // The live ones first, in their order, so that the packed state holds.
  std::stable_partition(j.entries.begin(), j.entries.end(),
                        [](const JournalEntry& e) { return e.active == 1; });
  j.change_count = 0;
  for (JournalEntry& e : j.entries) {
    if (e.active != 1) break;
    if (!j.live.emplace(e.offset, ++j.slot_keys).second) {
      e.active = 0;  // a second live entry of one offset: the first stands
      continue;
    }
    e.slot_key = j.slot_keys;
    ++j.change_count;
  }
  std::stable_partition(j.entries.begin(), j.entries.end(),
                        [](const JournalEntry& e) { return e.active == 1; });
}

std::vector<WriteFailure> journal_write_back(ChangeJournal& j, FileStream& stream) {
  std::vector<WriteFailure> failures;
  j.saved_count = j.change_count;
  // The bytes belong to the file the user named: when the name leads elsewhere now (an atomic
  // save by another editor, a delete), nothing is written into the file that was opened.
  if (const std::string lost = stream.identity_lost(); !lost.empty()) {
    for (auto k = j.entries.size(); k-- > 0;)
      if (j.entries[k].active != 0) failures.push_back({j.entries[k], lost});
    return failures;
  }
  // In offset order (the order of `live`), so that the bytes of one page of the file are
  // written through one mapping of it; the outcomes are then told in slot order, the highest
  // slot first.
  std::vector<PlannedByte> planned;
  std::vector<std::size_t> slot_of;  // planned[m] is the change in slot slot_of[m]
  for (const auto& [offset, key] : j.live) {
    const auto k = static_cast<std::size_t>(slot_with_key(j, key));
    const JournalEntry& entry = j.entries[k];
    slot_of.push_back(k);
    planned.push_back({offset, entry.old_byte, entry.new_byte, {}});
  }
  stream.replace_bytes(planned);
  std::vector<const ByteWrite*> outcome(j.entries.size(), nullptr);
  for (std::size_t m = 0; m < planned.size(); ++m) outcome[slot_of[m]] = &planned[m].result;

  for (auto k = j.entries.size(); k-- > 0;) {
    const JournalEntry& entry = j.entries[k];
    if (entry.active == 0) continue;
    const ByteWrite& w = *outcome[k];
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
