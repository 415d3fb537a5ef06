#include "commands/help_window.h"

#include "commands/editor.h"
#include "commands/key_reading.h"
#include "screen/popup.h"

namespace pemzo {

void show_help_window(Editor& e) {
  PopupContext c = e.popup_context();
  show_help_screen(c, help_kind::help_window);
  // Any key closes the window; an extended key is consumed whole.
  read_command_key(e);
  close_popup(c);
}

}  // namespace pemzo
