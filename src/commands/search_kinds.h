#pragma once
// The kinds of search, one row each: what the prompt asks, what a typed line becomes, where a
// match puts the cursor, what the message line says on a match, and what a replacement is
// counted in. A new kind is one row here, its parsers and its test; the search command
// (commands/search.cpp) runs every kind the same way.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/editor.h"
#include "commands/line_input.h"
#include "commands/page_display.h"
#include "screen/cursor.h"

namespace pemzo {

// A search's pattern: its bytes, how it matches, and the text kept for the repeat (which the
// not-found message shows).
struct Pattern {
  SearchKind kind = SearchKind::none;
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> mask;    // hex with "??": 0 for any byte, 0xFF elsewhere
  std::vector<std::uint8_t> second;  // UTF-16: the big-endian bytes (`bytes` are little-endian)
  std::string shown;
};

// What Ctrl+R writes over each match: the bytes in the pattern's own form, with a mask where
// "??" keeps the byte, and for UTF-16 the big-endian bytes for matches found in that order.
struct Replacement {
  std::vector<std::uint8_t> bytes, mask, second;
};

struct SearchKindRow {
  SearchKind kind;
  const char* prompt;                    // on the message line, the typed line echoed after it
  LineRule line;                         // what the prompt takes
  std::string& (*kept)(SearchState& s);  // the last line accepted, for the repeats
  // Where the cursor stands on a match: its area, and its digit (kept: a cursor on a low digit
  // lands on the low digit of the match; the character area keeps it for a later hex search).
  CursorArea lands_in;
  CursorDigit digit;
  bool any_case;  // ASCII letters match in either case
  // The pattern of a line typed at the prompt (or kept), or nullopt with the notice saying why
  // the line is refused. Its `shown` is the text kept.
  std::optional<Pattern> (*parse)(const std::string& line, std::string& refused);
  // What the message line says on a match in byte order `which` (1: the second), after a wrap
  // when `wrapped`; empty for nothing (a progress notice is then cleared).
  std::string (*found)(int which, bool wrapped);
  // The replacement typed at "Replace with:", or nullopt with the notice saying why it is
  // refused; its length is checked against the pattern's in units of `unit_bytes` bytes,
  // named `unit` (one) and `units` (more or none).
  std::optional<Replacement> (*replacement)(const std::string& answer, std::string& refused);
  const char* unit;
  const char* units;
  int unit_bytes;
};

// The row of `kind`; nullptr for SearchKind::none.
const SearchKindRow* search_kind(SearchKind kind);

}  // namespace pemzo
