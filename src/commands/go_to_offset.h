#pragma once
// Ctrl+G: go to a byte by its offset, absolute or from the cursor, in hex or in decimal.

namespace pemzo {

struct Editor;

// Ctrl+G: ask "Go to offset:" and put the cursor on that byte in the area it is in, the page
// around it shown. Past the end: the last byte, with a notice; below 0: offset 0.
void go_to_offset(Editor& e);

}  // namespace pemzo
