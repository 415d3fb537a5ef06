#pragma once
// Writing a run of the document's bytes (the unsaved changes laid over) into another file, in
// blocks through one buffer, so that any length takes the same memory.

#include <cstddef>

#include "base/file_offset.h"
#include "editing/document.h"
#include "editing/scanner.h"

namespace pemzo {

struct ExportResult {
  enum Outcome { written, cancelled, read_short, write_failed };
  Outcome outcome = written;
  file_offset done = 0;  // the bytes written into the file
  int error = 0;         // errno, when write_failed
};

// Write the `count` bytes from `first` on into the open descriptor `out` from its current
// position, in blocks of `block_size` bytes read at page-aligned offsets where they can be.
// `keep_going` gets the offset reached after each block; false stops the export (cancelled).
// A read that delivers fewer bytes than asked (the file shrank, a read error) ends it as
// read_short. Nothing is removed here: the caller decides what becomes of a partial file.
ExportResult export_bytes(const Document& doc, file_offset first, file_offset count, int out,
                          const scan_progress& keep_going = {},
                          std::size_t block_size = std::size_t{1} << 20);

}  // namespace pemzo
