#pragma once
// The 19-entry table of pending byte changes. Nothing reaches the file before
// journal_write_back, which runs only after the user has answered Y at exit.

#include <array>
#include <cstdint>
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
};

struct ChangeJournal {
  static constexpr int capacity = 19;
  std::array<JournalEntry, capacity> entries{};
  int change_count = 0;
  bool changes_pending = false;
  int saved_count = 0;
  std::uint64_t records = 0;  // journal_record calls that stored an entry, for the stamps
};

// One change that journal_write_back could not write, and why.
struct WriteFailure {
  JournalEntry entry;
  std::string reason;
};

void journal_reset(ChangeJournal& j);
// The live new_byte for `offset` (0 to 255), or -1 when it has no live change.
int journal_lookup(const ChangeJournal& j, file_offset offset);
// Add or replace the live change for `offset`. Refused (nothing changes) while the journal is
// full, even for an offset that already has an entry. Keeps the live entries in slots
// 0 .. change_count - 1.
void journal_record(ChangeJournal& j, file_offset offset, std::uint8_t new_byte,
                    std::uint8_t old_byte);
// Store the file's value of `offset` at `place` (when the journal knows the offset).
void journal_restore(const ChangeJournal& j, std::uint8_t* place, file_offset offset);
// Drop the live change of `offset`, if any.
void journal_undo(ChangeJournal& j, file_offset offset);
// Write every live change into the file, slot 18 down to 0; saved_count = change_count first.
// Nothing is written when the stream's path no longer leads to its file (deleted, or renamed
// and replaced): every change comes back with that reason.
// A change is written only where the file still holds its old_byte: one at or past the file's
// end (at write time), or whose byte another program has changed since it was read, is not
// written, and neither is one whose write fails. Returns those, each with its reason; the
// others are still written.
std::vector<WriteFailure> journal_write_back(ChangeJournal& j, FileStream& stream);

}  // namespace pemzo
