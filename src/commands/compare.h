#pragma once
// Comparing the document with a second file at the same offsets: Ctrl+O names the file (an
// empty answer ends the comparison), Ctrl+D and Ctrl+B go to the next and the previous byte
// that differs. The second file is opened read-only and never written.

#include <cstdint>
#include <string>
#include <vector>

#include "base/file_offset.h"
#include "editing/file_stream.h"

namespace pemzo {

// The second file the document is compared with (Ctrl+O), opened read-only.
struct CompareState {
  FileStream other;  // not open: no comparison
  std::string name;
  file_offset noticed_at = -1;     // the cursor offset the message line was last set for
  std::string notice;              // the other file's byte as the message line shows it
  std::vector<std::uint8_t> page;  // the other file's bytes at the shown page's offsets
};

struct Editor;

void compare_with_file(Editor& e);    // Ctrl+O
void next_difference(Editor& e);      // Ctrl+D
void previous_difference(Editor& e);  // Ctrl+B
// Once per pass of the main loop: when the cursor has moved onto a byte that differs from the
// second file, the message line shows the other file's byte there; moved off it, that notice
// is cleared (a message of another command is left alone).
void update_compare_notice(Editor& e);

}  // namespace pemzo
