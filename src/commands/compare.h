#pragma once
// Comparing the document with a second file at the same offsets: Ctrl+O names the file (an
// empty answer ends the comparison), Ctrl+D and Ctrl+B go to the next and the previous byte
// that differs. The second file is opened read-only and never written.

namespace pemzo {

struct Editor;

void compare_with_file(Editor& e);    // Ctrl+O
void next_difference(Editor& e);      // Ctrl+D
void previous_difference(Editor& e);  // Ctrl+B
// Once per pass of the main loop: when the cursor has moved onto a byte that differs from the
// second file, the message line shows the other file's byte there; moved off it, that notice
// is cleared (a message of another command is left alone).
void update_compare_notice(Editor& e);

}  // namespace pemzo
