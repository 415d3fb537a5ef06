#pragma once
// The terminal's mouse reports in the SGR form (mode 1006): Esc [ < b ; x ; y M for a press or
// a wheel step, m for a release; and in the old form of a terminal that has mode 1000 but not
// 1006 (the Linux console with gpm): Esc [ M and three bytes, button, column and row, each
// plus 32. Pure.

#include <optional>
#include <string_view>

#include "base/mouse_event.h"

namespace pemzo::terminal {

// What the whole of `bytes` reports, or nullopt when they are not one SGR mouse report.
std::optional<MouseReport> parse_sgr_mouse(std::string_view bytes);
// What the whole of `bytes` reports in the old form, or nullopt when they are not one.
std::optional<MouseReport> parse_old_mouse(std::string_view bytes);
// Whether `bytes` are the start of an SGR mouse report without its end yet (Esc [ < and the
// numbers so far), so that a report split over two reads can still be read whole.
bool starts_sgr_mouse(std::string_view bytes);

// What turns the reports on (clicks and the wheel, in the SGR form) and off again.
inline constexpr std::string_view mouse_reports_on = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view mouse_reports_off = "\x1b[?1006l\x1b[?1000l";

}  // namespace pemzo::terminal
