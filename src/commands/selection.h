#pragma once
// The mark and the selection (Ctrl+T): with the mark set, the selection is every byte from the
// mark to the cursor, both included, in either order. It is not a mode: every key keeps its
// meaning, and each move, go to, search or page turn simply moves the selection's cursor end.

#include <optional>

#include "base/file_offset.h"

namespace pemzo {

struct Editor;

// The first and last offsets of a run of bytes, both included.
struct ByteRange {
  file_offset first = 0, last = -1;
  file_offset size() const { return last - first + 1; }
};

// Ctrl+T: set the mark at the cursor, or clear it when it is set.
void toggle_mark(Editor& e);
// The bytes a copy takes: the selection while the mark is set, else the byte under the cursor;
// both cut to the file's bytes. nullopt in an empty file.
std::optional<ByteRange> bytes_to_copy(const Editor& e);
// Once per pass of the main loop: the selection's marks on the shown page follow the mark and
// the cursor, and the message line says "N bytes selected" when it is free or still shows the
// count from before.
void show_selection(Editor& e);

}  // namespace pemzo
