#pragma once
// What Ctrl+K keeps (commands/byte_classes.h): its legend and what the legend covered.

#include <array>

#include "screen/console.h"
#include "screen/layout.h"

namespace pemzo {

// The legend of the byte classes (Ctrl+K) on the message line, and what it covered there.
struct ByteClassLegend {
  using Line = std::array<Cell, layout::message_width>;
  bool standing = false;  // it was shown, and Ctrl+K has not been pressed again since
  Line shown{};           // the message line as the legend left it
  Line covered{};         // the message line before it
  bool covered_message_shown = false;
};

}  // namespace pemzo
