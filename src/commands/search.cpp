#include "commands/search.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/keys.h"
#include "commands/editor.h"
#include "commands/line_input.h"
#include "commands/page_display.h"
#include "commands/scan_watch.h"
#include "editing/scanner.h"
#include "editing/sliced_scan.h"
#include "screen/layout.h"

namespace pemzo {
namespace {

// "%s: not found", the pattern shortened so that the whole message fits on the screen's row.
void show_not_found(Editor& e, const std::string& pattern) {
  static constexpr std::string_view tail = ": not found";
  const auto width = static_cast<std::size_t>(e.console.columns());
  const std::size_t room = width > tail.size() ? width - tail.size() : 0;
  show_notice(e, pattern.substr(0, std::min(pattern.size(), room)) + std::string(tail));
}

// Ask for a pattern on the message line. An empty answer (Enter at once, Esc) clears the line
// and leaves the kept pattern as it was.
bool ask_pattern(Editor& e, const char* prompt, std::string& answer) {
  answer = ask_line(e, prompt);
  if (answer.empty()) {
    clear_message(e);
    return false;
  }
  return true;
}

// A search's pattern: its bytes, how it matches, and how the not-found message shows it.
struct Pattern {
  SearchKind kind = SearchKind::none;
  std::vector<std::uint8_t> bytes;
  std::string shown;
};

// The kept pattern of `kind`, or nullopt when there is none.
std::optional<Pattern> kept_pattern(const Editor& e, SearchKind kind) {
  const std::string& text = kind == SearchKind::hex        ? e.search.hex_pattern_text
                            : kind == SearchKind::any_case ? e.search.any_case_pattern
                                                           : e.search.text_pattern;
  if (kind == SearchKind::none || text.empty()) return std::nullopt;
  if (kind == SearchKind::hex) {
    std::optional<std::vector<std::uint8_t>> bytes = parse_hex_bytes(text);
    if (!bytes) return std::nullopt;  // never kept: only a valid hex text replaces the kept one
    return Pattern{kind, std::move(*bytes), text};
  }
  return Pattern{kind, std::vector<std::uint8_t>(text.begin(), text.end()), text};
}

// One pass of the scanner over the document: the matches that begin at or after `start` and
// end at or before `end`, the first of them or (`backward`) the last.
ScanResult scan_pass(Editor& e, const Pattern& p, file_offset start, file_offset end, bool backward,
                     ScanWatch& watch) {
  ScanRequest request;
  request.pattern = p.bytes;
  request.start = start;
  request.end = end;
  request.any_case = p.kind == SearchKind::any_case;
  watch.begin_pass(backward ? end : start, backward);
  e.file.advise_sequential(start, end - start);
  const block_reader read = [&e](file_offset at, std::uint8_t* dest, std::size_t count) {
    return e.doc.read(at, dest, count);
  };
  SlicePlan plan;
  plan.shared_reads = !e.file.sized_by_reading();
  // Out of the page cache the disk sets the pace, best met by one reader in order.
  plan.cached = [&e](file_offset low, file_offset high) {
    return e.file.in_page_cache(low, high - low);
  };
  return backward ? sliced_scan_back_for(request, read, std::ref(watch), plan)
                  : sliced_scan_for(request, read, std::ref(watch), plan);
}

// Put the cursor on `offset` in the area of the search's kind: the character area after a text
// search, the hex area after a hex search.
void land_on(Editor& e, SearchKind kind, file_offset offset) {
  land_cursor_on(e, offset, kind == SearchKind::hex ? CursorArea::hex : CursorArea::characters);
}

// The forward search of F5, F6 and Ctrl+F from `from` on, to the end of the file; the cursor
// goes to the match, or to `from` (kept on a byte of the file) when there is none.
void search_from(Editor& e, const Pattern& p, file_offset from) {
  EditorState& s = e.st;
  follow_file_length(e);
  e.search.last = p.kind;
  const file_offset end = s.last_offset + 1;
  ScanWatch watch(e, end - from);
  const ScanResult result = scan_pass(e, p, from, end, false, watch);

  if (result.outcome == ScanOutcome::cancelled) {
    show_notice(e, "Search cancelled");
    return;
  }
  file_offset target = from;
  if (result.outcome == ScanOutcome::found) {
    target = result.offset;
    if (watch.shown()) clear_message(e);
  } else {
    show_not_found(e, p.shown);
    // A repeat from the last byte starts past the end; the cursor stays on a byte.
    target = std::clamp<file_offset>(from, 0, std::max<file_offset>(s.last_offset, 0));
  }
  land_on(e, p.kind, target);
}

// Ctrl+N and Ctrl+P: the last search again, from one byte after (before) the cursor to the end
// (the start) of the file, then from the other end up to the cursor. Every place of the file
// is looked at once, so a pattern that only stands at the cursor is found there again.
void search_wrapping(Editor& e, bool backward) {
  const std::optional<Pattern> p = kept_pattern(e, e.search.last);
  if (!p) {
    show_notice(e, "No search to repeat");
    return;
  }
  follow_file_length(e);
  const file_offset end = e.st.last_offset + 1;
  const file_offset cursor = e.st.cursor_offset;
  const auto n = static_cast<file_offset>(p->bytes.size());
  // The matches that begin after the cursor, and those that begin at or before it.
  struct Range {
    file_offset start, end;
  };
  // min(end, cursor + k) for k >= 0, without the sum: it passes 2^63 - 1 near the largest end.
  const auto cursor_plus = [&](file_offset k) { return k > end - cursor ? end : cursor + k; };
  const Range after{cursor + 1, end}, up_to{0, cursor_plus(n)};
  const Range before{0, cursor_plus(n - 1)}, from_cursor{cursor, end};
  const Range first = backward ? before : after;
  const Range wrap = backward ? from_cursor : up_to;

  ScanWatch watch(e, end);
  bool wrapped = false;
  ScanResult result = scan_pass(e, *p, first.start, first.end, backward, watch);
  if (result.outcome == ScanOutcome::not_found) {
    wrapped = true;
    result = scan_pass(e, *p, wrap.start, wrap.end, backward, watch);
  }
  switch (result.outcome) {
    case ScanOutcome::cancelled:
      show_notice(e, "Search cancelled");
      return;
    case ScanOutcome::not_found:
      show_not_found(e, p->shown);
      return;
    case ScanOutcome::found:
      break;
  }
  if (wrapped)
    show_notice(e, "Search wrapped");
  else if (e.st.message_shown)
    clear_message(e);
  land_on(e, p->kind, result.offset);
}

// The repeat keys: without a kept pattern nothing happens but the message line being cleared,
// and the one-byte step is not taken.
bool start_repeat(Editor& e, const std::string& kept) {
  if (kept.empty()) {
    clear_message(e);
    return false;
  }
  e.st.repeat_search = true;
  return true;
}

}  // namespace

void search_text(Editor& e) {
  const bool repeat = std::exchange(e.st.repeat_search, false);
  const file_offset from = e.st.cursor_offset + (repeat ? 1 : 0);
  if (!repeat) {
    std::string answer;
    if (!ask_pattern(e, "Search for:", answer)) return;
    e.search.text_pattern = answer;
  }
  if (const std::optional<Pattern> p = kept_pattern(e, SearchKind::text)) search_from(e, *p, from);
}

void search_hex(Editor& e) {
  const bool repeat = std::exchange(e.st.repeat_search, false);
  const file_offset from = e.st.cursor_offset + (repeat ? 1 : 0);
  if (!repeat) {
    std::string answer;
    if (!ask_pattern(e, "Search for HEX:", answer)) return;
    if (answer.size() % 2 != 0) answer += '0';
    if (!parse_hex_bytes(answer)) {
      show_notice(e, "Hex digits only (0-9, A-F), no spaces");
      return;
    }
    e.search.hex_pattern_text = answer;
  }
  if (const std::optional<Pattern> p = kept_pattern(e, SearchKind::hex)) search_from(e, *p, from);
}

void repeat_search_text(Editor& e) {
  if (start_repeat(e, e.search.text_pattern)) search_text(e);
}

void repeat_search_hex(Editor& e) {
  if (start_repeat(e, e.search.hex_pattern_text)) search_hex(e);
}

void search_any_case(Editor& e) {
  std::string answer;
  if (!ask_pattern(e, "Search any case:", answer)) return;
  e.search.any_case_pattern = answer;
  search_from(e, *kept_pattern(e, SearchKind::any_case), e.st.cursor_offset);
}

void search_next(Editor& e) {
  search_wrapping(e, false);
}

void search_previous(Editor& e) {
  search_wrapping(e, true);
}

}  // namespace pemzo
