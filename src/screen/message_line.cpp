#include "screen/message_line.h"

#include <algorithm>
#include <cstdio>

#include "commands/editor.h"
#include "screen/layout.h"

namespace pemzo {

namespace {

void blank_message_line(Editor& e) {
  char spaces[layout::message_width + 1];
  std::snprintf(spaces, sizeof spaces, "%*s", layout::message_width, "");
  e.console.gotoxy(1, layout::message_row);
  e.console.textattr(attr::blank_message);
  e.console.cputs(spaces);
  e.st.message_shown = false;
}

}  // namespace

void show_message(Editor& e, int row, int column, std::uint8_t attribute, std::string_view text) {
  if (e.st.message_shown) blank_message_line(e);
  // A long text is written in full up to the screen's right edge and cut there, so that it
  // never wraps onto the version row below.
  char line[128];
  const int room = std::max(0, e.console.columns() - column);
  const int n =
      static_cast<int>(std::min({text.size(), static_cast<std::size_t>(room), sizeof line - 1}));
  std::snprintf(line, sizeof line, "%.*s", n, text.data());
  e.console.gotoxy(column + 1, row + 1);
  e.console.textattr(attribute);
  e.console.cputs(line);
  if (row == layout::message_row - 1) e.st.message_shown = true;
}

void clear_message(Editor& e) {
  blank_message_line(e);
}

}  // namespace pemzo
