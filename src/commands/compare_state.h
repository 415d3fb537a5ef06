#pragma once
// What the comparison with a second file keeps (commands/compare.h).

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

}  // namespace pemzo
