#pragma once
// Ctrl+C: the selection (or the byte under the cursor), the unsaved changes laid over, to the
// terminal's clipboard as hex, a C array, base64 or text (OSC 52), or into a file.

namespace pemzo {

struct Editor;

void copy_bytes(Editor& e);  // Ctrl+C

}  // namespace pemzo
