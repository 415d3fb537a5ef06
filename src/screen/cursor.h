#pragma once
// The cursor: the byte it marks, the hex digit it stands on and the area it is in. Its screen
// cell follows from these and the data rows' columns, and is worked out here only.

#include "base/file_offset.h"
#include "screen/layout.h"

namespace pemzo {

enum class CursorArea { hex, characters };

struct Cursor {
  file_offset offset = 0;  // the byte under the cursor: cursor_offset
  int low_nibble = 0;      // in the hex area, 0 = the high digit, 1 = the low digit
  CursorArea area = CursorArea::hex;

  constexpr bool in_characters() const { return area == CursorArea::characters; }
};

// A 1-based screen position.
struct ScreenPos {
  int column = 1;
  int row = 1;
};

// The cell the hardware cursor stands on: the byte's high or low hex digit, or its character.
constexpr ScreenPos cursor_cell(const Cursor& c, const layout::DataColumns& columns) {
  const int k = layout::place_in_row(c.offset);
  const int column =
      c.in_characters() ? columns.char_column(k) : columns.hex_column(k) + c.low_nibble;
  return {column, layout::data_row(c.offset)};
}

// ascii_column: 0 in the hex area, else the 0-based screen column of the cursor's character.
constexpr int ascii_column(const Cursor& c, const layout::DataColumns& columns) {
  return c.in_characters() ? columns.ascii_first() + layout::place_in_row(c.offset) : 0;
}

}  // namespace pemzo
