#include "editing/document.h"

#include <limits>

namespace pemzo {

void lay_changes_over(const ChangeJournal& journal, std::uint8_t* bytes, std::size_t count,
                      file_offset at) {
  if (count == 0) return;
  // The range's end, held at the largest offset rather than passing it.
  constexpr file_offset largest = std::numeric_limits<file_offset>::max();
  const auto n = static_cast<file_offset>(count);
  const file_offset end = at > largest - n ? largest : at + n;
  journal_for_each_in(journal, at, end,
                      [&](const JournalEntry& c) { bytes[c.offset - at] = c.new_byte; });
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
  journal_for_each_in(journal_, start, end, [&](const JournalEntry& c) { found.push_back(c); });
  return found;
}

}  // namespace pemzo
