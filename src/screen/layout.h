#pragma once
// Rows, columns and attribute roles of the editor screen, named once. Columns and rows are
// 1-based screen positions unless a name says otherwise.

#include <cstdint>

namespace pemzo {

namespace attr {
inline constexpr std::uint8_t page_row = 0x07;
inline constexpr std::uint8_t row_offset = 0x30;  // also the column header, pop-ups, typed chars
inline constexpr std::uint8_t column_header = 0x30;
inline constexpr std::uint8_t popup = 0x30;
inline constexpr std::uint8_t typed_char = 0x30;
inline constexpr std::uint8_t file_name = 0x03;
inline constexpr std::uint8_t page_field = 0x03;
inline constexpr std::uint8_t size_field = 0x0C;
inline constexpr std::uint8_t offset_field = 0x0A;
inline constexpr std::uint8_t changes_field = 0x0E;
inline constexpr std::uint8_t key_help = 0x0E;
inline constexpr std::uint8_t prompt = 0x02;
inline constexpr std::uint8_t key_help_last = 0x02;
inline constexpr std::uint8_t blank_message = 0x02;
inline constexpr std::uint8_t not_found = 0x07;
inline constexpr std::uint8_t version_row = 0x06;
inline constexpr std::uint8_t changed_byte = 0x4E;
inline constexpr std::uint8_t typed_hex = 0x4E;
inline constexpr std::uint8_t shadow = 0x1F;
// The byte classes (Ctrl+K), in both areas. Each looks different from the others and from a
// changed byte with 16 colours, with 8 (where bright is bold) and with none (where a coloured
// background is reverse, a red one also underlined, bright is bold and a dark colour on black
// underlined): plain, bold, reverse, bold reverse, underline, reverse underline.
inline constexpr std::uint8_t class_nul = 0x07;    // 00: grey on black
inline constexpr std::uint8_t class_text = 0x0B;   // 21 to 7E: bright cyan on black
inline constexpr std::uint8_t class_space = 0x17;  // 09 0A 0D 20: grey on blue
inline constexpr std::uint8_t class_control =
    0x5F;                                         // other codes below 20, and 7F: white on magenta
inline constexpr std::uint8_t class_high = 0x06;  // 80 to FE: brown on black
inline constexpr std::uint8_t class_ff = 0x47;    // FF: grey on red
// A byte that differs from the second file compared with (Ctrl+O): black on grey, which is
// reverse video without colour, apart from plain bytes and from a changed byte (which is drawn
// over it, and is also bold and underlined without colour).
inline constexpr std::uint8_t differing = 0x70;
// The selection from the mark to the cursor (Ctrl+T): bright white on green, and without colour
// bold and underlined (a green background is not reverse there), a look no other role has.
inline constexpr std::uint8_t selected = 0x2F;
// The data inspector's panel: the column titles, the type names and labels, the values.
inline constexpr std::uint8_t inspector_heading = 0x30;
inline constexpr std::uint8_t inspector_label = 0x03;
inline constexpr std::uint8_t inspector_value = 0x07;
// A bookmark's number beside its row, right of the row's 0x00 cell: yellow, as the key help.
inline constexpr std::uint8_t bookmark_mark = 0x0E;
}  // namespace attr

namespace layout {
inline constexpr int name_row = 1, name_column = 1;
inline constexpr int size_row = 1, size_column = 31;
inline constexpr int offset_row = 1, offset_column = 60;
inline constexpr int message_row = 2, message_width = 42;  // columns 1 to 42
inline constexpr int page_row = 2, page_column = 55;
inline constexpr int changes_row = 2, changes_column = 65;
inline constexpr int version_row = 3;
inline constexpr int header_row = 4;
inline constexpr int first_data_row = 5;  // 0-based 4
inline constexpr int footer_row = 21;     // rows 21 to 24
inline constexpr int own_keys_row =
    25;  // the most used of Pemzo's own keys, when there is a row 25
inline constexpr int min_rows = 24, min_columns = 80;  // the smallest terminal the editor runs on
inline constexpr int screen_rows = 25, screen_columns = 80;  // the editor's own screen
// The page's geometry for the run, in one record: the bytes of a data row, the rows of a page,
// the page's bytes (the two multiplied) and the 0-based screen row of its last data row. The
// default is the 80x25 screen's page, 16 rows of 16 bytes on rows 5 to 20; --fit sizes it to
// the window (fitted_geometry). A row holds a power of two of bytes, so that a page start, a
// multiple of page_size, is a row start and every row's offset is round; page_size itself need
// not be a power of two.
struct PageGeometry {
  int bytes_per_row = 16;
  int rows_per_page = 16;
  std::int64_t page_size = 256;
  int last_data_row = 19;  // 0-based: screen row 20

