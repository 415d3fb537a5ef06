#include "commands/window_fit.h"

#include "commands/editor.h"
#include "commands/page_display.h"

namespace pemzo {

WindowLayout window_layout(bool fit, int columns, int rows, int offset_digits) {
  WindowLayout w;
  if (!fit || columns < layout::min_columns || rows < layout::min_rows) return w;
  w.geometry = layout::fitted_geometry(columns, rows, offset_digits);
  w.console_rows = rows;
  w.console_columns = columns;
  return w;
}

void set_page_geometry(Editor& e, const layout::PageGeometry& g) {
  e.st.geometry = g;
  e.view.columns.bytes_per_row = g.bytes_per_row;
}

bool follow_window_size(Editor& e) {
  if (!e.st.fit) return false;
  const int rows = e.host.terminal_rows(), columns = e.host.terminal_columns();
  const WindowLayout w = window_layout(true, columns, rows, e.view.columns.offset_digits);
  if (w.console_rows == e.console.rows() && w.console_columns == e.console.columns() &&
      w.geometry == e.st.geometry)
    return false;
  // A window below 80x24 keeps the last layout; the terminal says it is too small meanwhile.
  if (columns < layout::min_columns || rows < layout::min_rows) return false;
  const Cursor cursor = e.st.cursor;
  e.console = Console(w.console_rows, w.console_columns);
  set_page_geometry(e, w.geometry);
  const TitleRow title = e.fields.title;
  e.fields = StatusFields{};
  e.fields.title = title;
  e.fields.offset.last_shown = -1;  // drawn by the next pass of the main loop
  e.view.last_highlighted_start = -1;
  e.console.textattr(attr::page_row);
  e.console.clrscr();
  message_line_blanked(e.st.message, attr::page_row);
  e.legend.standing = false;
  draw_name_field(e.console, e.fields.title, e.st.file_name, e.st.utf8);
  e.fields.size.draw(e.console, e.fields.title, e.st.last_offset);
  // The page holding the cursor's byte, whatever page was shown: the cursor stays on its byte.
  land_cursor(e, cursor);
  return true;
}

}  // namespace pemzo
