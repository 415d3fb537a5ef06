#pragma once
// The status fields, the version row, the column header and the key-help rows. Each writes its
// text at its place in its attribute and leaves that attribute current. A field that is
// redrawn only when its value changes keeps that memory in its own record here.

#include <string>
#include <string_view>

#include "base/file_offset.h"
#include "screen/console.h"
#include "screen/layout.h"

namespace pemzo {

// Row 1's columns for one file, fixed for the run. The small-file columns (Size at 31, Offset
// at 60) hold while the texts fit them: the Offset field moves left only when it would pass
// column 80, the Size field only when it would cover the Offset field, and then it keeps one
// blank before it. The name field ends one blank before the Size field, so the name gives up
// the columns a long Size text takes.
struct TitleRow {
  int size_column = layout::size_column;
  int offset_column = layout::offset_column;
  int name_room() const { return size_column - 2; }  // the name's cells, from column 1
};
TitleRow title_row_for(file_offset last_offset, const layout::DataColumns& columns);

// Row 1: "Size:" the last offset in hex (FFFFFFFF for an empty file) and the length in
// decimal, at the title row's column. A file cut behind the editor's back shows a shorter
// text: what the longer one covered is blanked.
struct SizeField {
  file_offset last_shown = -2;  // the last offset the field shows
  int width = 0;                // characters it last occupied
  void draw(Console& c, const TitleRow& title, file_offset last_offset);
  // Redraw when the last offset differs from the one shown.
  void update(Console& c, const TitleRow& title, file_offset last_offset);
};

// The name as console cells, one per character shown. With `utf8` (the user's locale) each
// character becomes the byte of its code page 437 glyph, so that the terminal paints it as
// itself, and '?' where the code page has no glyph for it; without, each byte outside
// printable ASCII is '?'. Control codes, and every byte that is not part of a valid UTF-8
// sequence, are '?'.
std::string name_cells(std::string_view name, bool utf8);
// name_cells for text the console writes as a stream (a notice, an echo): also '?' for a
// glyph whose byte is a control code the console would act on (the bullet is BEL, the inverse
// circle LF) or DEL.
std::string message_cells(std::string_view text, bool utf8);
// Row 1 from column 1: the name's cells, or "..." and its last cells when there are more than
// the name room (29 for files below 100,000,000 bytes).
void draw_name_field(Console& c, const TitleRow& title, const std::string& file_name, bool utf8);
// Row 1 at the Offset column: "Offset:" the cursor's offset, as wide as the row offsets.
struct OffsetField {
  file_offset last_shown = 0;
  void draw(Console& c, const TitleRow& title, const layout::DataColumns& columns,
            file_offset cursor);
  // Redraw when the cursor has moved, and always at offset 0 (so the first pass draws it).
  void update(Console& c, const TitleRow& title, const layout::DataColumns& columns,
              file_offset cursor);
};

// Row 2 from column 55: "Page:" the page number. Up to five digits it stays there (five end
// at column 64, next to the Changes field); a longer number, which would cover Changes, moves
// the field left so that one blank stays before it. What a longer text covered is blanked when
// it shrinks.
struct PageField {
  file_offset last_shown = -1;
  int width = 0;   // characters the field last occupied
  int column = 0;  // where it last started
  void draw(Console& c, file_offset page_number);
  // Redraw when the number differs from the one last shown.
  void update(Console& c, file_offset page_number);
};

// Row 2 from column 65: "Changes:" the number of live changes, with as many digits as it has
// (up to seven, which end at column 79). The page view and the main loop each redraw it when
// the count differs from what they last wrote; what a longer text covered is blanked.
struct ChangesField {
  int last_drawn_with_page = -1;
  int last_shown_by_loop = -1;
  int width = 0;  // characters either writer last put there
  // The text alone; returns its length.
  static int draw(Console& c, int change_count);
  void update_with_page(Console& c, int change_count);
  void update_in_loop(Console& c, int change_count);
};

// Row 3: the version; row 4: "00 01 ... 0F" over the hex digits and "0123456789ABCDEF" over
// the characters, drawn once.
struct HeaderRows {
  bool pending = true;
  void draw(Console& c, const layout::DataColumns& columns);  // clears pending
};

// Row 25's line: the most used of Pemzo's own keys, in the key help's style.
extern const char* const own_keys_line;

// Rows 21 to 24: the key help, and on a screen of 25 rows or more row 25, own_keys_line in the
// key help's yellow; drawn once.
struct FooterRows {
  bool drawn = false;
  // The four rows from `first_row` on, and the own keys' row below them when the screen has
  // it; sets drawn.
  void draw(Console& c, int first_row);
};

// Every field's memory, owned by the run.
struct StatusFields {
  TitleRow title;  // row 1's columns, set at start-up from the file's size
  SizeField size;
  OffsetField offset;
  PageField page;
  ChangesField changes;
  HeaderRows header;
  FooterRows footer;
};

}  // namespace pemzo
