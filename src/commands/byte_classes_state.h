#pragma once
// What Ctrl+K keeps (commands/byte_classes.h): its legend and what the legend covered.

#include "screen/message_line.h"

namespace pemzo {

// The legend of the byte classes (Ctrl+K) on the message line, and what it covered there.
struct ByteClassLegend {
  bool standing = false;  // it was shown, and Ctrl+K has not been pressed again since
  MessageLine covered;    // the message line before it
};

}  // namespace pemzo
