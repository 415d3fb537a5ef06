#include "commands/search.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/keys.h"
#include "commands/editor.h"
#include "commands/key_reading.h"
#include "commands/line_input.h"
#include "commands/page_display.h"
#include "commands/replace_all.h"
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

// Ask for a pattern (or a replacement) on the message line, typed under `rule`. An empty answer
// (Enter at once, Esc) clears the line and leaves the kept pattern as it was.
bool ask_pattern(Editor& e, const char* prompt, std::string& answer, const LineRule& rule = {}) {
  answer = ask_line(e, prompt, rule);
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
  std::vector<std::uint8_t> mask;    // hex with "??": 0 for any byte, 0xFF elsewhere
  std::vector<std::uint8_t> second;  // UTF-16: the big-endian bytes (`bytes` are little-endian)
  std::string shown;
};

// The UTF-16 byte order a match was found in (the scan's `which`), for the message line.
const char* byte_order_name(int which) {
  return which == 1 ? "UTF-16BE" : "UTF-16LE";
}

// The kept pattern of `kind`, or nullopt when there is none.
std::optional<Pattern> kept_pattern(const Editor& e, SearchKind kind) {
  const std::string& text = kind == SearchKind::hex        ? e.search.hex_pattern_text
                            : kind == SearchKind::any_case ? e.search.any_case_pattern
                            : kind == SearchKind::utf16    ? e.search.utf16_pattern
                                                           : e.search.text_pattern;
  if (kind == SearchKind::none || text.empty()) return std::nullopt;
  if (kind == SearchKind::hex) {
    HexPattern hex = parse_hex_pattern(text);
    if (!hex.error.empty()) return std::nullopt;  // never kept: only an accepted text is
    Pattern p{kind, std::move(hex.bytes), {}, {}, text};
    if (hex.any_wildcard()) p.mask = std::move(hex.mask);
    return p;
  }
  if (kind == SearchKind::utf16) {
    const std::optional<std::vector<std::uint16_t>> units = utf16_of(text);
    if (!units || units->empty()) return std::nullopt;
    return Pattern{kind, utf16_bytes(*units, false), {}, utf16_bytes(*units, true), text};
  }
  return Pattern{kind, std::vector<std::uint8_t>(text.begin(), text.end()), {}, {}, text};
}

