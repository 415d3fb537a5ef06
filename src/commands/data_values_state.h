#pragma once
// What the data inspector keeps (commands/data_values.h): its live panel.

#include "screen/console.h"

namespace pemzo {

// The data inspector's live panel (F12).
struct InspectorPanel {
  bool panel = false;   // the live panel is on
  Console frame{1, 1};  // what the terminal is shown while the panel is: the console and the panel
};

}  // namespace pemzo
