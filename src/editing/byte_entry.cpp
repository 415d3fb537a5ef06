// Placeholder until this layer is written.
#include "editing/byte_entry.h"
#include "flow/editor.h"

namespace pemzo {
void enter_byte(Editor&, int) {}
void undo_change(Editor&) {}
void toggle_extended(Editor&) {}
}  // namespace pemzo
