#pragma once
// The one record of editor state for a run: the run's facts, the cursor, and what the screen
// reads (ScreenState, which it extends so that the screen layer is handed only that part).

#include <string>

#include "base/file_offset.h"
#include "screen/cursor.h"
#include "screen/screen_state.h"

namespace pemzo {

struct EditorState : ScreenState {
  std::string file_name;  // the first argument, whole, exactly as typed
  bool view_only = false;
  Cursor cursor;
  bool quit_requested = false;
  bool saved_on_exit = false;  // Y at the exit question: the journal was written into the file
  // The column after the furthest cell of row 2 that a message has written since the line was
  // last cleared, so that the clear also takes back what an own text wrote right of column 42.
  int message_reach = 0;
  // In view-only mode: the first change has said that changes are shown and never written.
  bool view_only_told = false;
};

}  // namespace pemzo
