#pragma once

namespace pemzo {

struct Editor;

// F1: the help window; any key closes it, giving back what it covered.
void show_help_window(Editor& e);
// F11: the keys window, Pemzo's own keys in the help window's place and style; any key closes
// it, giving back what it covered.
void show_keys_window(Editor& e);

}  // namespace pemzo
