#pragma once
// The page view: up to sixteen data rows on screen rows 5 to 20, and the highlights of the
// changed bytes.

#include <array>
#include <cstdint>
#include <string_view>

#include "base/file_offset.h"
#include "editing/document.h"
#include "screen/console.h"
#include "screen/fields.h"
#include "screen/layout.h"
#include "screen/screen_state.h"

namespace pemzo {

// The page view's own records: the data rows' geometry for this file's size, and the page
// whose highlights were drawn last.
struct PageView {
  layout::DataColumns columns;
  file_offset last_highlighted_start = -1;
};

// The second file's bytes at the shown page's offsets, while the document is compared with
// one: `count` of them (fewer than the page's where that file ends). No bytes: no comparison.
struct OtherBytes {
  const std::uint8_t* bytes = nullptr;
  int count = 0;
};

// Draw `count` bytes (the page with the changes laid over) as the document's loaded page
// (each byte's hex digits and character in its class's attribute while
// s.show_byte_classes is set), blank the rest of the rows, keep the Page and Changes fields,
// the header and the footer up to date, mark in attr::differing each byte that differs from
// `other` (a byte past its end differs), then highlight the page's changes when the page
// changed or s.redraw_highlights asks for it (which it clears).
void draw_page(Console& c, PageView& view, StatusFields& fields, ScreenState& s,
               const Document& doc, const std::uint8_t* bytes, int count, OtherBytes other = {});
// Put the hex digits and the character of each of the `count` bytes shown that differs from
// `other` into attr::differing.
void mark_differences(Console& c, const layout::DataColumns& columns, const std::uint8_t* bytes,
                      int count, OtherBytes other);
// Write every live change from `start` up to the page's end (within one page and the file)
// over its hex digits in 0x4E.
void draw_highlights(Console& c, const PageView& view, const ScreenState& s, const Document& doc,
                     file_offset start);
// Write `text` cell by cell on the 1-based screen `row` from the hex area's first column on,
// in 0x07 through the BIOS services, then one 0x00 cell; the cursor is left on that cell.
void bios_write_row(Console& c, const layout::DataColumns& columns, int row, std::string_view text);
// The attribute of `b`'s class (Ctrl+K): NUL, printable, whitespace, other control codes, 80 to
// FE, FF.
std::uint8_t byte_class_attr(std::uint8_t b);
// Whether `a` is the attribute of a byte class.
bool is_class_attr(std::uint8_t a);
// Recolour in place the hex digits and characters of the `count` bytes shown on the page:
// turned on, each cell in 0x07 takes its byte's class attribute; turned off, each cell in a
// class attribute goes back to 0x07. Cells in other attributes (the highlights of changed
// bytes, typed values) keep theirs, and no character changes.
void recolour_byte_classes(Console& c, const layout::DataColumns& columns,
                           const std::uint8_t* bytes, int count, bool on);
// The selection's marks on the shown page: the bytes they cover and the attribute each of their
// cells had before, so that lifting them gives every cell back as it was.
struct SelectionMarks {
  int first = 0, last = -1;  // the page's bytes covered, by their index on the page
  std::array<std::uint8_t, 3 * layout::page_size> under{};  // per byte: high, low digit, char
};
// Put the cells of bytes `first` to `last` of the page shown (indices, both included, cut to
// the page's `count` bytes) into attr::selected, remembering their attributes in `marks`. The
// hex digits of a changed byte (attr::changed_byte, also a typed digit) keep theirs, so that a
// change stays visible inside the selection.
void draw_selection_marks(Console& c, const layout::DataColumns& columns, SelectionMarks& marks,
                          int first, int last, int count);
// Give the cells that `marks` covers back their attributes, those that still show
// attr::selected only (a page drawn since has none), and forget them.
void lift_selection_marks(Console& c, const layout::DataColumns& columns, SelectionMarks& marks);
// The character-area glyph of `b` under the glyph rule.
std::uint8_t page_glyph(std::uint8_t b, bool show_extended);

}  // namespace pemzo
