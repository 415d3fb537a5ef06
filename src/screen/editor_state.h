#pragma once
// The one record of editor state for a run.

#include <cstdint>
#include <string>
#include <vector>

#include "base/file_offset.h"
#include "screen/cursor.h"
#include "screen/layout.h"

namespace pemzo {

struct EditorState {
  std::string file_name;  // the first argument, whole, exactly as typed
  bool view_only = false;
  file_offset last_offset = 0;  // file length - 1 (-1 for an empty file)
  int rows_per_page = layout::rows_per_page;
  file_offset page_size = layout::page_size;
  int last_data_row = 19;                 // 0-based screen row of the last data row
  std::vector<std::uint8_t> page_buffer;  // page_size bytes, the page with the journal overlaid
  int bytes_in_page = 0;
  file_offset page_start = -1;
  file_offset page_number = 0;
  file_offset page_end = 0;
  Cursor cursor;
  bool show_extended = false;
  bool show_byte_classes = false;  // Ctrl+K
  bool message_shown = false;
  bool repeat_search = false;
  bool quit_requested = false;
  bool redraw_highlights = false;
};

}  // namespace pemzo
