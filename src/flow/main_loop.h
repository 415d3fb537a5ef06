#pragma once

namespace pemzo {

struct Editor;

// Draw the first screen, then run passes until the exit handler asks to quit.
void run_main_loop(Editor& e);
// Put the hardware cursor on the cell of the byte under the cursor.
void place_cursor(Editor& e);
// Run the handler of the key table for `code` (byte entry for a key without a row).
void dispatch_key(Editor& e, int code);
// While the main loop waits for a command key: with --fit, a window whose size has changed lays
// the screen out again at once, the loop's fields and the cursor with it.
void follow_window_while_waiting(Editor& e);

}  // namespace pemzo
