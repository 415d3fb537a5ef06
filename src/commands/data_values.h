#pragma once
// The data inspector (F12): the bytes at the cursor as numbers, in a window over the screen or
// in a live panel beside or below the editor's 80x25 screen where the terminal has room.

namespace pemzo {

class Console;
struct Editor;

// F12. While the live panel is on: switch it off. Where the terminal has room for it (112
// columns or more, or 36 rows or more): switch it on. Otherwise open the inspector's window
// over the screen; any key closes it, giving back what it covered.
void data_inspector(Editor& e);
// What the terminal is to show: the console itself, or, while the live panel is on and the
// terminal has room for it, the console with the panel beside or below it (the console is not
// changed). Moves the console's pending beeps along with it.
Console& screen_to_present(Editor& e);

}  // namespace pemzo
