#pragma once
// The document: the edited file with its unsaved changes laid over it. Every reader of the
// bytes the user sees (the page view, the scanner, byte entry) and the save go through it, so
// the changes are laid over the file in one place only.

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
  // Write every live change into the file (journal_write_back); the ones that failed.
  std::vector<WriteFailure> write_back() { return journal_write_back(journal_, file_); }

 private:
  FileStream& file_;
  ChangeJournal& journal_;
};

}  // namespace pemzo
