#include "commands/selection.h"

#include <algorithm>
#include <string>

#include "commands/editor.h"
#include "commands/page_display.h"
#include "screen/layout.h"
#include "screen/page_view.h"

namespace pemzo {
namespace {

std::string count_text(file_offset n) {
  return std::to_string(n) + (n == 1 ? " byte selected" : " bytes selected");
}

// The selection, cut to the file's bytes; nullopt without a mark or in an empty file.
std::optional<ByteRange> selection_of(const Editor& e) {
  const EditorState& s = e.st;
  if (e.selection.mark < 0 || s.last_offset < 0) return std::nullopt;
  const file_offset mark = std::min(e.selection.mark, s.last_offset);
  const file_offset cursor = std::min(s.cursor.offset, s.last_offset);
  return ByteRange{std::min(mark, cursor), std::max(mark, cursor)};
}

}  // namespace

void toggle_mark(Editor& e) {
  SelectionState& sel = e.selection;
  if (sel.mark >= 0) {
    sel.mark = -1;
    select_on_page(e.console, e.view, 0, -1);
    if (e.st.message.shown && e.st.message.shows(sel.notice, true)) clear_message(e);
    sel.notice.clear();
    return;
  }
  if (e.st.last_offset < 0) {
    show_notice(e, "The file is empty: no byte to mark");
    return;
  }
  sel.mark = e.st.cursor.offset;
}

std::optional<ByteRange> bytes_to_copy(const Editor& e) {
  if (e.st.last_offset < 0) return std::nullopt;
  if (const std::optional<ByteRange> selected = selection_of(e)) return selected;
  const file_offset at = std::min(e.st.cursor.offset, e.st.last_offset);
  return ByteRange{at, at};
}

void show_selection(Editor& e) {
  const EditorState& s = e.st;
  SelectionState& sel = e.selection;
  // Only the bytes that enter or leave the selection are painted again; a page drawn since
  // has none selected.
  const std::optional<ByteRange> range = selection_of(e);
  const int count = e.doc.page().bytes_in_page;
  const file_offset page_start = e.doc.page().start;
  if (range && page_start >= 0 && range->last >= page_start && range->first - page_start < count) {
    const int first = static_cast<int>(std::max<file_offset>(range->first - page_start, 0));
    const int last = static_cast<int>(std::min<file_offset>(range->last - page_start, count - 1));
    select_on_page(e.console, e.view, first, last);
  } else {
    select_on_page(e.console, e.view, 0, -1);
  }
  if (!range) return;
  // The count takes the message line when it is free, shows the count from before, or still
  // shows a prompt that has had its answer; another command's notice (and the byte classes'
  // legend) stands until it is cleared.
  const std::string text = count_text(range->size());
  const MessageLine& m = s.message;
  const std::uint8_t first_cell = m.text.empty() ? m.blank : m.attribute;
  const bool prompt_left = first_cell == attr::prompt && !e.legend.standing;
  if (m.shown && (text == sel.notice || (!prompt_left && !m.shows(sel.notice, true)))) return;
  show_notice(e, text, MessageOwner::selection_count);
  sel.notice = text;
}

}  // namespace pemzo
