#pragma once

#include <vector>

#include "editing/change_journal.h"

namespace pemzo {

struct Editor;

// The save: every live change of the journal written into the file in place, with every check
// the save makes. The exit question's Y and Ctrl+W both write through it. Returns the changes
// that could not be written.
std::vector<WriteFailure> write_journal(Editor& e);

// Esc and F10: quit at once when there is nothing to save or the file is view-only, else ask
// "Save the changes (Y/N)?" and write on Y.
void exit_handler(Editor& e);

}  // namespace pemzo
