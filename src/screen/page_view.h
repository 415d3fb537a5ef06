#pragma once
// The page view: up to sixteen data rows on screen rows 5 to 20, and the highlights of the
// changed bytes.

#include <cstdint>
#include <string_view>

#include "screen/editor_state.h"

namespace pemzo {

struct Editor;

// Draw `count` bytes (the page with the journal overlaid) starting at file offset `start`,
// blank the rest of the rows, keep the Page and Changes fields, the header and the footer up
// to date, then highlight the page's changes when the page changed or a redraw was asked for.
void draw_page(Editor& e, const std::uint8_t* bytes, int count, file_offset start);
// Write every live change from `start` up to page_end over its hex digits in 0x4E.
void draw_highlights(Editor& e, file_offset start);
// Write `text` cell by cell on the 1-based screen `row` from the hex area's first column on,
// in 0x07 through the BIOS services, then one 0x00 cell; the cursor is left on that cell.
void bios_write_row(Editor& e, int row, std::string_view text);
// The character-area glyph of `b` under the glyph rule.
std::uint8_t page_glyph(std::uint8_t b, bool show_extended);

}  // namespace pemzo
