#pragma once
// One line of prompt input: at most 80 printable characters, or a file name.

#include <climits>
#include <cstddef>
#include <string>

namespace pemzo {

struct Editor;

// What a line takes: the prompts' 80 printable ASCII characters, or (`any_bytes`) every byte a
// file name may hold, as the user types it (UTF-8 characters whole), up to `max_bytes`.
struct LineRule {
  std::size_t max_bytes = 80;
  bool any_bytes = false;
  bool non_ascii = false;  // printable ASCII and characters outside ASCII (UTF-8), no controls
};
// A path: up to the system's length for one, without its terminating NUL.
inline constexpr LineRule file_name_line{PATH_MAX - 1, true};
// Text typed as UTF-8: up to 80 characters of four bytes, control codes left out.
inline constexpr LineRule text_line{320, false, true};

// Read one line into `buffer` (replaced). On the terminal the editor edits the line itself
// (echo at the cursor, Backspace, Esc cancels with an empty line, Enter ends it); otherwise
// standard input is read byte by byte without echo, end of input ends the line, and Esc on
// the terminal cancels it with an empty line.
void read_line(Editor& e, std::string& buffer, const LineRule& rule = {});
// Show `prompt` on the message line in the prompt attribute, then read_line: the answer.
std::string ask_line(Editor& e, const char* prompt, const LineRule& rule = {});
// The message line as ask_line left it after `answer` was typed under `rule`: the prompt, and
// on the terminal the answer's echo behind it (for a command whose progress covered them).
void show_answered_prompt(Editor& e, const char* prompt, const std::string& answer,
                          const LineRule& rule = {});

}  // namespace pemzo
