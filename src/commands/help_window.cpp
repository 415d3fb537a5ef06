#include "commands/help_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "commands/editor.h"
#include "commands/key_reading.h"
#include "screen/keys_window.h"
#include "screen/popup.h"

namespace pemzo {

void show_help_window(Editor& e) {
  PopupContext c = e.popup_context();
  show_help_screen(c, help_kind::help_window);
  // Any key closes the window; an extended key is consumed whole.
  read_command_key(e);
  close_popup(c);
}

void show_keys_window(Editor& e) {
  PopupContext c = e.popup_context();
  const std::vector<std::string> text = keys_window_text();
  // The help window's rectangle, made taller when the list needs more rows (its shadow stays
  // on the screen); where the screen ends first, it starts higher up.
  const int needed = 1 + static_cast<int>(text.size());
  const int bottom =
      std::min(std::max(help_window_bottom, help_window_top + needed), e.console.rows() - 1);
  const int top = std::max(1, std::min(help_window_top, bottom - needed));
  if (open_text_window(c, help_window_left, top, help_window_right, bottom)) {
    for (const std::string& item : text) e.console.cputs(item.c_str());
  }
  read_command_key(e);
  close_popup(c);
}

}  // namespace pemzo
