#pragma once
// The message line: columns 1 to 42 of screen row 2, for prompts and notices. What stands there
// is held in a record (MessageLine), so that a command asks the record, never the painted
// cells, what the line shows and what a long text covers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/console.h"
#include "screen/layout.h"

namespace pemzo {

// Who put the text on the message line, for the commands that give way to one another there.
enum class MessageOwner {
  none,             // nothing stands: the line is blank
  prompt,           // a question, and the answer typed after it
  notice,           // any other message
  selection_count,  // "N bytes selected" (Ctrl+T)
  compare_byte,     // the second file's byte at the cursor (Ctrl+O)
  byte_classes,     // the byte classes' legend (Ctrl+K)
};

// The message line as it stands. Columns 1 to 42 hold `text` in `attribute` (the legend's items
// each in their own), then blanks in `blank`; a longer text goes on over the Page and Changes
// fields, up to the screen's right edge, until they are next drawn.
struct MessageLine {
  bool shown = false;  // message_shown: a text stands, set by a message on the line
  // The cells written from column 1, one character each: the message, then a prompt's echoed
  // answer (a Backspace leaves a blank).
  std::string text;
  std::uint8_t attribute = attr::blank_message;
  std::uint8_t blank = attr::page_row;  // the cells after the text, up to column 42
  MessageOwner owner = MessageOwner::none;
  // Row 2's cells from column 43 on that the text wrote over, as they were before it (the Page
  // and Changes fields, or what an earlier long text left there), in column order.
  std::vector<Cell> covered;

  // The last column the text reaches (0 without one).
  int end_column() const { return static_cast<int>(text.size()); }
  // Whether the text reaches past column 42, over the Page and Changes fields.
  bool covers_fields() const { return end_column() > layout::message_width; }
  // Whether a text of `owner` stands.
  bool is(MessageOwner o) const { return shown && owner == o; }
  // Whether the line shows `text` from column 1 on (never for an empty text); with `alone`,
  // nothing else either: blanks after it up to column 42.
  bool shows(std::string_view s, bool alone = false) const;
};

// Blank the line first when a message stands (`m.shown`); write `text` at the 0-based
// (row, column) in `attribute`, cut at the screen's right edge; row 1 is the message line,
// which the record then holds, marked as in use by `owner`. The cursor stays right after the
// text.
void show_message(Console& c, MessageLine& m, int row, int column, std::uint8_t attribute,
                  std::string_view text, MessageOwner owner = MessageOwner::notice);
// Blank columns 1 to 42 of row 2 in attribute 0x02 and clear the record, always.
void clear_message(Console& c, MessageLine& m);
// The screen has been cleared in `attribute`: nothing stands on the line.
void message_line_blanked(MessageLine& m, std::uint8_t attribute);
// Write `text` at the cursor in `attribute`, after what the message line shows (the legend's
// items after its first).
void add_to_message(Console& c, MessageLine& m, std::uint8_t attribute, std::string_view text);
// One cell of a prompt's answer, echoed at the cursor in the message's attribute.
void echo_on_message(Console& c, MessageLine& m, std::uint8_t cell);
// Backspace at a prompt: the echo's last cell, left of the cursor, becomes a blank and the
// cursor goes there.
void erase_echo(Console& c, MessageLine& m);
// Give back the cells past column 42, up to `last_column`, that the text covered, those that
// still show it (a field drawn over them since stays); the text then ends at column 42.
void put_back_covered(Console& c, MessageLine& m, int last_column = 1 << 30);
// Draw `saved` on columns 1 to 42 as it stood there, and make it the line's record (the legend
// giving back what it covered).
void restore_message_line(Console& c, MessageLine& m, const MessageLine& saved);

}  // namespace pemzo
