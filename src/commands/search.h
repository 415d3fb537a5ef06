#pragma once
// The searches over the file with the unsaved changes applied: text and hex forward (F5, F6 and
// their repeats), text in any case (Ctrl+F), text as UTF-16 (Ctrl+E), and the repeat of the last
// one in either direction with a wrap at the end of the file (Ctrl+N, Ctrl+P).

namespace pemzo {

struct Editor;

void search_text(Editor& e);         // F5
void search_hex(Editor& e);          // F6
void repeat_search_text(Editor& e);  // Shift+F5
void repeat_search_hex(Editor& e);   // Shift+F6
void search_any_case(Editor& e);     // Ctrl+F
// Ctrl+E: the text typed (UTF-8) as UTF-16, little- or big-endian, whichever comes first.
void search_utf16(Editor& e);
// Ctrl+R: replace the matches of the last search from the cursor on, asking at each one.
void replace_matches(Editor& e);
void search_next(Editor& e);      // Ctrl+N: from one byte after the cursor, wrapping
void search_previous(Editor& e);  // Ctrl+P: from one byte before the cursor, wrapping

}  // namespace pemzo
