#pragma once

namespace pemzo {

struct Editor;

// F1: the help window; any key closes it, giving back what it covered.
void show_help_window(Editor& e);

}  // namespace pemzo
