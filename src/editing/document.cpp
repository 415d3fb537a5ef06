#include "editing/document.h"

#include <algorithm>

namespace pemzo {

void lay_changes_over(const ChangeJournal& journal, std::uint8_t* bytes, std::size_t count,
                      file_offset at) {
  for (const JournalEntry& c : journal.entries) {
    if (c.active == 1 && c.offset >= at && c.offset - at < static_cast<file_offset>(count))
      bytes[c.offset - at] = c.new_byte;
  }
}

std::size_t Document::read(file_offset at, std::uint8_t* dest, std::size_t count) const {
  const std::size_t got = file_.read_at(at, dest, count);
  lay_changes_over(journal_, dest, got, at);
  return got;
}

std::optional<std::uint8_t> Document::byte_at(file_offset offset) const {
  std::uint8_t b = 0;
  if (read(offset, &b, 1) != 1) return std::nullopt;
  return b;
}

std::optional<std::uint8_t> Document::file_byte_at(file_offset offset) const {
  std::uint8_t b = 0;
  if (file_.read_at(offset, &b, 1) != 1) return std::nullopt;
  return b;
}

std::vector<JournalEntry> Document::changes_in(file_offset start, file_offset end) const {
  std::vector<JournalEntry> found;
  for (const JournalEntry& c : journal_.entries)
    if (c.active == 1 && c.offset >= start && c.offset < end) found.push_back(c);
  std::sort(found.begin(), found.end(),
            [](const JournalEntry& a, const JournalEntry& b) { return a.offset < b.offset; });
  return found;
}

}  // namespace pemzo
