#pragma once

namespace pemzo {

struct Editor;

// Esc and F10: quit at once when there is nothing to save or the file is view-only, else ask
// "Save the changes (Y/N)?" and on Y end the run with saved_on_exit set: the closing steps
// then write every live change into the file in place, with every check the save makes (the
// document's save).
void exit_handler(Editor& e);

}  // namespace pemzo
