#pragma once
// What the selection keeps (commands/selection.h): the mark and its marks on the page.

#include <string>

#include "screen/page_view.h"

namespace pemzo {

// The mark (Ctrl+T) and the selection's marks on the shown page.
struct SelectionState {
  file_offset mark = -1;  // no mark
  SelectionMarks marks;
  std::string notice;  // the count the message line was last given
};

}  // namespace pemzo
