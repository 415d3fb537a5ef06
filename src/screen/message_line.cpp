/*
 * Writes texts to one screen row and mirrors their characters in a MessageLine, so that cells
 * overwritten past column 42 can be given back later. A character shown, added or echoed there has
 * the cell beneath it saved first, then is recorded, then painted, because saving reads the live
 * screen. Adding, echoing and erasing work at the console's cursor, so they carry on from where
 * the last write left it.
 */
#include "screen/message_line.h"

#include <algorithm>
#include <cstdio>

namespace pemzo {

namespace {

constexpr int row = layout::message_row;

// Before the text writes column `column`: past column 42, keep what the cell held, once.
void save_under(const Console& c, MessageLine& m, int column) {
  // Column 43 gives k = 0. A cell is saved only when k is the next free index, so a column written
  // twice keeps its first saved cell and the list has no gaps.
  const int k = column - layout::message_width - 1;
  if (k >= 0 && static_cast<std::size_t>(k) == m.covered.size())
    m.covered.push_back(c.cell(column, row));
}

// The record takes `cell` written at `column`.
void note_cell(MessageLine& m, int column, char cell) {
  const auto k = static_cast<std::size_t>(column - 1);
  if (k < m.text.size()) {
    m.text[k] = cell;
  } else {
    // Fills a jump past the end: with an empty text, column 3 gives k = 2, so two spaces go in
    // before the cell.
    m.text.resize(k, ' ');
    m.text += cell;
  }
}

}  // namespace

bool MessageLine::shows(std::string_view s, bool alone) const {
  if (s.empty()) return false;
  // With `alone` exactly 42 cells are compared, so characters of `s` past the 42nd do not count.
  const std::size_t cells = alone ? static_cast<std::size_t>(layout::message_width) : s.size();
  for (std::size_t k = 0; k < cells; ++k) {
    const char want = k < s.size() ? s[k] : ' ';
    const char have = k < text.size() ? text[k] : ' ';
    if (want != have) return false;
  }
  return true;
}

void clear_message(Console& c, MessageLine& m) {
  char spaces[layout::message_width + 1];
  std::snprintf(spaces, sizeof spaces, "%*s", layout::message_width, "");
  c.gotoxy(1, row);
  c.textattr(attr::blank_message);
  c.cputs(spaces);
  message_line_blanked(m, attr::blank_message);
}

void message_line_blanked(MessageLine& m, std::uint8_t attribute) {
  // This also drops `covered`, so cells to be given back must be put back before the line is
  // blanked.
  m = MessageLine{};
  m.blank = attribute;
}

void show_message(Console& c, MessageLine& m, int at_row, int column, std::uint8_t attribute,
                  std::string_view text, MessageOwner owner) {
  if (m.shown) clear_message(c, m);
  // A long text is written in full up to the screen's right edge and cut there, so that it
  // never wraps onto the version row below.
  char line[128];
  // Held at 0 because a negative room, cast to size_t, would turn huge and lift the limit. On 80
  // columns, column 10 leaves 70.
  const int room = std::max(0, c.columns() - column);
  const int n =
      static_cast<int>(std::min({text.size(), static_cast<std::size_t>(room), sizeof line - 1}));
  std::snprintf(line, sizeof line, "%.*s", n, text.data());
  const bool on_the_line = at_row == row - 1;
  if (on_the_line) {
    m.text.clear();
    m.covered.clear();
    for (int k = 0; k < n; ++k) {
      save_under(c, m, column + 1 + k);
      note_cell(m, column + 1 + k, line[k]);
    }
    m.attribute = attribute;
    m.owner = owner;
    m.shown = true;
  }
  c.gotoxy(column + 1, at_row + 1);
  c.textattr(attribute);
  c.cputs(line);
}

void add_to_message(Console& c, MessageLine& m, std::uint8_t attribute, std::string_view text) {
  c.textattr(attribute);
  for (const char ch : text) {
    // Asked for each character, since putch moves the cursor and may take it off this row.
    if (c.wherey() == row) {
      save_under(c, m, c.wherex());
      note_cell(m, c.wherex(), ch);
    }
    c.putch(static_cast<unsigned char>(ch));
  }
}

void echo_on_message(Console& c, MessageLine& m, std::uint8_t cell) {
  if (c.wherey() == row) {
    save_under(c, m, c.wherex());
    note_cell(m, c.wherex(), static_cast<char>(cell));
  }
  c.textattr(m.attribute);
  c.putch(cell);
}

void erase_echo(Console& c, MessageLine& m) {
  const int x = c.wherex() - 1, y = c.wherey();
  c.gotoxy(x, y);
  // The record keeps its length, with a blank in place of the character.
  if (y == row) note_cell(m, x, ' ');
  c.putch(' ');
  c.gotoxy(x, y);
}

void put_back_covered(Console& c, MessageLine& m, int last_column) {
  for (std::size_t k = 0; k < m.covered.size(); ++k) {
    const int column = layout::message_width + 1 + static_cast<int>(k);
    // Cells past `last_column` are not painted back, and the clear after the loop forgets them as
    // well.
    if (column > last_column) break;
    const std::size_t at = static_cast<std::size_t>(column - 1);
    const Cell now = c.cell(column, row);
    if (at < m.text.size() && now.ch == static_cast<std::uint8_t>(m.text[at]) &&
        now.attr == m.attribute)
      c.set_cell(column, row, m.covered[k]);
  }
  m.covered.clear();
  if (m.covers_fields()) m.text.resize(layout::message_width);
}

void restore_message_line(Console& c, MessageLine& m, const MessageLine& saved) {
  for (int k = 0; k < layout::message_width; ++k) {
    const auto i = static_cast<std::size_t>(k);
    c.set_cell(k + 1, row,
               i < saved.text.size()
                   ? Cell{static_cast<std::uint8_t>(saved.text[i]), saved.attribute}
                   : Cell{' ', saved.blank});
  }
  m = saved;
}

}  // namespace pemzo