// One pass of the scanner over the document: the matches that begin at or after `start` and
// end at or before `end`, the first of them or (`backward`) the last.
ScanResult scan_pass(Editor& e, const Pattern& p, file_offset start, file_offset end, bool backward,
                     ScanWatch& watch) {
  ScanRequest request;
  request.pattern = p.bytes;
  request.mask = p.mask;
  request.second = p.second;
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
// search, the hex area after a hex search. low_nibble stays as it was, so a hex search from a
// low digit lands on the low digit of the match (in the character area it is not looked at).
void land_on(Editor& e, SearchKind kind, file_offset offset) {
  land_cursor_on(e, offset, kind == SearchKind::hex ? CursorArea::hex : CursorArea::characters,
                 CursorDigit::kept);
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
    if (p.kind == SearchKind::utf16) {
      show_notice(e, std::string("Found as ") + byte_order_name(result.which));
    } else if (watch.shown()) {
      clear_message(e);
    }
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
  const file_offset cursor = e.st.cursor.offset;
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
  if (p->kind == SearchKind::utf16) {
    show_notice(e, std::string(wrapped ? "Search wrapped; found as " : "Found as ") +
                       byte_order_name(result.which));
  } else if (wrapped) {
    show_notice(e, "Search wrapped");
  } else if (e.st.message_shown) {
    clear_message(e);
  }
  land_on(e, p->kind, result.offset);
}

// The repeat keys: without a kept pattern nothing happens but the message line being cleared,
// and the one-byte step is not taken.
bool can_repeat(Editor& e, const std::string& kept) {
  if (kept.empty()) {
    clear_message(e);
    return false;
  }
  return true;
}

// What Ctrl+R writes over each match: the bytes in the pattern's own form, with a mask where
// "??" keeps the byte, and for UTF-16 the big-endian bytes for matches found in that order.
struct Replacement {
  std::vector<std::uint8_t> bytes, mask, second;
};

// The replacement typed for `p`, or a notice saying why it is refused.
std::optional<Replacement> replacement_for(const Pattern& p, const std::string& answer,
                                           std::string& refused) {
  const std::size_t n = p.bytes.size();
  Replacement r;
  const char* unit = "characters";
  std::size_t typed = 0;
  switch (p.kind) {
    case SearchKind::hex: {
      HexPattern hex = parse_hex_pattern(answer, true);
      if (!hex.error.empty()) {
        refused = hex.error;
        return std::nullopt;
      }
      r.bytes = std::move(hex.bytes);
      r.mask = std::move(hex.mask);
      unit = "hex pairs";
      typed = r.bytes.size();
      break;
    }
    case SearchKind::utf16: {
      const std::optional<std::vector<std::uint16_t>> units = utf16_of(answer);
      if (!units) {
        refused = "Not valid UTF-8 text";
        return std::nullopt;
      }
      r.bytes = utf16_bytes(*units, false);
      r.second = utf16_bytes(*units, true);
      unit = "UTF-16 units";
      typed = units->size();
      break;
    }
    default:
      r.bytes.assign(answer.begin(), answer.end());
      typed = r.bytes.size();
      break;
  }
  if (r.bytes.size() != n) {
    const std::size_t want = p.kind == SearchKind::utf16 ? n / 2 : n;
    refused = "The replacement needs " + std::to_string(want) + " " + unit + ", not " +
              std::to_string(typed);
    return std::nullopt;
  }
  if (r.mask.empty()) r.mask.assign(n, 0xFF);
  return r;
}

// Record the replacement over the match at `at` (found in the second byte order when
// `which` is 1): every byte it sets is one change through the document, in offset order. False,
// with nothing recorded, when the journal has no room for all of them.
bool replace_one(Editor& e, const Replacement& r, file_offset at, int which) {
  const std::vector<std::uint8_t>& bytes = which == 1 ? r.second : r.bytes;
  ChangeJournal& j = e.journal;
  int fresh = 0, again = 0;  // bytes without a live change yet, and bytes with one
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    if (r.mask[k] == 0) continue;
    (journal_lookup(j, at + static_cast<file_offset>(k)) ? again : fresh) += 1;
  }
  // journal_record refuses every byte once the journal is full, those it knows included.
  const int room = j.capacity - j.change_count;
  if (fresh + again > 0 && (room <= 0 || fresh > room || (fresh == room && again > 0))) {
    return false;
  }
  // Bytes already in the journal first, while it has room for them all.
  for (const bool known : {true, false}) {
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      const file_offset offset = at + static_cast<file_offset>(k);
      if (r.mask[k] == 0 || journal_lookup(j, offset).has_value() != known) continue;
      // The room was counted above; no byte means the file was cut behind the editor.
      e.doc.set_byte(offset, bytes[k]);
    }
  }
  return true;
}

// Every match from `at` (the one just answered with A) to `end`, at once.
BulkReplaceOutcome replace_rest(Editor& e, const Pattern& p, const Replacement& r, file_offset at,
                                file_offset end) {
  BulkReplaceRequest request;
  request.scan.pattern = p.bytes;
  request.scan.mask = p.mask;
  request.scan.second = p.second;
  request.scan.any_case = p.kind == SearchKind::any_case;
  request.scan.start = at;
  request.scan.end = end;
  request.bytes = r.bytes;
  request.second_bytes = r.second;
  request.mask = r.mask;
  return replace_all_matches(e, request);
}

enum class Answer { yes, no, all, stop };

// "Replace (Y/N/A)?" on the message line, until one of its keys (or Esc) is pressed.
Answer ask_replace(Editor& e) {
  show_message(e, 1, 0, attr::prompt, "Replace (Y/N/A)?");
  for (;;) {
    const int key = read_command_key(e);
    if (e.keys.input_ended || key == 0x1B) return Answer::stop;
    if (!e.keys.key_is_ascii) continue;
    switch (key | 0x20) {
      case 'y':
        return Answer::yes;
      case 'n':
        return Answer::no;
      case 'a':
        return Answer::all;
      default:
        break;
    }
  }
}

// F5, or with `repeat` Shift+F5: the text search, from the cursor, or from the byte after it
// with the kept pattern.
void text_search(Editor& e, bool repeat) {
  const file_offset from = e.st.cursor.offset + (repeat ? 1 : 0);
  if (!repeat) {
    std::string answer;
    if (!ask_pattern(e, "Search for:", answer)) return;
    e.search.text_pattern = answer;
  }
  if (const std::optional<Pattern> p = kept_pattern(e, SearchKind::text)) search_from(e, *p, from);
}

