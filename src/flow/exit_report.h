#pragma once

namespace pemzo {

struct Editor;

// After the loop: close the file (durably), give the screen back, print the report.
// Returns the exit status.
int closing_steps(Editor& e);

}  // namespace pemzo
