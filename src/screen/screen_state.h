#pragma once
// What the drawing of the editor's screen reads and keeps: the file's last offset, the display
// switches and the message line. The page on show is the document's loaded page. The
// commands' own state extends it (commands/editor_state.h); the screen layer sees only this part.

#include "base/file_offset.h"
#include "screen/layout.h"
#include "screen/message_line.h"

namespace pemzo {

struct ScreenState {
  // The page geometry: 16 rows of 16 bytes on screen rows 5 to 20, or the window's with --fit
  // (laid out again when the window's size changes).
  layout::PageGeometry geometry;

  file_offset last_offset = 0;  // file length - 1 (-1 for an empty file)
  bool show_extended = false;
  bool show_byte_classes = false;  // Ctrl+K
  bool redraw_highlights = false;  // the next draw of the same page draws its highlights again
  MessageLine message;  // what stands on the message line; message.shown is message_shown

  // The number of the page starting at `start`, counted from 0 (0 before the first page).
  constexpr file_offset page_number_of(file_offset start) const {
    return start > 0 ? start / geometry.page_size : 0;
  }
  // The end of the page starting at `start`: past its last byte, within the file.
  constexpr file_offset page_end_of(file_offset start) const {
    const file_offset page_size = geometry.page_size;
    return start + (page_size < last_offset + 1 - start ? page_size : last_offset + 1 - start);
  }
};

}  // namespace pemzo
