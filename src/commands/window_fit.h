#pragma once
// --fit: the page sized to the window. The geometry follows the terminal's size at the start
// and whenever the main loop waits for a key and finds the window's size changed.

#include "screen/layout.h"

namespace pemzo {

struct Editor;

// The geometry and the console's size a run takes on a window of `columns` x `rows`: without
// --fit the default page on the 80-column screen, with it the page that fills the window.
struct WindowLayout {
  layout::PageGeometry geometry;
  int console_rows = layout::screen_rows;
  int console_columns = layout::screen_columns;
};
WindowLayout window_layout(bool fit, int columns, int rows, int offset_digits);

// Set the page geometry (and the data rows' columns that follow from it) for the run.
void set_page_geometry(Editor& e, const layout::PageGeometry& g);

// With --fit, when the terminal's size differs from the one the screen was laid out for: the
// console takes the new size, the page its geometry, and the screen is drawn anew with the
// page holding the cursor's byte, the cursor on it (the message line is blanked). Whether it
// was laid out again.
bool follow_window_size(Editor& e);

}  // namespace pemzo
