#pragma once
// The run: one record that holds every record of state, so that a test can make a fresh
// editor per case. The top of the program owns it; every command takes it by reference, and
// hands the screen layer only the records a drawing reads. Each command keeps its own state in
// a record declared in its own header; the run composes them.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/bookmarks.h"
#include "commands/byte_classes_state.h"
#include "commands/compare_state.h"
#include "commands/data_values_state.h"
#include "commands/editor_state.h"
#include "commands/host.h"
#include "commands/key_reading_state.h"
#include "commands/search_state.h"
#include "commands/selection_state.h"
#include "editing/document.h"
#include "screen/console.h"
#include "screen/fields.h"
#include "screen/layout.h"
#include "screen/page_view.h"
#include "screen/popup.h"
#include "screen/user_interface.h"

namespace pemzo {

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
  BookmarkState bookmarks;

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
