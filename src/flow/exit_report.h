#pragma once

namespace pemzo {

struct Editor;

// The status when what Pemzo had to print (the report, a usage window, --help, --version)
// could not be written to standard output.
constexpr int exit_output_lost = 5;

// After the loop: close the file (durably), give the screen back, print the report.
// Returns the exit status.
int closing_steps(Editor& e);

}  // namespace pemzo
