#pragma once
// The cursor: the byte it marks, the hex digit it stands on and the area it is in. It is a
// value: the movers below take a cursor and give the next one, and the commands assign whole
// cursors. Its screen cell follows from it and the data rows' columns, and is worked out here
// only.

#include <algorithm>

#include "base/file_offset.h"
#include "screen/layout.h"

namespace pemzo {

enum class CursorArea { hex, characters };
// The hex digit the cursor stands on in the hex area (the character area does not look at it).
enum class Digit { high, low };

struct Cursor {
  file_offset offset = 0;  // the byte under the cursor: cursor_offset
  Digit digit = Digit::high;
  CursorArea area = CursorArea::hex;

  constexpr bool in_characters() const { return area == CursorArea::characters; }
  // low_nibble: 0 on the high digit, 1 on the low digit.
  constexpr int low_nibble() const { return digit == Digit::low ? 1 : 0; }
  friend constexpr bool operator==(const Cursor&, const Cursor&) = default;
};

// A 1-based screen position.
struct ScreenPos {
  int column = 1;
  int row = 1;
};

// The cell the hardware cursor stands on: the byte's high or low hex digit, or its character.
constexpr ScreenPos cursor_cell(const Cursor& c, const layout::DataColumns& columns,
                                const layout::PageGeometry& g) {
  const int k = g.place_in_row(c.offset);
  const int column =
      c.in_characters() ? columns.char_column(k) : columns.hex_column(k) + c.low_nibble();
  return {column, g.data_row(c.offset)};
}

// ascii_column: 0 in the hex area, else the 0-based screen column of the cursor's character.
constexpr int ascii_column(const Cursor& c, const layout::DataColumns& columns) {
  return c.in_characters()
             ? columns.ascii_first() + static_cast<int>(c.offset % columns.bytes_per_row)
             : 0;
}

// The movers. Each gives the cursor a key leaves behind; `last_offset` is the file's last
// offset (-1 for an empty file), `g` the page's geometry (its rows' bytes). None reads or draws
// anything, and none leaves the row.
namespace cursor_moves {

// The offset a move may stop at when it would pass the file's end: the last byte, or 0 in an
// empty file, so that the cursor never becomes negative.
constexpr file_offset last_stop(file_offset last_offset) {
  return std::max<file_offset>(last_offset, 0);
}

// The cursor on `offset` in `area`, on `digit`.
constexpr Cursor on(file_offset offset, CursorArea area, Digit digit = Digit::high) {
  return Cursor{offset, digit, area};
}

// The same area and digit on `offset`.
constexpr Cursor moved_to(Cursor c, file_offset offset) {
  return on(offset, c.area, c.digit);
}

// Right: the next digit or character. From the low digit of the row's last byte, or of the
// file's last byte, on to the first character of the row; in the character area it stops at
// the row's last character and at the file's last byte. The character area keeps the digit as
// it was: a later hex search lands on it.
constexpr Cursor right(Cursor c, file_offset last_offset, const layout::PageGeometry& g) {
  const int j = g.place_in_row(c.offset);
  if (c.in_characters()) {
    if (j >= g.last_place_in_row() || c.offset >= last_offset) return c;
    return moved_to(c, c.offset + 1);
  }
  if (c.digit == Digit::high) return on(c.offset, CursorArea::hex, Digit::low);
  if (j < g.last_place_in_row() && c.offset + 1 <= last_offset)
    return on(c.offset + 1, CursorArea::hex);
  return on(c.offset - j, CursorArea::characters);
}

// Left: the previous digit or character. From the row's first character back to the low digit
// of the row's last byte (of the file's last byte on a short row); on the high digit of the
// row's first byte nothing moves.
constexpr Cursor left(Cursor c, file_offset last_offset, const layout::PageGeometry& g) {
  const int j = g.place_in_row(c.offset);
  if (c.in_characters()) {
    if (j > 0) return moved_to(c, c.offset - 1);
    return on(std::min(c.offset + g.last_place_in_row(), last_stop(last_offset)), CursorArea::hex,
              Digit::low);
  }
  if (c.digit == Digit::low) return on(c.offset, CursorArea::hex);
  if (j > 0) return on(c.offset - 1, CursorArea::hex, Digit::low);
  return c;
}

// Home: the row's first byte, on its high digit, in the same area.
constexpr Cursor row_start(Cursor c, const layout::PageGeometry& g) {
  return on(c.offset - g.place_in_row(c.offset), c.area);
}

// End: the row's last byte (the file's last byte on a short row), on its high digit.
constexpr Cursor row_end(Cursor c, file_offset last_offset, const layout::PageGeometry& g) {
  const file_offset first = c.offset - g.place_in_row(c.offset);
  return on(std::min(first + g.last_place_in_row(), std::max(last_stop(last_offset), first)),
            c.area);
}

// F4: the same byte in the other area, on its high digit.
constexpr Cursor switch_area(Cursor c) {
  return on(c.offset, c.in_characters() ? CursorArea::hex : CursorArea::characters);
}

// The same place, `rows` rows further on (back when negative): Up and Down within a page.
constexpr Cursor rows_on(Cursor c, int rows, const layout::PageGeometry& g) {
  return moved_to(c, c.offset + file_offset{rows} * g.bytes_per_row);
}

}  // namespace cursor_moves

}  // namespace pemzo
