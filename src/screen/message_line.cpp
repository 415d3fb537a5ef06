/*
 * Writes, blanks and reads back the message line on the console. The caller owns the message_shown
 * flag that ties the calls together: a text on the line sets it, and the next text, wherever it
 * goes, is preceded by a blanking that resets it.
 */
#include "screen/message_line.h"

#include <algorithm>
#include <cstdio>

#include "screen/layout.h"

namespace pemzo {

void clear_message(Console& c, bool& message_shown) {
  char spaces[layout::message_width + 1];
  std::snprintf(spaces, sizeof spaces, "%*s", layout::message_width, "");
  c.gotoxy(1, layout::message_row);
  c.textattr(attr::blank_message);
  c.cputs(spaces);
  message_shown = false;
}

void show_message(Console& c, bool& message_shown, int row, int column, std::uint8_t attribute,
                  std::string_view text) {
  if (message_shown) clear_message(c, message_shown);
  // A long text is written in full up to the screen's right edge and cut there, so that it
  // never wraps onto the version row below.
  char line[128];
  // The column is 0-based: column 70 of 80 leaves 10 cells, and one past the edge leaves 0, which
  // writes an empty text.
  const int room = std::max(0, c.columns() - column);
  const int n =
      static_cast<int>(std::min({text.size(), static_cast<std::size_t>(room), sizeof line - 1}));
  std::snprintf(line, sizeof line, "%.*s", n, text.data());
  c.gotoxy(column + 1, row + 1);
  c.textattr(attribute);
  c.cputs(line);
  if (row == layout::message_row - 1) message_shown = true;
}

bool message_line_shows(const Console& c, std::string_view text, bool alone) {
  if (text.empty()) return false;
  // With `alone`, exactly 42 cells are compared, so a longer text is matched on its first 42
  // characters only.
  const std::size_t cells = alone ? static_cast<std::size_t>(layout::message_width) : text.size();
  for (std::size_t k = 0; k < cells; ++k) {
    const std::uint8_t want = k < text.size() ? static_cast<std::uint8_t>(text[k]) : ' ';
    if (c.cell(static_cast<int>(k) + 1, layout::message_row).ch != want) return false;
  }
  return true;
}

}  // namespace pemzo
