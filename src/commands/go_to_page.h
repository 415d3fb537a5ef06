#pragma once

namespace pemzo {

struct Editor;

// F3: ask for a hex page number and show that page, the cursor on its first byte.
void go_to_page(Editor& e);

}  // namespace pemzo
