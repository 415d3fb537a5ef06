#pragma once
// The document: the edited file with its unsaved changes laid over it. It owns the file's
// stream and the change journal: every reader of the bytes the user sees (the page view, the
// scanner, byte entry), every change (typed, pasted, replaced or undone) and every write into
// the file (Ctrl+W, the save at exit) go through it, so the changes are laid over the file in
// one place only, one rule decides whether the journal has room, and the shown page never lags.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/file_offset.h"
#include "editing/change_journal.h"
#include "editing/file_stream.h"
#include "editing/step_log.h"

namespace pemzo {

// Lay every live change of `journal` that falls inside [at, at + count) over `bytes`, which
// hold the file's bytes from offset `at` on.
void lay_changes_over(const ChangeJournal& journal, std::uint8_t* bytes, std::size_t count,
                      file_offset at);

// The page the screen shows, as the document last read it: bytes_in_page bytes from `start`
// on in page_buffer, with the changes laid over. Every change made through the document is
// laid over it at once.
struct LoadedPage {
  file_offset start = -1;
  std::vector<std::uint8_t> page_buffer;
  int bytes_in_page = 0;
};

// What a change asked of the document came to.
enum class ChangeResult {
  made,
  no_byte,       // the file holds no byte there (an empty file, or one cut behind the editor)
  journal_full,  // the journal lacks the places the edit needs: nothing was changed
};

// What an edit came to: what it made, or why it made nothing.
struct EditResult {
  ChangeResult outcome = ChangeResult::made;
  std::size_t count = 0;    // made: the bytes covered from `at` on (fewer where the file ends)
  std::uint8_t first = 0;   // made: the value the byte at `at` has now
  std::uint8_t before = 0;  // made: the value it had before, as the user saw it
  int needed = 0;           // journal_full: the new places the edit needs
  int free = 0;             // journal_full: the places the journal has free
};

// What an undo or a redo of one step came to.
struct StepResult {
  ChangeResult outcome = ChangeResult::made;  // made, or journal_full (a redo refused)
  file_offset first = -1;                     // made: the first byte the step changed
  std::size_t count = 0;                      // made: the bytes it set back or again
  int needed = 0;                             // journal_full: the new places the redo needs
  int free = 0;                               // journal_full: the places the journal has free
};

// What writing the changes into the file now came to.
struct WriteOutcome {
  std::vector<JournalEntry> written;  // in slot order
  std::vector<WriteFailure> failures;
  IoResult synced;  // the sync after the writes
};

// What the save at exit came to: the changes that failed, and the sync before the close.
struct SaveOutcome {
  std::vector<WriteFailure> failures;
  IoResult synced;
};

class Document {
 public:
  static constexpr int default_capacity = ChangeJournal::default_capacity;
  static constexpr int max_capacity = ChangeJournal::max_capacity;

  Document() = default;
  // A document on an open stream (tests, benchmarks), with room for `capacity` changes.
  explicit Document(FileStream file, int capacity = default_capacity);
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Open `path` (FileStream::open: read/write when `writable`, else read-only) with an empty
  // journal that takes `capacity` live changes. False, with the reason in `error`, when the
  // file cannot be opened; the document is then as it was.
  bool open(const std::string& path, bool writable, int capacity, int* error);
  // Close the file without writing anything.
  void close() { file_.close(); }

  // The file's current length.
  file_offset length() const { return file_.length(); }
  // The open descriptor, to tell whether another name leads to this very file.
  int fd() const { return file_.fd(); }
  // Sized by reading (a pseudo-file): its length is known only from reads, which must not run
  // in several threads at once.
  bool sized_by_reading() const { return file_.sized_by_reading(); }
  // Scans: advice that [start, start + length) is about to be read in order, and whether it
  // seems to be in the page cache (FileStream::advise_sequential, in_page_cache).
  void advise_sequential(file_offset start, file_offset length) const {
    file_.advise_sequential(start, length);
  }
  bool in_page_cache(file_offset start, file_offset length) const {
    return file_.in_page_cache(start, length);
  }

  // Up to `count` bytes from `at` with the changes laid over; the number read (0 at or past
  // the end, or on a read error).
  std::size_t read(file_offset at, std::uint8_t* dest, std::size_t count) const;
  // The byte at `offset` as the user sees it, or nullopt where the file holds no byte.
  std::optional<std::uint8_t> byte_at(file_offset offset) const;
  // The file's own byte at `offset`, without its change, or nullopt where there is none.
  std::optional<std::uint8_t> file_byte_at(file_offset offset) const;
  // The live changes whose offsets lie in [start, end), in offset order.
  std::vector<JournalEntry> changes_in(file_offset start, file_offset end) const;
  // Every live change in slot order: the order the report lists them in.
  std::vector<JournalEntry> changes() const;
  // How many live changes there are, how many the journal takes, and how many the last save
  // wrote (or tried to).
  int change_count() const { return journal_.change_count; }
  int capacity() const { return journal_.capacity; }
  int saved_count() const { return journal_.saved_count; }

