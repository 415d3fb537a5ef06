#include "commands/exit_question.h"

#include "commands/editor.h"
#include "commands/key_reading.h"
#include "commands/page_display.h"
#include "screen/layout.h"

namespace pemzo {

std::vector<WriteFailure> write_journal(Editor& e) {
  return e.doc.write_back();
}

void exit_handler(Editor& e) {
  ChangeJournal& j = e.journal;
  j.changes_pending = j.change_count != 0;
  if (!j.changes_pending || e.st.view_only) {
    e.st.quit_requested = true;
    return;
  }
  show_message(e, 1, 0, attr::prompt, "Save the changes (Y/N)?");
  int answer = read_command_key(e);
  if (answer >= 'a' && answer <= 'z') answer -= 'a' - 'A';
  if (answer == 'Y') {
    if (j.change_count > 0) e.write_failures = write_journal(e);
    e.st.quit_requested = true;
  } else if (answer == 'N') {
    j.changes_pending = false;
    e.st.quit_requested = true;
  } else {
    clear_message(e);
  }
}

}  // namespace pemzo
