#pragma once
// The run: one record that holds every record of state, so that a test can make a fresh
// editor per case. The top of the program owns it; every command takes it by reference, and
// hands the screen layer only the records a drawing reads.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/mouse_report.h"
#include "commands/editor_state.h"
#include "commands/host.h"
#include "editing/document.h"
#include "editing/file_stream.h"
#include "screen/console.h"
#include "screen/fields.h"
#include "screen/layout.h"
#include "screen/page_view.h"
#include "screen/popup.h"
#include "screen/user_interface.h"

namespace pemzo {

struct KeyReader {
  static constexpr int paste_code = -2;  // read_loop_key took a paste, now in `paste`
  // The scan code the next read_key returns without reading a key: the second half of a key
  // that types no character. Empty when nothing is pending.
  std::optional<std::uint8_t> pending_scan_code;
  bool key_is_ascii = false;
  keystroke last_word = 0;   // the whole keystroke word of the key read last
  bool input_ended = false;  // the keyboard reported the end of input
  // Mouse reports are taken only while the main loop waits for a command; anywhere else they
  // are dropped. `mouse` holds the one read with the word keys::mouse_report.
  bool mouse_wanted = false;
  std::optional<MouseReport> mouse;
  InputEvent paste;  // the paste read_loop_key took last
};

enum class SearchKind { none, text, hex, any_case, utf16 };

struct SearchState {
  std::string text_pattern;            // at most 80 printable characters
  std::string hex_pattern_text;        // HexPattern::text of the last accepted hex line
  std::string any_case_pattern;        // the last line entered at "Search any case:"
  std::string utf16_pattern;           // the last line (UTF-8) entered at "Search for UTF-16:"
  SearchKind last = SearchKind::none;  // the search that ran last, which Ctrl+N and Ctrl+P repeat
};

// The second file the document is compared with (Ctrl+O), opened read-only.
struct CompareState {
  FileStream other;  // not open: no comparison
  std::string name;
  file_offset noticed_at = -1;     // the cursor offset the message line was last set for
  std::string notice;              // the other file's byte as the message line shows it
  std::vector<std::uint8_t> page;  // the other file's bytes at the shown page's offsets
};

// The legend of the byte classes (Ctrl+K) on the message line, and what it covered there.
struct ByteClassLegend {
  using Line = std::array<Cell, layout::message_width>;
  bool standing = false;  // it was shown, and Ctrl+K has not been pressed again since
  Line shown{};           // the message line as the legend left it
  Line covered{};         // the message line before it
  bool covered_message_shown = false;
};

// The mark (Ctrl+T) and the selection's marks on the shown page.
struct SelectionState {
  file_offset mark = -1;  // no mark
  SelectionMarks marks;
  std::string notice;  // the count the message line was last given
};

// The data inspector's live panel (F12).
struct InspectorPanel {
  bool panel = false;   // the live panel is on
  Console frame{1, 1};  // what the terminal is shown while the panel is: the console and the panel
};

struct Editor {
  explicit Editor(Host& host_) : host(host_) {}
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  Host& host;
  UserInterface* ui = nullptr;  // the open screen, from Host::open_screen
  Console console{25, 80};      // its rows are the screen height the pop-ups are kept within
  text_info saved_screen{};

  EditorState st;
  Document doc;  // the file with the journal's changes laid over: the only way to its bytes
  WindowStack windows;
  StatusFields fields;
  PageView view;
  KeyReader keys;
  SearchState search;
  CompareState compare;
  InspectorPanel inspector;
  ByteClassLegend legend;
  SelectionState selection;

  // The changes written into the file before the exit (Ctrl+W), in the order written; the
  // report lists them ahead of those the exit save writes.
  std::vector<JournalEntry> written_earlier;
  // Filled by the exit path: the changes that could not be written, for the report.
  std::vector<WriteFailure> write_failures;
  // The first sync (Ctrl+W's or the exit's fsync and close) that failed: the bytes written are
  // in the file, but the disk did not confirm them. A later sync that succeeds cannot confirm
  // them either, so it is kept to the end.
  std::optional<IoResult> sync_failure;

  // Tests and the fuzz target: whether Ctrl+C may write a file of this name (unset: any name
  // may be tried); a name refused is told as the system's EACCES.
  std::function<bool(const std::string&)> may_export_to;

  PopupContext popup_context() {
    return PopupContext{console, windows, console.rows(), &popup_stdout};
  }
  std::string popup_stdout;  // what the pop-up layer asked to print on standard output
};

// Hand the console's state to the terminal: the cells that changed and the cursor (with the
// inspector's live panel, when it is on).
void present(Editor& e);

}  // namespace pemzo
