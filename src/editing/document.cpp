/*
 * A read takes the file's bytes and then overwrites those the journal has changed, so the file
 * stays as it was until the changes are written back. A change runs the other way: the file's own
 * byte is read, the journal records the new value against it, and the loaded page is patched if it
 * covers the offset. Writing the changes out settles which of them the journal keeps.
 */
#include "editing/document.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace pemzo {

void lay_changes_over(const ChangeJournal& journal, std::uint8_t* bytes, std::size_t count,
                      file_offset at) {
  if (count == 0) return;
  // The range's end, held at the largest offset rather than passing it.
  constexpr file_offset largest = std::numeric_limits<file_offset>::max();
  const auto n = static_cast<file_offset>(count);
  // Comparing with largest - n avoids the signed overflow of at + n: with at = largest - 3 and n =
  // 8, end becomes largest.
  const file_offset end = at > largest - n ? largest : at + n;
  journal_for_each_in(journal, at, end,
                      [&](const JournalEntry& c) { bytes[c.offset - at] = c.new_byte; });
}

std::size_t Document::read(file_offset at, std::uint8_t* dest, std::size_t count) const {
  const std::size_t got = file_.read_at(at, dest, count);
  // Only the bytes that were read are overlaid, so a change past the file's end stays out.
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

int Document::load_page(file_offset start, std::size_t size) {
  // The buffer grows but never shrinks, so bytes of an earlier page may lie past bytes_in_page.
  if (page_.page_buffer.size() < size) page_.page_buffer.resize(size, 0);
  page_.start = start;
  page_.bytes_in_page =
      static_cast<int>(std::min(read(start, page_.page_buffer.data(), size), size));
  return page_.bytes_in_page;
}

void Document::keep_page_bytes(int count) {
  page_.bytes_in_page = std::clamp(count, 0, page_.bytes_in_page);
}

std::uint8_t* Document::page_byte(file_offset offset) {
  const file_offset k = offset - page_.start;
  if (page_.start < 0 || k < 0 || k >= page_.bytes_in_page) return nullptr;
  return page_.page_buffer.data() + k;
}

void Document::record(file_offset offset, std::uint8_t value, std::uint8_t own) {
  journal_record(journal_, offset, value, own);
  if (std::uint8_t* b = page_byte(offset)) *b = value;
}

std::size_t Document::set_bytes(file_offset at, const std::vector<std::uint8_t>& values) {
  std::vector<std::uint8_t> own(values.size());
  const std::size_t got = file_.read_at(at, own.data(), own.size());
  std::size_t k = 0;
  for (; k < got && !journal_full(journal_); ++k)
    record(at + static_cast<file_offset>(k), values[k], own[k]);
  return k;
}

void Document::undo(file_offset offset) {
  // The page byte is restored first, while the journal still holds the change.
  if (std::uint8_t* b = page_byte(offset)) journal_restore(journal_, b, offset);
  journal_undo(journal_, offset);
}

WriteOutcome Document::write_now() {
  WriteOutcome out;
  out.failures = write_back();
  std::unordered_set<file_offset> failed;
  for (const WriteFailure& f : out.failures) failed.insert(f.entry.offset);
  std::vector<JournalEntry> kept;
  // With live changes at 10, 20 and 30 and a failure at 20, written gets 10 and 30, and kept gets
  // 20, which alone refills the journal.
  for (const JournalEntry& entry : journal_.entries) {
    if (entry.active != 1) continue;
    (failed.count(entry.offset) != 0 ? kept : out.written).push_back(entry);
  }
  journal_refill(journal_, kept);
  journal_.changes_pending = !kept.empty();
  return out;
}

std::vector<JournalEntry> Document::changes_in(file_offset start, file_offset end) const {
  std::vector<JournalEntry> found;
  journal_for_each_in(journal_, start, end, [&](const JournalEntry& c) { found.push_back(c); });
  return found;
}

}  // namespace pemzo
