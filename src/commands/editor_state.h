#pragma once
// The one record of editor state for a run: the run's facts, the cursor, and what the screen
// reads (ScreenState, which it extends so that the screen layer is handed only that part).

#include <cstdint>
#include <string>
#include <vector>

#include "base/file_offset.h"
#include "screen/cursor.h"
#include "screen/screen_state.h"

namespace pemzo {

struct EditorState : ScreenState {
  std::string file_name;  // the first argument, whole, exactly as typed
  bool view_only = false;
  std::vector<std::uint8_t> page_buffer;  // page_size bytes, the page with the journal overlaid
  int bytes_in_page = 0;
  Cursor cursor;
  bool quit_requested = false;
};

}  // namespace pemzo
