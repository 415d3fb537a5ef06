/*
 * Overlays bookmark digits on a drawn page by writing one cell per data row straight into the
 * console.
 */
#include "screen/bookmark_marks.h"

#include <algorithm>

namespace pemzo {

int bookmark_mark_column(const layout::DataColumns& columns) {
  const int column = columns.char_column(columns.bytes_per_row - 1) + 2;
  // A row wider than 16 bytes is laid out only where the console holds it and its blanks.
  return columns.bytes_per_row > 16 || column <= layout::screen_columns ? column : 0;
}

void draw_bookmark_marks(Console& c, const layout::DataColumns& columns,
                         const layout::PageGeometry& g, file_offset page_start, int count,
                         const BookmarkSet& marks) {
  const int column = bookmark_mark_column(columns);
  if (column == 0 || column > c.columns()) return;
  for (int r = 0; r < g.rows_per_page; ++r) {
    const file_offset first = page_start + static_cast<file_offset>(r) * g.bytes_per_row;
    // Exclusive end, held to the bytes shown. With 16 bytes a row and a count of 20, row 1 covers
    // 16 to 19, and row 2 ends before it starts, so no bookmark matches there.
    const file_offset end =
        std::min(first + g.bytes_per_row, page_start + static_cast<file_offset>(count));
    // Written even without a match, which wipes a mark left from an earlier draw.
    Cell cell{' ', attr::page_row};
    for (int n = 0; n < bookmark_count; ++n) {
      const file_offset at = marks[static_cast<std::size_t>(n)];
      if (at >= first && at < end) {
        cell = Cell{static_cast<std::uint8_t>('0' + n), attr::bookmark_mark};
        break;
      }
    }
    c.set_cell(column, layout::first_data_row + r, cell);
  }
}

}  // namespace pemzo
