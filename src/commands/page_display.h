#pragma once
// The one way a page reaches the screen: load it into the document (whose loaded page is the
// page shown; its number and end follow from its start), then draw it with its highlights. Every
// command that shows a page goes through show_page or draw_loaded_page.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/file_offset.h"
#include "screen/cursor.h"
#include "screen/message_line.h"

namespace pemzo {

struct Editor;

// Fill page_buffer and bytes_in_page from the document at `start` (one read, the changes laid
// over). Draws nothing, moves nothing. last_offset follows the file's length as read now: a
// read that ends before last_offset, or a length below it, means another program has shortened
// the file (last_offset comes down to the new end, and a page that is gone entirely gives way
// to the new last page); a length above it, that the file has grown. Returns the start of the
// page actually loaded.
file_offset load_page(Editor& e, file_offset start);
// Draw the loaded page (page_buffer), which starts at `start`; a page that is already on
// screen gets its highlights drawn again. A file grown past the row offsets' digits or the
// title row's columns is laid out anew first.
void draw_loaded_page(Editor& e, file_offset start);
// load_page, then draw_loaded_page. Returns the start of the page shown.
file_offset show_page(Editor& e, file_offset start);
// Read the file's length again; when another program has changed it, the shown page is
// loaded and drawn again with the new length (the Size field follows), and a cursor left past
// the new end goes to the last byte. Whether the length had changed.
bool follow_file_length(Editor& e);
// Draw the shown page again from page_buffer, with its highlights (after an undo, F9).
void redraw_displayed_page(Editor& e);
// The offset nearest to `offset` on the loaded page that still holds a byte (the page's start
// when it holds none).
file_offset on_loaded_page(const Editor& e, file_offset page, file_offset offset);
// The one landing of the cursor after a page turn or a jump: show the page holding
// target.offset and put the cursor there, whole (on the nearest byte of the page shown when the
// file has been shortened). Returns the start of the page shown.
file_offset land_cursor(Editor& e, Cursor target);
// Which hex digit land_cursor_on leaves the cursor on: the high one, or the one it was on (the
// searches, so that a cursor on a low digit lands on the low digit of the match).
enum class CursorDigit { high, kept };
// Show the page holding `offset` and put the cursor on that byte (on the nearest byte of the
// page shown when the file has been shortened), in `area` (without one, in the area it is in),
// on the digit `digit` says.
void land_cursor_on(Editor& e, file_offset offset, std::optional<CursorArea> area = std::nullopt,
                    CursorDigit digit = CursorDigit::high);
// The shown page's number, counted from 0 (its start is the document's loaded page's).
file_offset shown_page_number(const Editor& e);
// The start of the page holding `offset`.
file_offset page_of(const Editor& e, file_offset offset);

// The message line, for commands: show_message and clear_message on the run's console and its
// record (e.st.message).
void show_message(Editor& e, int row, int column, std::uint8_t attribute, std::string_view text,
                  MessageOwner owner = MessageOwner::notice);
void clear_message(Editor& e);
// An own notice on the message line, from column 1 in the not-found attribute, cut where own
// texts end (one blank before the Page field; a notice is written to fit that room).
void show_notice(Editor& e, std::string_view text, MessageOwner owner = MessageOwner::notice);
// The columns from column 1 an own text may take now: it ends one blank before the Page field
// as drawn (screen/own_text.h).
int own_text_room(const Editor& e);
// Ctrl+L: the whole screen painted anew at the next wait for a key.
void repaint_screen(Editor& e);

}  // namespace pemzo
