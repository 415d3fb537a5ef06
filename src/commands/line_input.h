#pragma once
// One line of prompt input, at most 80 printable characters.

#include <string>

namespace pemzo {

struct Editor;

// Read one line into `buffer` (replaced). On the terminal the editor edits the line itself
// (echo at the cursor, Backspace, Esc cancels with an empty line, Enter ends it); otherwise
// standard input is read byte by byte without echo, end of input ends the line, and Esc on
// the terminal cancels it with an empty line.
// With `non_ascii`, bytes from 0x80 up read from standard input are kept too (UTF-8 text).
void read_line(Editor& e, std::string& buffer, bool non_ascii = false);
// Show `prompt` on the message line in the prompt attribute, then read_line: the answer.
std::string ask_line(Editor& e, const char* prompt, bool non_ascii = false);

}  // namespace pemzo
