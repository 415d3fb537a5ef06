#pragma once
// Typing bytes in the hex and the character area, undo (F2) and the extended-character
// switch (F9).

namespace pemzo {

struct Editor;

// Enter key `code` (0 to 255) at the cursor; an accepted key ends with the Right move.
void enter_byte(Editor& e, int code);
void undo_change(Editor& e);      // F2
void toggle_extended(Editor& e);  // F9

}  // namespace pemzo
