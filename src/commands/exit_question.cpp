/*
 * Decides whether the run may end, asking one question when unsaved changes could be lost, and
 * leaves its answer in two flags without writing anything itself.
 */
#include "commands/exit_question.h"

#include "commands/editor.h"
#include "commands/key_reading.h"
#include "commands/page_display.h"
#include "screen/layout.h"

namespace pemzo {

void exit_handler(Editor& e) {
  if (e.doc.change_count() == 0 || e.st.view_only) {
    e.st.quit_requested = true;
    return;
  }
  show_message(e, 1, 0, attr::prompt, "Save the changes (Y/N)?", MessageOwner::prompt);
  int answer = read_command_key(e);
  // Folds to upper case: 'y' (0x79) less 0x20 is 'Y' (0x59).
  if (answer >= 'a' && answer <= 'z') answer -= 'a' - 'A';
  if (answer == 'Y') {
    e.st.saved_on_exit = true;  // the closing steps save
    e.st.quit_requested = true;
  } else if (answer == 'N') {
    // saved_on_exit stays as it was, so nothing here asks for a save.
    e.st.quit_requested = true;
  } else {
    clear_message(e);
  }
}

}  // namespace pemzo
