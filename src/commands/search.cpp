#include "commands/search.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "commands/navigation.h"
#include "commands/editor.h"
#include "base/keys.h"
#include "screen/layout.h"
#include "screen/message_line.h"
#include "screen/page_view.h"
#include "commands/line_input.h"
#include "editing/scanner.h"

namespace pemzo {
namespace {

// A search that has run this long shows how far it has come, and then looks for Esc.
constexpr std::int64_t progress_after_ms = 300;
constexpr std::int64_t progress_every_ms = 250;

enum class SearchKind { text, hex };

// Show `text` on the message line, cut to the screen's width.
void show_notice(Editor& e, const std::string& text) {
  const auto width = static_cast<std::size_t>(e.console.columns());
  show_message(e, 1, 0, attr::not_found, text.substr(0, std::min(text.size(), width)));
}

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
  show_message(e, 1, 0, attr::prompt, prompt);
  read_line(e, answer);
  if (answer.empty()) {
    clear_message(e);
    return false;
  }
  return true;
}

// The progress shown while a long search runs, and the watch for Esc.
class SearchWatch {
 public:
  SearchWatch(Editor& e, file_offset start, file_offset end)
      : e_(e), start_(start), end_(end), began_(e.host.now_ms()) {}

  // Called after each block; false when the user cancelled (Esc) or a stop signal arrived.
  bool operator()(file_offset reached) {
    if (e_.host.stop_signal() != 0) return false;
    const std::int64_t now = e_.host.now_ms();
    if (now - began_ < progress_after_ms) return true;
    if (!shown_ || now - last_shown_ >= progress_every_ms) {
      shown_ = true;
      last_shown_ = now;
      const file_offset span = std::max<file_offset>(end_ - start_, 1);
      const auto percent = static_cast<int>((reached - start_) * 100.0 / static_cast<double>(span));
      show_message(e_, 1, 0, attr::not_found,
                   "Searching... " + std::to_string(percent) + "%  Esc cancels");
      present(e_);
    }
    // Keys typed while the progress shows are read here: Esc cancels, any other is dropped.
    while (e_.ui != nullptr && e_.ui->key_waiting()) {
      const std::optional<keystroke> key = e_.ui->take_key();
      if (!key) break;
      if (*key == keys::esc) return false;
    }
    return true;
  }

  bool shown() const { return shown_; }

 private:
  Editor& e_;
  file_offset start_, end_;
  std::int64_t began_;
  std::int64_t last_shown_ = 0;
  bool shown_ = false;
};

// Load and draw the page holding `offset`, with its highlights also when it is already shown.
// Returns `offset`, or the nearest byte of the page shown when the file has been shortened.
file_offset show_page_of(Editor& e, file_offset offset) {
  EditorState& s = e.st;
  const file_offset start = load_page(e, offset - offset % s.page_size);
  s.page_end = start + std::min(s.page_size, s.last_offset + 1 - start);
  if (start == s.page_start) s.redraw_highlights = true;
  draw_page(e, s.page_buffer.data(), s.bytes_in_page, start);
  return on_loaded_page(e, start, offset);
}

// Search for `pattern` from `from` on; the cursor goes to the match, or to `from` (kept on a
// byte of the file) when there is none. `shown` is the pattern as the not-found message gives it.
void run_search(Editor& e, SearchKind kind, const std::vector<std::uint8_t>& pattern,
                file_offset from, const std::string& shown) {
  EditorState& s = e.st;
  ScanRequest request;
  request.pattern = pattern;
  request.start = from;
  request.end = s.last_offset + 1;
  request.changes = e.journal.entries;
  SearchWatch watch(e, from, request.end);
  const ScanResult result = scan_for(
      request,
      [&e](file_offset at, std::uint8_t* dest, std::size_t count) {
        return e.file.read_at(at, dest, count);
      },
      std::ref(watch));

  if (result.outcome == ScanOutcome::cancelled) {
    show_notice(e, "Search cancelled");
    return;
  }
  file_offset target = from;
  if (result.outcome == ScanOutcome::found) {
    target = result.offset;
    if (watch.shown()) clear_message(e);
  } else {
    show_not_found(e, shown);
    // A repeat from the last byte starts past the end; the cursor stays on a byte.
    target = std::clamp<file_offset>(from, 0, std::max<file_offset>(s.last_offset, 0));
  }
  target = show_page_of(e, target);
  s.cursor_offset = target;
  s.ascii_column =
      kind == SearchKind::text ? e.columns.ascii_first() + static_cast<int>(target % 16) : 0;
}

// The text search from `from`, with the kept pattern.
void text_search_from(Editor& e, file_offset from) {
  const std::string& text = e.search.text_pattern;
  const std::vector<std::uint8_t> pattern(text.begin(), text.end());
  run_search(e, SearchKind::text, pattern, from, text);
}

void hex_search_from(Editor& e, file_offset from) {
  const std::string& text = e.search.hex_pattern_text;
  const std::optional<std::vector<std::uint8_t>> pattern = parse_hex_bytes(text);
  if (!pattern) return;  // never kept: only a valid hex text replaces the kept one
  run_search(e, SearchKind::hex, *pattern, from, text);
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
  text_search_from(e, from);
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
  hex_search_from(e, from);
}

void repeat_search_text(Editor& e) {
  if (start_repeat(e, e.search.text_pattern)) search_text(e);
}

void repeat_search_hex(Editor& e) {
  if (start_repeat(e, e.search.hex_pattern_text)) search_hex(e);
}

}  // namespace pemzo
