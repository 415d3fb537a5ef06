#pragma once
// Forward search for text or hex bytes over the file with the unsaved changes applied.

namespace pemzo {

struct Editor;

void search_text(Editor& e);         // F5
void search_hex(Editor& e);          // F6
void repeat_search_text(Editor& e);  // Shift+F5
void repeat_search_hex(Editor& e);   // Shift+F6

}  // namespace pemzo
