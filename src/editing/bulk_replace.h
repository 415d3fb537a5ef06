#pragma once
// Replacing every match of a pattern over a range of the document in one pass: each block is
// read once, all the matches that begin in it are found in that buffer, and the bytes they set
// are laid over the journal in runs, rather than one short scan and one lookup per match. The
// result is the one that finding the first match, replacing it and scanning on behind it, match
// by match, gives: matches never overlap (the scan goes on behind each one), each is replaced
// whole or not at all, and the run stops before the first match the journal has no room for.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "base/file_offset.h"
#include "editing/document.h"
#include "editing/scanner.h"

namespace pemzo {

struct BulkReplaceRequest {
  // The pattern and the range: matches begin at or after scan.start and end at or before
  // scan.end; scan.block_size is the size of each read.
  ScanRequest scan;
  // What each match becomes: `bytes` over a match of the pattern, `second_bytes` over one of
  // scan.second (found in the other byte order); a 0 in `mask` keeps that byte as it is. Every
  // byte it sets is a change, also one equal to the byte it replaces.
  std::span<const std::uint8_t> bytes, second_bytes, mask;
};

enum class BulkReplaceEnd {
  done,          // no match is left in the range
  journal_full,  // the next match needs more room than the journal has: it stays as it is
  stopped,       // keep_going said no: every match before it was replaced
};

struct BulkReplaceOutcome {
  BulkReplaceEnd end = BulkReplaceEnd::done;
  long replaced = 0;
  // The last match replaced, or with journal_full the match that was not; -1 for none.
  file_offset last = -1;
};

// Called between blocks and every few hundred matches, never inside a match, with the offset
// scanned up to and the matches replaced so far; false stops the run there.
using bulk_progress = std::function<bool(file_offset reached, long replaced)>;

BulkReplaceOutcome bulk_replace(Document& doc, const BulkReplaceRequest& request,
                                const bulk_progress& keep_going = {});

}  // namespace pemzo
