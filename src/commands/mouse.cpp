#include "commands/mouse.h"

#include "commands/editor.h"
#include "commands/navigation.h"
#include "screen/layout.h"

namespace pemzo {
namespace {

constexpr int wheel_rows = 3;

// Put the cursor on the hex digit or the character under the cell (column, row), 1-based, when
// that cell shows a byte of the page; anything else on the screen is no place for it.
void click_at(Editor& e, int column, int row) {
  EditorState& s = e.st;
  const layout::DataColumns& columns = e.view.columns;
  const int data_row = row - layout::first_data_row;
  const file_offset page_start = e.doc.page().start;
  if (data_row < 0 || data_row >= s.geometry.rows_per_page || page_start < 0) return;
  int byte = -1, nibble = 0;
  bool character = false;
  for (int k = 0; k < s.geometry.bytes_per_row && byte < 0; ++k) {
    if (column == columns.hex_column(k) || column == columns.hex_column(k) + 1) {
      byte = k;
      nibble = column - columns.hex_column(k);
    } else if (column == columns.char_column(k)) {
      byte = k;
      character = true;
    }
  }
  if (byte < 0) return;
  const file_offset in_page = static_cast<file_offset>(data_row) * s.geometry.bytes_per_row + byte;
  if (in_page >= e.doc.page().bytes_in_page || in_page > s.last_offset - page_start) return;
  s.cursor = character ? cursor_moves::on(page_start + in_page, CursorArea::characters)
                       : cursor_moves::on(page_start + in_page, CursorArea::hex,
                                          nibble == 1 ? Digit::low : Digit::high);
}

}  // namespace

void act_on_mouse(Editor& e) {
  if (!e.keys.mouse) return;
  const MouseReport r = *e.keys.mouse;
  e.keys.mouse.reset();
  switch (r.kind) {
    case MouseReport::Kind::press:
      if (r.button == 0) click_at(e, r.column, r.row);
      break;
    case MouseReport::Kind::wheel_up:
      for (int k = 0; k < wheel_rows; ++k) key_up(e);
      break;
    case MouseReport::Kind::wheel_down:
      for (int k = 0; k < wheel_rows; ++k) key_down(e);
      break;
    case MouseReport::Kind::release:
    case MouseReport::Kind::other:
      break;
  }
}

}  // namespace pemzo
