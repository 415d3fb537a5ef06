#pragma once
// The terminal's mouse reports in the SGR form (mode 1006): Esc [ < b ; x ; y M for a press or
// a wheel step, m for a release. Pure.

#include <optional>
#include <string_view>

#include "base/mouse_event.h"

namespace pemzo::terminal {

// What the whole of `bytes` reports, or nullopt when they are not one SGR mouse report.
std::optional<MouseReport> parse_sgr_mouse(std::string_view bytes);
// Whether `bytes` are the start of an SGR mouse report without its end yet (Esc [ < and the
// numbers so far), so that a report split over two reads can still be read whole.
bool starts_sgr_mouse(std::string_view bytes);

// What turns the reports on (clicks and the wheel, in the SGR form) and off again.
inline constexpr std::string_view mouse_reports_on = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view mouse_reports_off = "\x1b[?1006l\x1b[?1000l";

}  // namespace pemzo::terminal
