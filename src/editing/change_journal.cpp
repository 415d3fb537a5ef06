// Placeholder until this layer is written.
#include "editing/change_journal.h"

namespace pemzo {
void journal_reset(ChangeJournal&) {}
int journal_lookup(const ChangeJournal&, file_offset) {
  return -1;
}
void journal_record(ChangeJournal&, file_offset, std::uint8_t, std::uint8_t) {}
void journal_overlay(const ChangeJournal&, std::uint8_t*, int, file_offset) {}
void journal_restore(const ChangeJournal&, std::uint8_t*, file_offset) {}
void journal_undo(ChangeJournal&, file_offset) {}
std::vector<WriteFailure> journal_write_back(ChangeJournal&, FileStream&) {
  return {};
}
}  // namespace pemzo
