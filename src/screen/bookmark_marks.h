#pragma once
// The marks of the bookmarks on the shown page: a step of its own after the page is drawn,
// in a column the data rows leave free.

#include "base/file_offset.h"
#include "editing/bookmark_store.h"
#include "screen/console.h"
#include "screen/layout.h"

namespace pemzo {

// The column of the marks: two right of a full row's last character (the 0x00 cell between),
// column 76 for 8-digit offsets; 0 when that lies past column 80 with 16 bytes a row (no
// column is free). A wider row's marks stand where the console has the column.
int bookmark_mark_column(const layout::DataColumns& columns);

// On each data row of the page starting at `page_start`, the number of the lowest bookmark on
// one of the `count` bytes shown, in attr::bookmark_mark; a blank on the rows without one.
void draw_bookmark_marks(Console& c, const layout::DataColumns& columns,
                         const layout::PageGeometry& g, file_offset page_start, int count,
                         const BookmarkSet& marks);

}  // namespace pemzo
