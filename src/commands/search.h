#pragma once
// The searches over the file with the unsaved changes applied: text and hex forward (F5, F6 and
// their repeats), text in any case (Ctrl+F), text as UTF-16 (Ctrl+E), and the repeat of the last
// one in either direction with a wrap at the end of the file (Ctrl+N, Ctrl+P).

#include <string>

namespace pemzo {

// The kinds of search, for the one that ran last.
enum class SearchKind { none, text, hex, any_case, utf16 };

// The kept patterns, and which search ran last.
struct SearchState {
  std::string text_pattern;            // at most 80 printable characters
  std::string hex_pattern_text;        // HexPattern::text of the last accepted hex line
  std::string any_case_pattern;        // the last line entered at "Search any case:"
  std::string utf16_pattern;           // the last line (UTF-8) entered at "Search for UTF-16:"
  SearchKind last = SearchKind::none;  // the search that ran last, which Ctrl+N and Ctrl+P repeat
};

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
