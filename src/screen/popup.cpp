// Placeholder until this layer is written.
#include "screen/popup.h"

namespace pemzo {
const char* const pemzo_version = "2.45";
const char* const pemzo_build_date = "Apr  1 1997";
const std::vector<std::string>& help_list_for(int) {
  static const std::vector<std::string> l;
  return l;
}
exit_or_continue open_popup(PopupContext&, int, int, int, int, int, int, int, int) {
  return -1;
}
void draw_popup_frame(PopupContext&) {}
void close_popup(PopupContext&) {}
void close_all_popups(PopupContext&) {}
exit_or_continue show_help_screen(PopupContext&, int kind) {
  return kind == 2 ? -1 : 1;
}
std::string render_rows_for_stdout(const Console&, int, int, bool) {
  return {};
}
}  // namespace pemzo
