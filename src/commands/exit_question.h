#pragma once

namespace pemzo {

struct Editor;

// Esc and F10: quit at once when there is nothing to save or the file is view-only, else ask
// "Save the changes (Y/N)?" and write on Y.
void exit_handler(Editor& e);

}  // namespace pemzo
