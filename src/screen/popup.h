#pragma once
// Framed pop-up windows with a drop shadow, and the three help screens drawn in them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen/console.h"

namespace pemzo {

// The frames a pop-up can have; any value other than these two is drawn as a double line.
enum class popup_frame : int { none = 0, single_line = 1, double_line = 2 };
// The shadows; any value other than these two keeps the characters under it.
enum class popup_shadow : int { none = 0, keeping_characters = 1, blank = 2 };

// The three help screens.
enum class help_kind {
  usage,           // no file named: a short usage, then status 1
  extended_usage,  // the help switch: the full usage, then status 1
  help_window,     // F1 in the editor: stays open until a key
};

struct WindowStack {
  int depth = 1;  // 1: only the full screen; 2: one pop-up open
  text_info saved_state{};
  popup_frame frame_style = popup_frame::none;
  popup_shadow shadow_style = popup_shadow::none;
  std::vector<std::uint8_t> saved_cells;  // empty = none
  bool has_saved_cells() const { return !saved_cells.empty(); }
  text_info current_window{};
  int last_bottom = 0;
  int cursor_row_at_open = 0;
  // Test hook: when set, the next open finds no memory for the saved cells.
  bool simulate_no_memory = false;
};

// What the pop-up layer needs from the run: the console, the screen height and a way to end
// the program (usage windows, scr_lines of 0).
struct PopupContext {
  Console& console;
  WindowStack& windows;
  int scr_lines;
  std::string* stdout_text;  // the abort lines of an uninitialised screen height go here
};

// The help-text lists; each starts with "Pemzo ", the version, " (" and the build date.
extern const char* const pemzo_version;     // "2.45"
extern const char* const pemzo_build_date;  // "Apr  1 1997"
extern const char* const pemzo_credit;      // the one-line credit of the usage windows
const std::vector<std::string>& help_list_for(help_kind kind);

// Result of an operation that may end the program: the exit status, or nothing to go on.
using exit_or_continue = std::optional<int>;

exit_or_continue open_popup(PopupContext& c, int left, int top, int right, int bottom,
                            int text_colour, int background, popup_frame frame_style,
                            popup_shadow shadow_style);
void draw_popup_frame(PopupContext& c);
void close_popup(PopupContext& c);
void close_all_popups(PopupContext& c);
// The help window's rectangle (F1), which the keys window (F11) shares.
inline constexpr int help_window_left = 1, help_window_top = 3, help_window_right = 79,
                     help_window_bottom = 19;
// A pop-up over (left, top)-(right, bottom) in the help window's colours, frame and shadow; the
// console's window is then its inside, with the cursor at its top-left. False when it did not
// open (nothing is drawn then).
bool open_text_window(PopupContext& c, int left, int top, int right, int bottom);
// The usage windows return 1 (the program then ends with status 1); the help window returns
// nothing, open. A scr_lines of 0 returns 1 after the two abort lines.
exit_or_continue show_help_screen(PopupContext& c, help_kind kind);

// The usage window's rows (top row to the shadow row) as terminal lines: UTF-8 glyphs, with
// SGR colours when `colour` is set. What the program prints for kinds 0 and 1.
std::string render_rows_for_stdout(const Console& console, int first_row, int last_row,
                                   bool colour);

}  // namespace pemzo
