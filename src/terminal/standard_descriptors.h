#pragma once
// Standard input, output and error that the program was started without. Were 0, 1 or 2 left
// closed, the next descriptor opened (the wake-up pipe, /dev/tty, the edited file) would take
// its place: prompts would read the program's own pipe, the report would be written into the
// file. So the missing ones are opened on /dev/null before anything else is opened.

namespace pemzo::terminal {

struct MissingDescriptors {
  bool stdin_missing = false, stdout_missing = false, stderr_missing = false;
};

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null; says which were. Call it
// first in main.
MissingDescriptors open_missing_standard_descriptors();

}  // namespace pemzo::terminal
