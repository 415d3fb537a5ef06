#pragma once
// The page view: the page's data rows from screen row 5 on (sixteen, on rows 5 to 20, unless
// --fit sizes the page to the window), and the highlights of the changed bytes.

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/file_offset.h"
#include "editing/document.h"
#include "screen/console.h"
#include "screen/fields.h"
#include "screen/layout.h"
#include "screen/screen_state.h"

namespace pemzo {

// The three cells of a byte on the page: its two hex digits and its character.
enum class ByteCell { high, low, character };

// The page view's own records: the data rows' geometry for this file's size, the page whose
// highlights were drawn last, and how each byte shown looks.
struct PageView {
  layout::DataColumns columns;
  file_offset last_highlighted_start = -1;
  int count = 0;  // the bytes shown
  // Each cell's attribute without the selection, three per byte (ByteCell order): the plain
  // attribute or the byte's class, a difference from the second file, a highlighted change, a
  // typed value's echo. Worked out when the page is drawn; an echo and Ctrl+K change it in
  // place, and the selection is laid over it.
  std::vector<std::uint8_t> looks;  // sized for the page when it is drawn
  // The selection's bytes on the page as they are painted (indices, both included): none
  // after a draw.
  int selected_first = 0, selected_last = -1;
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
// changed or s.redraw_highlights asks for it (which it clears). The page is drawn without the
// selection, and view.looks holds each cell's look.
void draw_page(Console& c, PageView& view, StatusFields& fields, ScreenState& s,
               const Document& doc, const std::uint8_t* bytes, int count, OtherBytes other = {});
// Write every live change from `start` up to the page's end (within one page and the file)
// over its hex digits in 0x4E, and keep that as the look of their cells.
void draw_highlights(Console& c, PageView& view, const ScreenState& s, const Document& doc,
                     file_offset start);
// Write `text` cell by cell on the 1-based screen `row` from the hex area's first column on,
// in 0x07 through the BIOS services, then one 0x00 cell; the cursor is left on that cell.
void bios_write_row(Console& c, const layout::DataColumns& columns, int row, std::string_view text);
// The attribute of `b`'s class (Ctrl+K): NUL, printable, whitespace, other control codes, 80 to
// FE, FF.
std::uint8_t byte_class_attr(std::uint8_t b);
// Whether `a` is the attribute of a byte class.
bool is_class_attr(std::uint8_t a);
// Recolour in place the cells of the bytes shown (`bytes`, the page as drawn): turned on, each
// cell whose look is 0x07 takes its byte's class attribute; turned off, each cell in a class
// attribute goes back to 0x07. Other looks (the highlights of changed bytes, typed values,
// differences) stay, and no character changes.
void recolour_byte_classes(Console& c, PageView& view, const std::uint8_t* bytes, bool on);
// A cell of byte `index` shown, written since the page was drawn (a typed value's echo), now
// looks like `look`; it is painted so, or in the selection's attribute when the byte is selected.
void set_cell_look(Console& c, PageView& view, int index, ByteCell cell, std::uint8_t look);
// The selection on the page is bytes `first` to `last` (indices, both included, cut to the
// bytes shown; none when last < first): only the bytes that enter or leave it are painted
// again. A selected byte's cells are in attr::selected, but the hex digits of a changed byte
// (attr::changed_byte, also a typed digit), so that a change stays visible inside it.
void select_on_page(Console& c, PageView& view, int first, int last);
// The character-area glyph of `b` under the glyph rule.
std::uint8_t page_glyph(std::uint8_t b, bool show_extended);

}  // namespace pemzo
