#pragma once
// The run: one object that owns every record of state, so that a test can make a fresh
// editor per case. The operations of every layer take it (or the records they need) by
// reference.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editing/change_journal.h"
#include "editing/file_stream.h"
#include "screen/editor_state.h"
#include "commands/host.h"
#include "screen/console.h"
#include "screen/layout.h"
#include "screen/popup.h"

namespace pemzo {

// The status fields' memories: each field is rewritten only when its value differs.
struct FieldMemory {
  file_offset last_shown_page = -1;
  int last_drawn_changes = -1;
  int last_shown_changes = -1;
  file_offset last_shown_offset = 0;
  bool header_pending = true;
  bool footer_drawn = false;
  int page_field_width = 0;  // characters the Page field last occupied, blanked when it shrinks
  int page_field_column = 0;
  file_offset last_shown_size = -2;  // the last_offset the Size field shows
  int size_field_width = 0;
};

struct KeyReader {
  static constexpr int nothing_pending = 0xFF01;
  int pending_scan_code = nothing_pending;
  bool key_is_ascii = false;
  bool input_ended = false;  // the keyboard reported the end of input
};

struct SearchState {
  std::string text_pattern;      // at most 80 printable characters
  std::string hex_pattern_text;  // as typed, padded with "0" to an even length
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
  ChangeJournal journal;
  WindowStack windows;
  FieldMemory fields;
  file_offset last_highlighted_start = -1;
  KeyReader keys;
  SearchState search;
  FileStream file;
  layout::DataColumns columns;  // the data rows' geometry for this file's size

  // Filled by the exit path: the changes that could not be written, and the stream's own
  // failure (flush, sync, close), for the report.
  std::vector<WriteFailure> write_failures;
  std::optional<IoResult> close_failure;

  PopupContext popup_context() { return PopupContext{console, windows, scr_lines, &popup_stdout}; }
  std::string popup_stdout;  // what the pop-up layer asked to print on standard output
};

// Hand the console's state to the terminal: the cells that changed and the cursor.
void present(Editor& e);

}  // namespace pemzo
