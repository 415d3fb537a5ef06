#pragma once
// Typing bytes in the hex and the character area, undo (F2, Ctrl+U), redo (Ctrl+Y) and the
// extended-character switch (F9).

namespace pemzo {

struct Editor;

// Enter key `code` (0 to 255) at the cursor; an accepted key ends with the Right move.
void enter_byte(Editor& e, int code);
void undo_change(Editor& e);  // F2
// Ctrl+U: undo the last step (a typed byte, a paste, a replace or a run of them): each of its
// bytes shows what it showed before the step. The cursor goes to the step's first byte, in the
// area it is in, the byte's page shown. A notice when there is nothing to undo.
void undo_newest_change(Editor& e);
// Ctrl+Y: make the last undo (Ctrl+U or F2) again, newest first, the cursor as after Ctrl+U. A
// notice when there is none, and the journal-full notice when it lacks the places.
void redo_change(Editor& e);
void toggle_extended(Editor& e);  // F9

}  // namespace pemzo
