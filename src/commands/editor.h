#pragma once
// The run: one record that holds every record of state, so that a test can make a fresh
// editor per case. The top of the program owns it; every command takes it by reference, and
// hands the screen layer only the records a drawing reads.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/host.h"
#include "editing/change_journal.h"
#include "editing/document.h"
#include "editing/file_stream.h"
#include "screen/console.h"
#include "screen/editor_state.h"
#include "screen/fields.h"
#include "screen/layout.h"
#include "screen/page_view.h"
#include "screen/popup.h"
#include "screen/user_interface.h"

namespace pemzo {

struct KeyReader {
  static constexpr int nothing_pending = 0xFF01;
  static constexpr int paste_code = -2;  // read_command_input took a paste, now in `paste`
  int pending_scan_code = nothing_pending;
  bool key_is_ascii = false;
  keystroke last_word = 0;   // the whole keystroke word of the key read last
  bool input_ended = false;  // the keyboard reported the end of input
  InputEvent paste;          // the paste read_command_input took last
};

enum class SearchKind { none, text, hex, any_case };

struct SearchState {
  std::string text_pattern;            // at most 80 printable characters
  std::string hex_pattern_text;        // as typed, padded with "0" to an even length
  std::string any_case_pattern;        // the last line entered at "Search any case:"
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
  Console console{25, 80};
  int scr_lines = 25;
  text_info saved_screen{};

  EditorState st;
  FileStream file;
  ChangeJournal journal;
  Document doc{file, journal};  // the file with the journal's changes laid over
  WindowStack windows;
  StatusFields fields;
  PageView view;
  KeyReader keys;
  SearchState search;
  CompareState compare;
  InspectorPanel inspector;
  ByteClassLegend legend;

  // The changes written into the file before the exit (Ctrl+W), in the order written; the
  // report lists them ahead of those the exit save writes.
  std::vector<JournalEntry> written_earlier;
  // Filled by the exit path: the changes that could not be written, and the stream's own
  // failure (flush, sync, close), for the report.
  std::vector<WriteFailure> write_failures;
  std::optional<IoResult> close_failure;

  PopupContext popup_context() { return PopupContext{console, windows, scr_lines, &popup_stdout}; }
  std::string popup_stdout;  // what the pop-up layer asked to print on standard output
};

// Hand the console's state to the terminal: the cells that changed and the cursor (with the
// inspector's live panel, when it is on).
void present(Editor& e);

}  // namespace pemzo
