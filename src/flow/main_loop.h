#pragma once

namespace pemzo {

struct Editor;

// Draw the first screen, then run passes until the exit handler asks to quit.
void run_main_loop(Editor& e);
// Put the hardware cursor on the cell of the byte under the cursor.
void place_cursor(Editor& e);
// Run the handler of the key table for `code` (byte entry for a key without a row).
void dispatch_key(Editor& e, int code);

}  // namespace pemzo
