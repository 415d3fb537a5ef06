#pragma once

namespace pemzo {

struct Editor;

// Ctrl+K: show the byte classes in colour, or stop. Turned on, each byte of the page takes its
// class's attribute (the highlights of changed bytes stay above them) and the message line
// shows the legend; every page drawn then shows them. Turned off, the page's cells take their
// attribute back, and the legend, while it still stands, gives back the message line it
// covered.
void toggle_byte_classes(Editor& e);

}  // namespace pemzo
