/*
 * Lays unsaved byte changes over a file's bytes and takes edits, undo, redo and writes through one
 * journal, one loaded page and one step log. A read fetches the file's bytes first and then puts
 * the journal's new bytes on top. An edit reads the file's own bytes, counts the new journal
 * places it needs and only then records, so a refused edit sets no byte. Undo and redo replay a
 * step's before or after states through record and drop, the pair that keeps journal and page in
 * agreement. Undo and redo close a step still open before they look at the log.
 */
#include "editing/document.h"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <utility>

namespace pemzo {

namespace {

// The one room rule's last test: `needed` new places against the journal's free ones. When
// they are more, `r` says the journal is full, with both counts, and the answer is true.
template <typename Result>
bool refused_for_room(const ChangeJournal& journal, int needed, Result& r) {
  // With capacity 10 and 8 changes, 2 places are free: needing 2 passes, needing 3 is refused. A
  // count above the capacity gives 0, not a negative number.
  const int free = std::max(journal.capacity - journal.change_count, 0);
  if (needed <= free) return false;
  r.outcome = ChangeResult::journal_full;
  r.needed = needed;
  r.free = free;
  return true;
}

}  // namespace

void lay_changes_over(const ChangeJournal& journal, std::uint8_t* bytes, std::size_t count,
                      file_offset at) {
  if (count == 0) return;
  // The range's end, held at the largest offset rather than passing it.
  constexpr file_offset largest = std::numeric_limits<file_offset>::max();
  const auto n = static_cast<file_offset>(count);
  // The test subtracts from `largest` because computing at + n first could itself overflow, which
  // is undefined for a signed offset.
  const file_offset end = at > largest - n ? largest : at + n;
  // The index c.offset - at stays inside `bytes` because only entries in [at, end) are visited:
  // with at = 100 and count = 16, a change at 103 lands in bytes[3].
  journal_for_each_in(journal, at, end,
                      [&](const JournalEntry& c) { bytes[c.offset - at] = c.new_byte; });
}

Document::Document(FileStream file, int capacity) : file_(std::move(file)) {
  journal_.capacity = capacity;
}

bool Document::open(const std::string& path, bool writable, int capacity, int* error) {
  std::optional<FileStream> opened = FileStream::open(path, writable, error);
  if (!opened) return false;
  // Nothing is replaced until the open has succeeded. Journal, page and log all hold offsets of
  // the previous file, so they must be reset together with the stream.
  file_ = std::move(*opened);
  journal_ = ChangeJournal{};
  journal_.capacity = capacity;
  page_ = LoadedPage{};
  log_.clear();
  return true;
}

std::size_t Document::read(file_offset at, std::uint8_t* dest, std::size_t count) const {
  const std::size_t got = file_.read_at(at, dest, count);
  // Only the `got` bytes really read are covered, so a change beyond the file's present end does
  // not show up as a byte.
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
  // The buffer grows but is not shrunk here, so bytes_in_page, not the buffer's size, tells which
  // bytes are valid.
  if (page_.page_buffer.size() < size) page_.page_buffer.resize(size, 0);
  page_.start = start;
  page_.bytes_in_page =
      static_cast<int>(std::min(read(start, page_.page_buffer.data(), size), size));
  return page_.bytes_in_page;
}

void Document::keep_page_bytes(int count) {
  // The current count is the upper bound, so this can shorten the page but not expose stale bytes
  // behind it; a negative count gives 0.
  page_.bytes_in_page = std::clamp(count, 0, page_.bytes_in_page);
}

std::uint8_t* Document::page_byte(file_offset offset) {
  const file_offset k = offset - page_.start;
  // A start of -1 means no page is loaded. The returned pointer leads into page_buffer, so a later
  // load_page that resizes the buffer invalidates it.
  if (page_.start < 0 || k < 0 || k >= page_.bytes_in_page) return nullptr;
  return page_.page_buffer.data() + k;
}

void Document::record(file_offset offset, std::uint8_t value, std::uint8_t own) {
  journal_record(journal_, offset, value, own);
  if (std::uint8_t* b = page_byte(offset)) *b = value;
}

void Document::drop(file_offset offset) {
  // The page byte is restored while the journal still has the entry: journal_restore gets no
  // value, only the journal to find it in.
  if (std::uint8_t* b = page_byte(offset)) journal_restore(journal_, b, offset);
  journal_undo(journal_, offset);
}

ByteState Document::state_of(file_offset offset, std::uint8_t own) const {
  if (const JournalEntry* c = journal_live_entry(journal_, offset))
    return ByteState{true, c->new_byte, c->old_byte};
  return ByteState{false, own, own};
}

EditResult Document::edit(file_offset at, std::span<const std::uint8_t> values,
                          std::span<const std::uint8_t> mask) {
  return edit_bytes(at, values, mask, false);
}

EditResult Document::edit_typed(file_offset at, std::uint8_t value, std::uint8_t mask) {
  return edit_bytes(at, {&value, 1}, {&mask, 1}, true);
}

EditResult Document::edit_bytes(file_offset at, std::span<const std::uint8_t> values,
                                std::span<const std::uint8_t> mask, bool typed) {
  EditResult r;
  std::vector<std::uint8_t> own(values.size());
  // Read from the file, not through read(), because `own` must be the byte without its change.
  // Empty `values` read nothing and so end as no_byte too.
  const std::size_t got = file_.read_at(at, own.data(), own.size());
  if (got == 0) {
    r.outcome = ChangeResult::no_byte;
    return r;
  }
  // A mask that is not empty must have an entry for each byte read.
  const auto bits = [&mask](std::size_t k) -> std::uint8_t {
    return mask.empty() ? 0xFF : mask[k];
  };
  const auto offset_of = [at](std::size_t k) { return at + static_cast<file_offset>(k); };
  // The one room rule: only bytes without a live change take a new place.
  int needed = 0;
  for (std::size_t k = 0; k < got; ++k)
    if (bits(k) != 0 && journal_live_entry(journal_, offset_of(k)) == nullptr) ++needed;
  if (refused_for_room(journal_, needed, r)) return r;
  // A step of its own, unless the caller holds one open.
  const bool own_step = !log_.is_open();
  if (own_step) log_.open(typed);
  for (std::size_t k = 0; k < got; ++k) {
    const std::uint8_t current = journal_lookup(journal_, offset_of(k)).value_or(own[k]);
    const std::uint8_t m = bits(k);
    // Bits outside the mask keep what the user sees: current 0x3A, value 0x50 and mask 0xF0 give
    // 0x0A | 0x50 = 0x5A.
    const auto value = static_cast<std::uint8_t>((current & ~m) | (values[k] & m));
    if (k == 0) {
      r.before = current;
      r.first = value;
    }
    if (m == 0) continue;
    // Taken before record(), after which state_of would report the new value.
    ByteState before = state_of(offset_of(k), own[k]);
    // If a byte showing 0x00 is typed to 0x40 and then 0x41, the second step takes over 0x00 as
    // its earlier state, so one undo skips 0x40.
    if (typed && own_step)
      if (const std::optional<ByteState> earlier = log_.take_typed(offset_of(k))) before = *earlier;
    record(offset_of(k), value, own[k]);
    log_.log(offset_of(k), before, ByteState{true, value, own[k]});
  }
  if (own_step) close_step();
  r.count = got;
  return r;
}

void Document::close_step() {
  log_.close();
  log_.trim(step_limit());
}

std::size_t Document::step_limit() const {
  // A capacity of 0 or less counts as 1, giving a limit of 2; taking the maximum before the cast
  // keeps a negative number from becoming a huge size.
  return 2 * static_cast<std::size_t>(std::max(journal_.capacity, 1));
}

StepResult Document::apply(const Step& step, bool forward) {
  StepResult r;
  int needed = 0;
  for (const StepByte& b : step.bytes) {
    if (b.dropped) continue;
    const ByteState& to = forward ? b.after : b.before;
    if (to.changed && journal_live_entry(journal_, b.offset) == nullptr) ++needed;
  }
  if (refused_for_room(journal_, needed, r)) return r;
  // Bytes undone in the reverse of the order they were changed in.
  const auto set = [&](const StepByte& b) {
    if (b.dropped) return;
    const ByteState& to = forward ? b.after : b.before;
    if (to.changed)
      record(b.offset, to.value, to.own);
    else
      drop(b.offset);
    ++r.count;
  };
  // The order matters when a step holds one offset twice: for 0x10 to 0x20 and then 0x20 to 0x30,
  // going backward ends at 0x10, while going forward through the before states would end at 0x20.
  if (forward)
    for (const StepByte& b : step.bytes) set(b);
  else
    for (auto b = step.bytes.rbegin(); b != step.bytes.rend(); ++b) set(*b);
  if (const StepByte* first = step.first()) r.first = first->offset;
  return r;
}

void Document::undo(file_offset offset) {
  log_.close();
  const JournalEntry* c = journal_live_entry(journal_, offset);
  if (c == nullptr) return;
  // The redo puts the change back as it stands now.
  Step back;
  back.typed = true;
  StepByte b;
  b.offset = offset;
  // Both states are copied out of the entry here, because drop() below takes the change out of the
  // journal that `c` points into.
  b.before = ByteState{false, c->old_byte, c->old_byte};
  b.after = ByteState{true, c->new_byte, c->old_byte};
  back.bytes.push_back(b);
  back.live = 1;
  log_.drop_byte(offset);
  drop(offset);
  log_.push_undone(std::move(back));
  log_.trim(step_limit());
}

std::optional<StepResult> Document::undo_step() {
  log_.close();
  if (log_.last_done() != nullptr) {
    // The step leaves the log before it is applied, so both outcomes must push it back: onto the
    // undone steps when made, onto the done ones when refused.
    Step step = log_.take_done();
    const StepResult r = apply(step, false);
    if (r.outcome == ChangeResult::made)
      log_.push_undone(std::move(step));
    else
      log_.push_done(std::move(step));
    return r;
  }
  // No step left (forgotten, or the changes a write kept): the newest live change goes whole.
  const JournalEntry* newest = nullptr;
  // The scan compares `recorded`, since slot order need not be the order of change; on a tie the
  // earlier slot wins.
  for (const JournalEntry& c : journal_.entries)
    if (c.active == 1 && (newest == nullptr || c.recorded > newest->recorded)) newest = &c;
  if (newest == nullptr) return std::nullopt;
  // Copied first, since undo() removes the change `newest` points at.
  const file_offset offset = newest->offset;
  undo(offset);  // which keeps the steps within their limit
  StepResult r;
  r.first = offset;
  r.count = 1;
  return r;
}

std::optional<StepResult> Document::redo_step() {
  log_.close();
  const Step* next = log_.next_undone();
  if (next == nullptr) return std::nullopt;
  // Applied while still in the log and moved to the done steps only on success, so a refusal
  // leaves it as the next redo.
  const StepResult r = apply(*next, true);
  if (r.outcome == ChangeResult::made) {
    log_.push_done(log_.take_undone());
    log_.trim(step_limit());
  }
  return r;
}

WriteOutcome Document::write_now() {
  WriteOutcome out;
  out.failures = journal_write_back(journal_, file_);
  std::unordered_set<file_offset> failed;
  for (const WriteFailure& f : out.failures) failed.insert(f.entry.offset);
  // Live entries are split by whether their offset is among the failures; the rest count as
  // written, whatever the sync later returns.
  std::vector<JournalEntry> kept;
  for (const JournalEntry& entry : journal_.entries) {
    if (entry.active != 1) continue;
    (failed.count(entry.offset) != 0 ? kept : out.written).push_back(entry);
  }
  journal_refill(journal_, kept);
  journal_.changes_pending = !kept.empty();
  // A byte written cannot be taken back: the steps go, and Ctrl+U takes back the changes kept
  // (those that failed) one by one, newest first.
  if (!out.written.empty()) log_.clear();
  out.synced = file_.sync();
  return out;
}

SaveOutcome Document::save() {
  SaveOutcome out;
  out.failures = journal_write_back(journal_, file_);
  // The descriptor is closed even when some writes or the sync failed, so this document cannot
  // retry; reads after it return 0 bytes.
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
  // The entries are copied, so the result stays valid when later edits alter the journal.
  journal_for_each_in(journal_, start, end, [&](const JournalEntry& c) { found.push_back(c); });
  return found;
}

}  // namespace pemzo
