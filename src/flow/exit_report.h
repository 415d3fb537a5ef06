#pragma once

namespace pemzo {

struct Editor;

// The status when what Pemzo had to print (the report, a usage window, --help, --version)
// could not be written to standard output.
constexpr int exit_output_lost = 5;

// After the loop: save when the exit question was answered Y (the document's save: every
// live change written, made durable, the file closed; the changes that could not be written
// are kept for the report), else close the file; give the screen back, print the report.
// Returns the exit status.
int closing_steps(Editor& e);

}  // namespace pemzo
