// Placeholder until this layer is written.
#include "screen/console.h"

namespace pemzo {
Console::Console(int rows, int columns, std::uint8_t start_attr)
    : rows_(rows),
      columns_(columns),
      cells_(static_cast<std::size_t>(rows * columns),
             Cell{0x20, static_cast<std::uint8_t>(start_attr & 0x7F)}) {}
void Console::window(int, int, int, int) {}
void Console::gotoxy(int, int) {}
int Console::wherex() const {
  return 1;
}
int Console::wherey() const {
  return 1;
}
void Console::cputs(const char*) {}
void Console::putch(int) {}
void Console::textattr(int) {}
void Console::textcolor(int) {}
void Console::textbackground(int) {}
void Console::clrscr() {}
bool Console::gettext(int, int, int, int, std::uint8_t*) const {
  return false;
}
bool Console::puttext(int, int, int, int, const std::uint8_t*) {
  return false;
}
void Console::gettextinfo(text_info* i) const {
  *i = info_;
}
void Console::bios_set_cursor(int, int) {}
void Console::bios_read_cursor(int* r, int* c) const {
  *r = cur_row_;
  *c = cur_col_;
}
void Console::bios_write_char(std::uint8_t, std::uint8_t) {}
Cell Console::cell(int, int) const {
  return Cell{};
}
void Console::set_cell(int, int, Cell) {}
void Console::scroll_window_up() {}
void Console::advance_line() {}
}  // namespace pemzo
