#pragma once
// What the searches keep between runs (commands/search.h): the patterns and the last kind.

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

}  // namespace pemzo
