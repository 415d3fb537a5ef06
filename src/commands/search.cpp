#include "commands/search.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/keys.h"
#include "base/prompt_parsers.h"
#include "commands/editor.h"
#include "commands/key_reading.h"
#include "commands/line_input.h"
#include "commands/page_display.h"
#include "commands/replace_all.h"
#include "commands/scan_watch.h"
#include "commands/search_kinds.h"
#include "editing/scanner.h"
#include "editing/sliced_scan.h"
#include "screen/layout.h"
#include "screen/own_text.h"

namespace pemzo {
namespace {

// "%s: not found", the pattern shortened so that the whole message fits on the screen's row.
void show_not_found(Editor& e, const std::string& pattern) {
  static constexpr std::string_view tail = ": not found";
  const auto width = static_cast<std::size_t>(e.console.columns());
  const std::size_t room = width > tail.size() ? width - tail.size() : 0;
  show_message(e, 1, 0, attr::not_found,
               pattern.substr(0, std::min(pattern.size(), room)) + std::string(tail));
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

// The kept pattern of `kind`, or nullopt when there is none.
std::optional<Pattern> kept_pattern(Editor& e, SearchKind kind) {
  const SearchKindRow* row = search_kind(kind);
  if (row == nullptr) return std::nullopt;
  std::string ignored;  // a kept line was accepted when it was typed
  return row->parse(row->kept(e.search), ignored);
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
  request.any_case = search_kind(p.kind)->any_case;
  watch.begin_pass(backward ? end : start, backward);
  e.doc.advise_sequential(start, end - start);
  const block_reader read = [&e](file_offset at, std::uint8_t* dest, std::size_t count) {
    return e.doc.read(at, dest, count);
  };
  SlicePlan plan;
  plan.shared_reads = !e.doc.sized_by_reading();
  // Out of the page cache the disk sets the pace, best met by one reader in order.
  plan.cached = [&e](file_offset low, file_offset high) {
    return e.doc.in_page_cache(low, high - low);
  };
  return backward ? sliced_scan_back_for(request, read, std::ref(watch), plan)
                  : sliced_scan_for(request, read, std::ref(watch), plan);
}

// Put the cursor on `offset` in the area and on the digit of the search's kind.
void land_on(Editor& e, SearchKind kind, file_offset offset) {
  const SearchKindRow& row = *search_kind(kind);
  land_cursor_on(e, offset, row.lands_in, row.digit);
}

// The prompt a search asked with and the line typed at it, which stay on the message line
// after a match is found.
struct Asked {
  const char* prompt = nullptr;  // none for a repeat
  std::string answer;
  LineRule rule;
};

// The forward search of F5, F6 and Ctrl+F from `from` on, to the end of the file; the cursor
// goes to the match, or to `from` (kept on a byte of the file) when there is none.
void search_from(Editor& e, const Pattern& p, file_offset from, const Asked& asked = {}) {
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
    if (const std::string found = search_kind(p.kind)->found(result.which, false); !found.empty()) {
      show_notice(e, found);
    } else if (watch.shown()) {
      // The progress stood where the prompt and its answer stood: they come back.
      if (asked.prompt != nullptr)
        show_answered_prompt(e, asked.prompt, asked.answer, asked.rule);
      else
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
  if (const std::string found = search_kind(p->kind)->found(result.which, wrapped);
      !found.empty()) {
    show_notice(e, found);
  } else if (e.st.message.shown) {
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

// The replacement typed for `p`, or a notice saying why it is refused.
std::optional<Replacement> replacement_for(const Pattern& p, const std::string& answer,
                                           std::string& refused) {
  const SearchKindRow& row = *search_kind(p.kind);
  const std::size_t n = p.bytes.size();
  std::optional<Replacement> r = row.replacement(answer, refused);
  if (!r) return std::nullopt;
  if (r->bytes.size() != n) {
    const auto unit_bytes = static_cast<std::size_t>(row.unit_bytes);
    refused = "The replacement needs " + counted(n / unit_bytes, row.unit, row.units) + ", not " +
              std::to_string(r->bytes.size() / unit_bytes);
    return std::nullopt;
  }
  if (r->mask.empty()) r->mask.assign(n, 0xFF);
  return r;
}

// Record the replacement over the match at `at` (found in the second byte order when
// `which` is 1) as one edit of the document. False, with nothing recorded, when the journal
// has no room for it.
bool replace_one(Editor& e, const Replacement& r, file_offset at, int which) {
  const std::vector<std::uint8_t>& bytes = which == 1 ? r.second : r.bytes;
  // No byte means the file was cut behind the editor: nothing to replace there.
  return e.doc.edit(at, bytes, r.mask).outcome != ChangeResult::journal_full;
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
  show_message(e, 1, 0, attr::prompt, "Replace (Y/N/A)?", MessageOwner::prompt);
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

// The search of `kind` from the cursor with a pattern asked for, or (`repeat`) from the byte
// after it with the kept one.
void search_of_kind(Editor& e, SearchKind kind, bool repeat) {
  const SearchKindRow& row = *search_kind(kind);
  const file_offset from = e.st.cursor.offset + (repeat ? 1 : 0);
  Asked asked;
  if (!repeat) {
    asked.prompt = row.prompt;
    asked.rule = row.line;
    if (!ask_pattern(e, row.prompt, asked.answer, row.line)) return;
    std::string refused;
    const std::optional<Pattern> typed = row.parse(asked.answer, refused);
    if (!typed) {
      if (!refused.empty()) show_notice(e, refused);
      return;
    }
    row.kept(e.search) = typed->shown;
  }
  if (const std::optional<Pattern> p = kept_pattern(e, kind)) search_from(e, *p, from, asked);
}

}  // namespace

void search_text(Editor& e) {
  search_of_kind(e, SearchKind::text, false);
}

void search_hex(Editor& e) {
  search_of_kind(e, SearchKind::hex, false);
}

void repeat_search_text(Editor& e) {
  if (can_repeat(e, e.search.text_pattern)) search_of_kind(e, SearchKind::text, true);
}

void repeat_search_hex(Editor& e) {
  if (can_repeat(e, e.search.hex_pattern_text)) search_of_kind(e, SearchKind::hex, true);
}

void search_any_case(Editor& e) {
  search_of_kind(e, SearchKind::any_case, false);
}

void search_utf16(Editor& e) {
  search_of_kind(e, SearchKind::utf16, false);
}

void replace_matches(Editor& e) {
  const std::optional<Pattern> p = kept_pattern(e, e.search.last);
  if (!p) {
    show_notice(e, "No search to replace the matches of");
    return;
  }
  std::string answer;
  if (!ask_pattern(e, "Replace with:", answer, search_kind(p->kind)->line)) return;
  // A long replacement typed over the Page and Changes fields: they are given back.
  put_back_covered(e.console, e.st.message);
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
      if (last_seen < 0) {
        // The pattern gives way at its end, so that the whole notice ends before the Page
        // field (the count has at most 19 digits).
        const std::string tail = ": not found, ";
        const std::size_t room = static_cast<std::size_t>(own_text_room(e)) - tail.size() -
                                 std::string(" replaced").size() - 1;
        why = p->shown.substr(0, room) + tail;
      }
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
    if (a == Answer::all) {
      // This match and every one after it, at once: one step for Ctrl+U and Ctrl+Y, however
      // the run ends. Each match answered Y is a step of its own.
      const Document::StepScope step(e.doc);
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
