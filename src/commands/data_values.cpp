#include "commands/data_values.h"

#include <algorithm>
#include <cstdint>

#include "commands/editor.h"
#include "commands/key_reading.h"
#include "screen/data_values_view.h"
#include "screen/layout.h"
#include "screen/popup.h"

namespace pemzo {
namespace {

// Where the live panel goes: beside the screen, one blank column apart, or below it, one blank
// row apart; `frame_columns` x `frame_rows` is the screen presented with it.
struct PanelPlace {
  bool fits = false;
  int left = 0, top = 0, width = 0, height = 0;
  int frame_columns = 0, frame_rows = 0;
};

// The panel's places leave the page alone: beside the screen's 80 columns, or beside a wider
// page's rows and their bookmark marks (--fit); below row 25, or below a taller page's own keys.
int left_beside(const Editor& e) {
  const layout::DataColumns& columns = e.view.columns;
  return std::max(layout::screen_columns, columns.char_column(columns.bytes_per_row - 1) + 2) + 2;
}
int top_below(const Editor& e) {
  return std::max(layout::screen_rows, e.st.geometry.own_keys_row()) + 1;
}

PanelPlace panel_place(Editor& e) {
  PanelPlace p;
  const int beside_left = left_beside(e), below_top = top_below(e);
  const int rows = e.console.rows();
  // The width is the terminal's now: the panel goes when the terminal is made narrower. The
  // rows below are the console's own, which has as many as the terminal had at start.
  const int room_beside = e.host.terminal_columns() - (beside_left - 1);
  if (room_beside >= inspector::narrow_width) {
    p.width =
        room_beside >= inspector::wide_width ? inspector::wide_width : inspector::narrow_width;
    p.height = std::min(
        rows, p.width == inspector::wide_width ? inspector::wide_lines : inspector::narrow_lines);
    p.left = beside_left;
    p.top = 1;
    p.frame_columns = std::max(e.console.columns(), beside_left - 1 + p.width);
    p.frame_rows = rows;
    p.fits = true;
  } else if (rows - (below_top - 1) >= inspector::wide_lines) {
    p.width = inspector::wide_width;
    p.height = inspector::wide_lines;
    p.left = 1;
    p.top = below_top;
    p.frame_columns = e.console.columns();
    p.frame_rows = rows;
    p.fits = true;
  }
  return p;
}

// The inspection of the byte under the cursor, with the unsaved changes laid over.
Inspection inspect_at_cursor(const Editor& e) {
  std::uint8_t bytes[8] = {};
  const std::size_t got = e.doc.read(e.st.cursor.offset, bytes, sizeof bytes);
  return inspect_bytes(e.st.cursor.offset, e.view.columns.offset_digits, bytes,
                       static_cast<int>(got));
}

// The window: a title and the wide layout inside the help window's frame and colours.
constexpr int window_left = 3, window_top = 5;
constexpr int window_right = window_left + inspector::wide_width + 3;  // a blank either side
constexpr int window_bottom = window_top + inspector::wide_lines + 2;  // the title, the frame

void show_inspector_window(Editor& e) {
  PopupContext c = e.popup_context();
  if (open_text_window(c, window_left, window_top, window_right, window_bottom)) {
    e.console.gotoxy(2, 1);
    e.console.cputs("Data inspector");
    int row = 2;
    for (const InspectorLine& line : inspector_lines(inspect_at_cursor(e), inspector::wide_width)) {
      e.console.gotoxy(2, row++);
      e.console.cputs(inspector_line_text(line, inspector::wide_width).c_str());
    }
  }
  // Any key closes the window; an extended key is consumed whole.
  read_command_key(e);
  close_popup(c);
}

}  // namespace

void data_inspector(Editor& e) {
  if (e.inspector.panel) {
    e.inspector.panel = false;
  } else if (panel_place(e).fits) {
    e.inspector.panel = true;
  } else {
    show_inspector_window(e);
  }
}

Console& screen_to_present(Editor& e) {
  if (!e.inspector.panel) return e.console;
  const PanelPlace p = panel_place(e);
  if (!p.fits) return e.console;

  Console& frame = e.inspector.frame;
  if (frame.rows() != p.frame_rows || frame.columns() != p.frame_columns)
    frame = Console(p.frame_rows, p.frame_columns);
  const Console& c = e.console;
  for (int row = 1; row <= c.rows(); ++row)
    for (int column = 1; column <= c.columns(); ++column)
      frame.set_cell(column, row, c.cell(column, row));
  draw_inspector(frame, p.left, p.top, p.width, p.height,
                 inspector_lines(inspect_at_cursor(e), p.width));
  frame.bios_set_cursor(c.cursor_row(), c.cursor_column());
  frame.cursor_visible = c.cursor_visible;
  frame.pending_beeps += c.pending_beeps;  // the frame's own are still to be rung
  e.console.pending_beeps = 0;
  return frame;
}

}  // namespace pemzo
