/*
 * Chooses what the user is told from the view-only flags in the editor's state.
 */
#include "commands/view_only.h"

#include "commands/editor.h"
#include "commands/page_display.h"

namespace pemzo {

void tell_view_only_once(Editor& e) {
  // Outside view-only mode the told flag stays unset, so the notice remains due.
  if (!e.st.view_only || e.st.view_only_told) return;
  e.st.view_only_told = true;
  show_notice(e, "View-only: changes are shown, never written");
}

std::string room_key(const Editor& e) {
  return e.st.view_only ? "Ctrl+U" : "Ctrl+W";
}

}  // namespace pemzo
