#include "commands/compare.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "base/quoting.h"
#include "commands/editor.h"
#include "commands/line_input.h"
#include "commands/page_display.h"
#include "commands/scan_watch.h"
#include "editing/compare.h"
#include "editing/sliced_scan.h"
#include "screen/fields.h"
#include "screen/layout.h"

namespace pemzo {
namespace {

constexpr std::size_t message_room = layout::message_width;

// How the two lengths differ, for the end of a message: "" when they are equal, else which
// file has how many more bytes ("other +12 bytes": the second file goes on past this one).
std::string length_note(file_offset ours, file_offset theirs) {
  if (ours == theirs) return {};
  const bool other_longer = theirs > ours;
  const file_offset more = other_longer ? theirs - ours : ours - theirs;
  return std::string(other_longer ? "other +" : "this +") + std::to_string(more) +
         (more == 1 ? " byte" : " bytes");
}

// The other file's name as the message line shows it: quoted as on standard error, each
// character one cell (its code page 437 glyph), a glyph whose byte the console would act on
// shown as '?'. Longer than `room`: "..." and its last cells ("..." alone when the room is
// less than 4).
std::string shown_name(const Editor& e, const std::string& name, std::size_t room) {
  const bool utf8 = e.st.utf8;
  std::string cells = message_cells(quote_name(name, utf8), utf8);
  if (cells.size() > room)
    cells = "..." + cells.substr(cells.size() - std::max<std::size_t>(room, 3) + 3);
  return cells;
}

// `head` + the name + `tail`, the name cut so that the whole line fits the message line.
std::string with_name(const Editor& e, const std::string& head, const std::string& name,
                      const std::string& tail) {
  const std::size_t fixed = head.size() + tail.size();
  const std::size_t room = message_room > fixed ? message_room - fixed : 0;
  return head + shown_name(e, name, room) + tail;
}

// "No more differences", with how the lengths differ; when both do not fit, the lengths alone
// ("Other +N bytes"), which is what is left to tell.
std::string no_more_text(const Editor& e) {
  const std::string note = length_note(e.st.last_offset + 1, e.compare.other.length());
  if (note.empty()) return "No more differences";
  std::string text = "No more differences; " + note;
  if (text.size() <= message_room) return text;
  text = note;
  text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// When the other file's name no longer leads to the file opened (it was replaced, renamed
// over, or removed), the comparison ends and the message line says so.
bool other_file_lost(Editor& e) {
  CompareState& c = e.compare;
  const std::string lost = c.other.identity_lost();
  if (lost.empty()) return false;
  const bool replaced = lost.rfind("the name now leads", 0) == 0;
  c.other.close();
  redraw_displayed_page(e);
  show_notice(e, with_name(e, "", c.name,
                           replaced ? " replaced: comparison ended" : " gone: comparison ended"));
  c.name.clear();
  return true;
}

void go_to_difference(Editor& e, bool backward) {
  EditorState& s = e.st;
  CompareState& c = e.compare;
  if (!c.other.is_open()) {
    show_notice(e, "No file to compare with (Ctrl+O names one)");
    return;
  }
  if (other_file_lost(e)) return;
  follow_file_length(e);
  DifferenceRequest r;
  r.end = s.last_offset + 1;
  r.backward = backward;
  r.other_length = c.other.length();
  r.from = backward ? s.cursor.offset - 1 : s.cursor.offset + 1;
  if (r.from < 0 || r.from >= r.end) {
    show_notice(e, no_more_text(e));
    return;
  }
  const file_offset low = backward ? 0 : r.from, high = backward ? r.from + 1 : r.end;
  e.doc.advise_sequential(low, high - low);
  c.other.advise_sequential(low, high - low);
  ScanWatch watch(e, high - low);
  watch.begin_pass(r.from, backward);
  SlicePlan plan;
  plan.shared_reads = !e.doc.sized_by_reading() && !c.other.sized_by_reading();
  // Out of the page cache the disk sets the pace, best met by one reader of each file in order.
  plan.cached = [&e, &c](file_offset from, file_offset to) {
    return e.doc.in_page_cache(from, to - from) && c.other.in_page_cache(from, to - from);
  };
  const ScanResult found = sliced_find_difference(
      r,
      [&e](file_offset at, std::uint8_t* dest, std::size_t n) { return e.doc.read(at, dest, n); },
      [&c](file_offset at, std::uint8_t* dest, std::size_t n) {
        return c.other.read_at(at, dest, n);
      },
      std::ref(watch), plan);
  if (found.outcome == ScanOutcome::cancelled) {
    show_notice(e, "Search cancelled");
    return;
  }
  if (found.outcome == ScanOutcome::not_found) {
    show_notice(e, no_more_text(e));
    return;
  }
  if (watch.shown()) clear_message(e);
  land_cursor_on(e, found.offset);
}

}  // namespace

void update_compare_notice(Editor& e) {
  CompareState& c = e.compare;
  const file_offset at = e.st.cursor.offset;
  if (!c.other.is_open() || at == c.noticed_at) return;
  c.noticed_at = at;
  const std::optional<std::uint8_t> ours = e.doc.byte_at(at);
  std::uint8_t theirs = 0;
  const bool has_theirs = c.other.read_at(at, &theirs, 1) == 1;
  std::string text;
  if (ours && !has_theirs) {
    text = "Other file: ends before this byte";
  } else if (ours && *ours != theirs) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02XH", theirs);
    text = std::string("Other file: ") + hex;
  }
  if (!text.empty()) {
    show_notice(e, text, MessageOwner::compare_byte);
  } else if (e.st.message.is(MessageOwner::compare_byte) && e.st.message.shows(c.notice)) {
    clear_message(e);
  }
  c.notice = text;
}

void compare_with_file(Editor& e) {
  const std::string name = ask_line(e, "Compare with file:", file_name_line);
  // A long name typed over the Page and Changes fields: they are given back.
  put_back_covered(e.console, e.st.message);
  clear_message(e);
  CompareState& c = e.compare;
  if (name.empty()) {
    if (!c.other.is_open()) return;
    c.other.close();
    c.name.clear();
    redraw_displayed_page(e);
    show_notice(e, "Comparison ended");
    return;
  }
  int error = 0;
  std::optional<FileStream> other = FileStream::open(name, false, &error);
  if (!other) {
    show_notice(e, with_name(e, "", name, ": " + FileStream::open_failure(error)));
    return;
  }
  c.other = std::move(*other);
  c.name = name;
  // The next pass tells the other file's byte at once when the cursor stands on a difference;
  // elsewhere the notice below stands until the cursor moves.
  c.noticed_at = -1;
  c.notice.clear();
  redraw_displayed_page(e);
  const std::string note = length_note(e.st.last_offset + 1, c.other.length());
  show_notice(e, with_name(e, "Comparing with ", name, note.empty() ? "" : "; " + note));
}

void next_difference(Editor& e) {
  go_to_difference(e, false);
}

void previous_difference(Editor& e) {
  go_to_difference(e, true);
}

}  // namespace pemzo
