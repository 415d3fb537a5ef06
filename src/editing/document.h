#pragma once
// The document: the edited file with its unsaved changes laid over it. Every reader of the
// bytes the user sees (the page view, the scanner, byte entry), every change (typed, pasted,
// replaced or undone) and every write into the file (Ctrl+W, the save at exit) go through it,
// so the changes are laid over the file in one place only and the shown page never lags.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/file_offset.h"
#include "editing/change_journal.h"
#include "editing/file_stream.h"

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
  journal_full,  // the journal takes no more changes: nothing was changed
};

// What writing the changes into the file now came to.
struct WriteOutcome {
  std::vector<JournalEntry> written;  // in slot order
  std::vector<WriteFailure> failures;
};

class Document {
 public:
  Document(FileStream& file, ChangeJournal& journal) : file_(file), journal_(journal) {}
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  ChangeJournal& journal() { return journal_; }
  const ChangeJournal& journal() const { return journal_; }

  // The file's current length.
  file_offset length() const { return file_.length(); }
  // Up to `count` bytes from `at` with the changes laid over; the number read (0 at or past
  // the end, or on a read error).
  std::size_t read(file_offset at, std::uint8_t* dest, std::size_t count) const;
  // The byte at `offset` as the user sees it, or nullopt where the file holds no byte.
  std::optional<std::uint8_t> byte_at(file_offset offset) const;
  // The file's own byte at `offset`, without its change, or nullopt where there is none.
  std::optional<std::uint8_t> file_byte_at(file_offset offset) const;
  // The live changes whose offsets lie in [start, end), in offset order.
  std::vector<JournalEntry> changes_in(file_offset start, file_offset end) const;
  // The shown page.
  const LoadedPage& page() const { return page_; }
  // Read up to `size` bytes from `start` into the shown page (one read, the changes laid
  // over); the number read, at most `size`.
  int load_page(file_offset start, std::size_t size);
  // Keep only the shown page's first `count` bytes (the file ends before the rest).
  void keep_page_bytes(int count);

  // Set the byte at `offset` to `value`: the journal records it against the file's own byte,
  // read now, and the shown page shows it.
  ChangeResult set_byte(file_offset offset, std::uint8_t value) {
    return change_byte(offset, [value](std::uint8_t) { return value; });
  }
  // The same with the value `change` makes of the byte the user sees there (the file's own
  // byte, or its change), which lands in `made` when given; the file is read once.
  template <typename Change>
  ChangeResult change_byte(file_offset offset, Change&& change, std::uint8_t* made = nullptr) {
    const std::optional<std::uint8_t> own = file_byte_at(offset);
    if (!own) return ChangeResult::no_byte;
    if (journal_full(journal_)) return ChangeResult::journal_full;
    const std::uint8_t value = change(journal_lookup(journal_, offset).value_or(*own));
    if (made != nullptr) *made = value;
    record(offset, value, *own);
    return ChangeResult::made;
  }
  // Set the bytes from `at` on to `values`, each as set_byte does, with the file's own bytes
  // read in one go; it stops where the file ends or the journal is full. How many were set.
  std::size_t set_bytes(file_offset at, const std::vector<std::uint8_t>& values);
  // Take back the change of `offset`, if it has one: the shown page shows the byte it was
  // changed from.
  void undo(file_offset offset);

  // Write every live change into the file (journal_write_back); the ones that failed. The
  // journal keeps every change, for the report at exit.
  std::vector<WriteFailure> write_back() { return journal_write_back(journal_, file_); }
  // Write every live change into the file now (Ctrl+W). The journal keeps only those that
  // failed, packed from slot 0 in their order, so that its room is free again for new ones;
  // changes_pending stays set only while it keeps any.
  WriteOutcome write_now();

 private:
  // The shown page's byte at `offset`, or nullptr when the page does not hold it.
  std::uint8_t* page_byte(file_offset offset);
  // Record `value` for `offset`, whose own byte is `own`, and show it on the page.
  void record(file_offset offset, std::uint8_t value, std::uint8_t own);

  FileStream& file_;
  ChangeJournal& journal_;
  LoadedPage page_;
};

}  // namespace pemzo
