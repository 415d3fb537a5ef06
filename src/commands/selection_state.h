#pragma once
// What the selection keeps (commands/selection.h): the mark and the count it last showed.

#include <string>

#include "base/file_offset.h"

namespace pemzo {

// The mark (Ctrl+T) and the count it last put on the message line (the page view paints it).
struct SelectionState {
  file_offset mark = -1;  // no mark
  std::string notice;     // the count the message line was last given
};

}  // namespace pemzo
