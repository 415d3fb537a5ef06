#pragma once
// Comparing the document with a second file at the same offsets: Ctrl+O names the file (an
// empty answer ends the comparison), Ctrl+D and Ctrl+B go to the next and the previous byte
// that differs. The second file is opened read-only and never written.

namespace pemzo {

struct Editor;

void compare_with_file(Editor& e);    // Ctrl+O
void next_difference(Editor& e);      // Ctrl+D
void previous_difference(Editor& e);  // Ctrl+B

}  // namespace pemzo
