#pragma once
// Typing bytes in the hex and the character area, undo (F2, Ctrl+U) and the extended-character
// switch (F9).

namespace pemzo {

struct Editor;

// Enter key `code` (0 to 255) at the cursor; an accepted key ends with the Right move.
void enter_byte(Editor& e, int code);
void undo_change(Editor& e);  // F2
// Ctrl+U: take the most recently recorded live change out of the journal and put the cursor on
// its byte, in the area it is in, the byte's page shown. A notice when there is none.
void undo_newest_change(Editor& e);
void toggle_extended(Editor& e);  // F9

}  // namespace pemzo
