#pragma once

namespace pemzo {

struct Editor;

// Ctrl+W: ask "Write the changes now (Y/N)?" and on Y write the journal into the file as the
// save at exit does, make it durable, and empty the journal of what was written, so that 19
// more changes can follow. What was written is kept for the report at exit. A change that
// could not be written stays in the journal. View-only, or no changes: a notice.
void write_now(Editor& e);

}  // namespace pemzo