// F6, or with `repeat` Shift+F6: the hex search, likewise.
void hex_search(Editor& e, bool repeat) {
  const file_offset from = e.st.cursor.offset + (repeat ? 1 : 0);
  if (!repeat) {
    std::string answer;
    if (!ask_pattern(e, "Search for HEX:", answer)) return;
    const HexPattern hex = parse_hex_pattern(answer);
    if (!hex.error.empty()) {
      show_notice(e, hex.error);
      return;
    }
    e.search.hex_pattern_text = hex.text;
  }
  if (const std::optional<Pattern> p = kept_pattern(e, SearchKind::hex)) search_from(e, *p, from);
}

}  // namespace

void search_text(Editor& e) {
  text_search(e, false);
}

void search_hex(Editor& e) {
  hex_search(e, false);
}

void repeat_search_text(Editor& e) {
  if (can_repeat(e, e.search.text_pattern)) text_search(e, true);
}

void repeat_search_hex(Editor& e) {
  if (can_repeat(e, e.search.hex_pattern_text)) hex_search(e, true);
}

void search_any_case(Editor& e) {
  std::string answer;
  if (!ask_pattern(e, "Search any case:", answer)) return;
  e.search.any_case_pattern = answer;
  search_from(e, *kept_pattern(e, SearchKind::any_case), e.st.cursor.offset);
}

void search_utf16(Editor& e) {
  std::string answer;
  if (!ask_pattern(e, "Search for UTF-16:", answer, text_line)) return;
  if (!utf16_of(answer)) {
    show_notice(e, "Not valid UTF-8 text");
    return;
  }
  e.search.utf16_pattern = answer;
  search_from(e, *kept_pattern(e, SearchKind::utf16), e.st.cursor.offset);
}

void replace_matches(Editor& e) {
  const std::optional<Pattern> p = kept_pattern(e, e.search.last);
  if (!p) {
    show_notice(e, "No search to replace the matches of");
    return;
  }
  std::string answer;
  if (!ask_pattern(e, "Replace with:", answer,
                   p->kind == SearchKind::utf16 ? text_line : LineRule{}))
    return;
  std::string refused;
  const std::optional<Replacement> r = replacement_for(*p, answer, refused);
  if (!r) {
    show_notice(e, refused);
    return;
  }

  const file_offset end = e.st.last_offset + 1;
  const auto n = static_cast<file_offset>(p->bytes.size());
  file_offset from = e.st.cursor.offset;
  file_offset last_seen = -1;  // the match the cursor goes to at the end
  long replaced = 0;
  std::string why;  // what ended the run early, before the count
  for (;;) {
    ScanWatch watch(e, end - from);
    const ScanResult found = scan_pass(e, *p, from, end, false, watch);
    if (found.outcome == ScanOutcome::cancelled) {
      why = "Replace cancelled, ";
      break;
    }
    if (found.outcome == ScanOutcome::not_found) {
      if (last_seen < 0) why = p->shown + ": not found, ";
      break;
    }
    const file_offset at = found.offset;
    land_on(e, p->kind, at);
    const Answer a = ask_replace(e);
    if (a == Answer::stop) {
      last_seen = at;
      why = "Replace stopped, ";
      break;
    }
    last_seen = at;
    if (a == Answer::no) {
      from = at + 1;
      continue;
    }
    if (a == Answer::all) {  // this match and every one after it, at once
      const BulkReplaceOutcome rest = replace_rest(e, *p, *r, at, end);
      replaced += rest.replaced;
      if (rest.last >= 0) last_seen = rest.last;
      if (rest.end == BulkReplaceEnd::journal_full) why = "The journal is full, ";
      if (rest.end == BulkReplaceEnd::stopped) why = "Replace stopped, ";
      break;
    }
    if (!replace_one(e, *r, at, found.which)) {
      why = "The journal is full, ";
      break;
    }
    ++replaced;
    // The scan goes on behind the bytes just written, so they cannot begin or end a match.
    if (end - at <= n) break;
    from = at + n;
  }
  if (last_seen >= 0) land_on(e, p->kind, last_seen);
  if (e.keys.input_ended) return;
  show_notice(e, why + std::to_string(replaced) + " replaced");
}

void search_next(Editor& e) {
  search_wrapping(e, false);
}

void search_previous(Editor& e) {
  search_wrapping(e, true);
}

}  // namespace pemzo
