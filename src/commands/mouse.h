#pragma once
// What the mouse does, when the run takes its reports: a click on a hex digit or a character
// puts the cursor there, the wheel moves three rows as Up and Down do.

namespace pemzo {

struct Editor;

// Act on the report in e.keys.mouse (read with keys::mouse_report), if any.
void act_on_mouse(Editor& e);

}  // namespace pemzo