  // The shown page.
  const LoadedPage& page() const { return page_; }
  // Read up to `size` bytes from `start` into the shown page (one read, the changes laid
  // over); the number read, at most `size`.
  int load_page(file_offset start, std::size_t size);
  // Keep only the shown page's first `count` bytes (the file ends before the rest).
  void keep_page_bytes(int count);

  // One edit, all of it or nothing: byte k from `at` on becomes (b & ~mask[k]) |
  // (values[k] & mask[k]), where b is the byte as the user sees it (its change, else the
  // file's own byte, read now); without a mask every bit is set, and a byte whose mask is 0
  // is left alone. Each byte changed is recorded against the file's own byte, in offset order,
  // and shown on the page. Bytes past the file's end are left out. A byte that already has a
  // live change takes no new place in the journal, so the edit is refused only when its other
  // bytes outnumber the free places; it is refused too when the file holds no byte at `at`.
  // The edit is a step of its own (undone and redone whole), or part of the open step.
  EditResult edit(file_offset at, std::span<const std::uint8_t> values,
                  std::span<const std::uint8_t> mask = {});
  // One typed byte: edit() of the byte at `at` as a step of its own. While no other step has
  // changed the byte since its last typed step, the new step takes that one's place, so that
  // the byte's typing (both digits, or typing it again later) is undone whole.
  EditResult edit_typed(file_offset at, std::uint8_t value, std::uint8_t mask = 0xFF);

  // Steps. Every edit is a step of its own, unless a step is open: then every edit until
  // close_step() is part of it (a run of replacements). A step that made no change leaves
  // nothing to undo. Making a change drops the steps undone: they can no longer be redone.
  void open_step() { log_.open(); }
  void close_step();
  bool step_open() const { return log_.is_open(); }
  // Holds a step open for its lifetime, unless one was open already.
  class StepScope {
   public:
    explicit StepScope(Document& d) : doc_(d), opened_(!d.step_open()) { d.open_step(); }
    ~StepScope() {
      if (opened_) doc_.close_step();
    }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

   private:
    Document& doc_;
    bool opened_;
  };

  // F2: take back the whole change of `offset`, if it has one: the shown page shows the file's
  // byte. The steps done no longer change that byte, and the next redo puts the change back.
  void undo(file_offset offset);
  // Ctrl+U: set every byte of the last step done back to what it showed before the step; when
  // no step is left, take back the change recorded last among the live ones. nullopt when there
  // is nothing to undo.
  std::optional<StepResult> undo_step();
  // Ctrl+Y: make the last undo again (undo_step or undo), newest first, or nullopt when there
  // is none. Refused, the redo kept, when the journal lacks the places it needs.
  std::optional<StepResult> redo_step();
  // The byte records the steps may hold: twice the journal's capacity, so that memory stays
  // bounded by it; past it the oldest steps are forgotten (their changes stay).
  std::size_t step_limit() const;
  const StepLog& steps() const { return log_; }

  // Write every live change into the file now and make it durable (Ctrl+W). The journal keeps
  // only those that failed, packed from slot 0 in their order, so that its room is free again
  // for new ones; changes_pending stays set only while it keeps any. A failed sync leaves the
  // bytes written: they count as written.
  WriteOutcome write_now();
  // The save at exit: write every live change into the file, make it durable and close it.
  // The journal keeps every change, for the report.
  SaveOutcome save();

 private:
  friend struct DocumentAccess;

  // The shown page's byte at `offset`, or nullptr when the page does not hold it.
  std::uint8_t* page_byte(file_offset offset);
  // Record `value` for `offset`, whose own byte is `own`, and show it on the page.
  void record(file_offset offset, std::uint8_t value, std::uint8_t own);
  // Drop the change of `offset`, if any, and show its file byte on the page.
  void drop(file_offset offset);
  // The state of `offset` as the user sees it, its file byte being `own`.
  ByteState state_of(file_offset offset, std::uint8_t own) const;
  EditResult edit_bytes(file_offset at, std::span<const std::uint8_t> values,
                        std::span<const std::uint8_t> mask, bool typed);
  // Give each byte `step` still holds its state after it (`forward`) or before it, in the order
  // that ends in that state; refused, nothing set, when that needs more places than are free.
  StepResult apply(const Step& step, bool forward);

  FileStream file_;
  ChangeJournal journal_;
  LoadedPage page_;
  StepLog log_;
};

}  // namespace pemzo
