#pragma once
// The editor's own facts within the run's record (commands/editor.h): the file's name and
// mode, the cursor, the exit's flags, and what the screen reads (ScreenState, which it extends
// so that the screen layer is handed only that part).

#include <string>

#include "base/file_offset.h"
#include "screen/cursor.h"
#include "screen/screen_state.h"

namespace pemzo {

struct EditorState : ScreenState {
  std::string file_name;  // the first argument, whole, exactly as typed
  bool view_only = false;
  // The user's character set (LC_CTYPE) is UTF-8: asked of the host once, at the start of the
  // run, for every name and text shown or quoted.
  bool utf8 = false;
  Cursor cursor;
  // --fit: the page fills the window, and follows its size (commands/window_fit.h).
  bool fit = false;
  bool quit_requested = false;
  bool saved_on_exit = false;  // Y at the exit question: the closing steps save
  // In view-only mode: the first change has said that changes are shown and never written.
  bool view_only_told = false;
};

}  // namespace pemzo
