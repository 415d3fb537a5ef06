#include "editing/document.h"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <utility>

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

Document::Document(FileStream file, int capacity) : file_(std::move(file)) {
  journal_.capacity = capacity;
}

bool Document::open(const std::string& path, bool writable, int capacity, int* error) {
  std::optional<FileStream> opened = FileStream::open(path, writable, error);
  if (!opened) return false;
  file_ = std::move(*opened);
  journal_ = ChangeJournal{};
  journal_.capacity = capacity;
  page_ = LoadedPage{};
  return true;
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

int Document::load_page(file_offset start, std::size_t size) {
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

EditResult Document::edit(file_offset at, std::span<const std::uint8_t> values,
                          std::span<const std::uint8_t> mask) {
  EditResult r;
  std::vector<std::uint8_t> own(values.size());
  const std::size_t got = file_.read_at(at, own.data(), own.size());
  if (got == 0) {
    r.outcome = ChangeResult::no_byte;
    return r;
  }
  const auto bits = [&mask](std::size_t k) -> std::uint8_t {
    return mask.empty() ? 0xFF : mask[k];
  };
  const auto offset_of = [at](std::size_t k) { return at + static_cast<file_offset>(k); };
  // The one room rule: only bytes without a live change take a new place.
  int needed = 0;
  for (std::size_t k = 0; k < got; ++k)
    if (bits(k) != 0 && journal_live_entry(journal_, offset_of(k)) == nullptr) ++needed;
  const int free = std::max(journal_.capacity - journal_.change_count, 0);
  if (needed > free) {
    r.outcome = ChangeResult::journal_full;
    r.needed = needed;
    r.free = free;
    return r;
  }
  for (std::size_t k = 0; k < got; ++k) {
    const std::uint8_t current = journal_lookup(journal_, offset_of(k)).value_or(own[k]);
    const std::uint8_t m = bits(k);
    const auto value = static_cast<std::uint8_t>((current & ~m) | (values[k] & m));
    if (k == 0) {
      r.before = current;
      r.first = value;
    }
    if (m != 0) record(offset_of(k), value, own[k]);
  }
  r.count = got;
  return r;
}

void Document::undo(file_offset offset) {
  if (std::uint8_t* b = page_byte(offset)) journal_restore(journal_, b, offset);
  journal_undo(journal_, offset);
}

std::optional<file_offset> Document::undo_newest() {
  const JournalEntry* newest = nullptr;
  for (const JournalEntry& c : journal_.entries)
    if (c.active == 1 && (newest == nullptr || c.recorded > newest->recorded)) newest = &c;
  if (newest == nullptr) return std::nullopt;
  const file_offset offset = newest->offset;
  undo(offset);
  return offset;
}

WriteOutcome Document::write_now() {
  WriteOutcome out;
  out.failures = journal_write_back(journal_, file_);
  std::unordered_set<file_offset> failed;
  for (const WriteFailure& f : out.failures) failed.insert(f.entry.offset);
  std::vector<JournalEntry> kept;
  for (const JournalEntry& entry : journal_.entries) {
    if (entry.active != 1) continue;
    (failed.count(entry.offset) != 0 ? kept : out.written).push_back(entry);
  }
  journal_refill(journal_, kept);
  journal_.changes_pending = !kept.empty();
  out.synced = file_.sync();
  return out;
}

SaveOutcome Document::save() {
  SaveOutcome out;
  out.failures = journal_write_back(journal_, file_);
  out.synced = file_.sync_and_close();
  return out;
}

std::vector<JournalEntry> Document::changes() const {
  std::vector<JournalEntry> live;
  for (const JournalEntry& entry : journal_.entries)
    if (entry.active == 1) live.push_back(entry);
  return live;
}

std::vector<JournalEntry> Document::changes_in(file_offset start, file_offset end) const {
  std::vector<JournalEntry> found;
  journal_for_each_in(journal_, start, end, [&](const JournalEntry& c) { found.push_back(c); });
  return found;
}

}  // namespace pemzo