  static constexpr PageGeometry of(int bytes_per_row, int rows) {
    return {bytes_per_row, rows, std::int64_t{bytes_per_row} * rows, first_data_row + rows - 2};
  }
  // Where the byte at file offset `offset` stands on its page: its place in its row and the
  // 1-based screen row of that row. Every cell of a byte on screen is found through these and
  // DataColumns.
  constexpr int place_in_row(std::int64_t offset) const {
    return static_cast<int>(offset % bytes_per_row);
  }
  constexpr int last_place_in_row() const { return bytes_per_row - 1; }
  constexpr int data_row(std::int64_t offset) const {
    return first_data_row + static_cast<int>((offset % page_size) / bytes_per_row);
  }
  constexpr int last_page_row() const { return last_data_row + 1; }  // 1-based
  constexpr int footer_row() const { return last_page_row() + 1; }   // four rows of key help
  constexpr int own_keys_row() const { return footer_row() + 4; }    // when the screen has it
  // The start of the page holding `offset` (0 or more).
  constexpr std::int64_t page_start_of(std::int64_t offset) const {
    return offset - offset % page_size;
  }
  friend constexpr bool operator==(const PageGeometry&, const PageGeometry&) = default;
};
static_assert(PageGeometry{} == PageGeometry::of(16, 16));
static_assert(PageGeometry{}.footer_row() == footer_row &&
              PageGeometry{}.own_keys_row() == own_keys_row);

// The columns a data row of `bytes_per_row` bytes takes with `offset_digits` digits in its
// offset, up to its last character: the offset, three per byte, two blanks, one per byte.
constexpr int row_width(int offset_digits, int bytes_per_row) {
  return offset_digits + 2 + 4 * bytes_per_row;
}
static_assert(row_width(8, 16) == 74 && row_width(8, 32) == 138 && row_width(8, 64) == 266);

// The page that fills a window of `columns` x `rows` (--fit): the largest power of two of bytes
// a row whose offsets have `offset_digits` digits can hold (16 at least, at most 256, whose
// columns the column header's two digits still label), and as many rows as stand between the
// column header and the four rows of key help, with the own keys' row last when the window has
// 25 rows or more (16 at least). At 80x25, and at 80x24, it is the default page.
constexpr PageGeometry fitted_geometry(int columns, int rows, int offset_digits) {
  int bytes = 16;
  while (bytes < 256 && row_width(offset_digits, 2 * bytes) <= columns) bytes *= 2;
  const int below_page = rows >= screen_rows ? 5 : 4;
  const int page_rows = rows - (first_data_row - 1) - below_page;
  return PageGeometry::of(bytes, page_rows > 16 ? page_rows : 16);
}
static_assert(fitted_geometry(80, 25, 8) == PageGeometry{});
static_assert(fitted_geometry(80, 24, 8) == PageGeometry{});
static_assert(fitted_geometry(137, 25, 8).bytes_per_row == 16);
static_assert(fitted_geometry(200, 50, 8) == PageGeometry::of(32, 41));
static_assert(fitted_geometry(266, 25, 8).bytes_per_row == 64);
static_assert(fitted_geometry(138, 25, 9).bytes_per_row == 16);

// The data rows' columns. Every column right of the row offset moves with the offset's width:
// d hex digits (8 for files below 4 GiB, more for larger ones) shift the rest by d - 8. With 16
// bytes a row, the character area stands two blanks after the hex area's last blank while that
// fits 80 columns (up to 14 digits), then one (15) and none (16); the 0x00 cell behind a row
// falls past column 80 from 14 digits on and is not drawn. A wider row (--fit) is only chosen
// where its two blanks fit.
struct DataColumns {
  int offset_digits = 8;
  int bytes_per_row = 16;  // the page geometry's
  constexpr int shift() const { return offset_digits - 8; }
  // The blanks between the hex area (its last "XX " included) and the characters.
  constexpr int gap() const {
    return offset_digits <= 14 || bytes_per_row > 16 ? 2 : 16 - offset_digits;
  }
  constexpr int hex_start() const { return 9 + shift(); }  // first hex digit and column header
  constexpr int hex_column(int k) const { return hex_start() + 3 * k; }  // byte k's high digit
  constexpr int char_column(int k) const {
    return hex_start() + 3 * bytes_per_row + gap() + k;
  }                                                                 // byte k's character
  constexpr int ascii_first() const { return char_column(0) - 1; }  // 0-based, ascii_column's
  constexpr int blank_width() const {
    return char_column(bytes_per_row - 1);
  }  // a blank row's width
};
static_assert(DataColumns{8}.char_column(0) == 59 && DataColumns{8}.blank_width() == 74);
static_assert(DataColumns{16}.hex_start() == 17 && DataColumns{16}.char_column(15) == 80);
static_assert(DataColumns{8, 32}.blank_width() == row_width(8, 32));

// The number of hex digits the row offsets need for a file whose last offset is `last`.
constexpr int offset_digits_for(std::int64_t last) {
  int d = 8;
  while (d < 16 && last >= 0 && (static_cast<std::uint64_t>(last) >> (4 * d)) != 0) ++d;
  return d;
}
}  // namespace layout

}  // namespace pemzo
