#include "commands/search_kinds.h"

#include <utility>

#include "base/prompt_parsers.h"
#include "editing/scanner.h"

namespace pemzo {
namespace {

// The typed characters as they are, matched exactly or in any case.
template <SearchKind kind>
std::optional<Pattern> text_pattern(const std::string& line, std::string&) {
  if (line.empty()) return std::nullopt;
  return Pattern{kind, std::vector<std::uint8_t>(line.begin(), line.end()), {}, {}, line};
}

// Pairs of hex digits or "??"; the text kept is the line as parse_hex_pattern keeps it.
std::optional<Pattern> hex_pattern(const std::string& line, std::string& refused) {
  HexPattern hex = parse_hex_pattern(line);
  if (!hex.error.empty()) {
    refused = hex.error;
    return std::nullopt;
  }
  Pattern p{SearchKind::hex, std::move(hex.bytes), {}, {}, hex.text};
  if (hex.any_wildcard()) p.mask = std::move(hex.mask);
  return p;
}

// The UTF-8 text typed, as UTF-16 in both byte orders.
std::optional<Pattern> utf16_pattern(const std::string& line, std::string& refused) {
  const std::optional<std::vector<std::uint16_t>> units = utf16_of(line);
  if (!units) {
    refused = "Not valid UTF-8 text";
    return std::nullopt;
  }
  if (units->empty()) return std::nullopt;
  return Pattern{
      SearchKind::utf16, utf16_bytes(*units, false), {}, utf16_bytes(*units, true), line};
}

std::string found_plainly(int, bool wrapped) {
  return wrapped ? "Search wrapped" : "";
}

// The UTF-16 byte order a match was found in (the scan's `which`).
std::string found_in_byte_order(int which, bool wrapped) {
  return std::string(wrapped ? "Search wrapped; found as " : "Found as ") +
         (which == 1 ? "UTF-16BE" : "UTF-16LE");
}

std::optional<Replacement> text_replacement(const std::string& answer, std::string&) {
  return Replacement{std::vector<std::uint8_t>(answer.begin(), answer.end()), {}, {}};
}

// Hex pairs, "??" keeping the byte under it; "??" alone is refused, as it would count every
// match as replaced while it keeps every byte.
std::optional<Replacement> hex_replacement(const std::string& answer, std::string& refused) {
  HexPattern hex = parse_hex_pattern(answer, true);
  if (!hex.error.empty()) {
    refused = hex.error;
    return std::nullopt;
  }
  if (!hex.any_fixed()) {
    refused = "?? alone changes no byte: give one or more";
    return std::nullopt;
  }
  return Replacement{std::move(hex.bytes), std::move(hex.mask), {}};
}

std::optional<Replacement> utf16_replacement(const std::string& answer, std::string& refused) {
  const std::optional<std::vector<std::uint16_t>> units = utf16_of(answer);
  if (!units) {
    refused = "Not valid UTF-8 text";
    return std::nullopt;
  }
  return Replacement{utf16_bytes(*units, false), {}, utf16_bytes(*units, true)};
}

const SearchKindRow rows[] = {
    {SearchKind::text, "Search for:", LineRule{},
     [](SearchState& s) -> std::string& { return s.text_pattern; }, CursorArea::characters,
     CursorDigit::kept, false, text_pattern<SearchKind::text>, found_plainly, text_replacement,
     "character", "characters", 1},
    {SearchKind::hex, "Search for HEX:", LineRule{},
     [](SearchState& s) -> std::string& { return s.hex_pattern_text; }, CursorArea::hex,
     CursorDigit::kept, false, hex_pattern, found_plainly, hex_replacement, "hex pair", "hex pairs",
     1},
    {SearchKind::any_case, "Search any case:", LineRule{},
     [](SearchState& s) -> std::string& { return s.any_case_pattern; }, CursorArea::characters,
     CursorDigit::kept, true, text_pattern<SearchKind::any_case>, found_plainly, text_replacement,
     "character", "characters", 1},
    {SearchKind::utf16, "Search for UTF-16:", text_line,
     [](SearchState& s) -> std::string& { return s.utf16_pattern; }, CursorArea::characters,
     CursorDigit::kept, false, utf16_pattern, found_in_byte_order, utf16_replacement, "UTF-16 unit",
     "UTF-16 units", 2},
};

}  // namespace

const SearchKindRow* search_kind(SearchKind kind) {
  for (const SearchKindRow& r : rows)
    if (r.kind == kind) return &r;
  return nullptr;
}

}  // namespace pemzo
