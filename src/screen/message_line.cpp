// Placeholder until this layer is written.
#include "screen/message_line.h"
#include "flow/editor.h"

namespace pemzo {
void show_message(Editor&, int, int, std::uint8_t, std::string_view) {}
void clear_message(Editor&) {}
}  // namespace pemzo
