/*
 * Turns a typed line into a cursor move in two steps: parse_offset_input works on the text alone,
 * without the editor, and go_to_offset then fits the result to the file. Numbers too large for 64
 * bits saturate during parsing, so a long row of digits ends up past the end instead of wrapping
 * to a low offset.
 */
#include "commands/go_to_offset.h"

#include <limits>
#include <string>

#include "base/digits.h"
#include "commands/editor.h"
#include "commands/line_input.h"
#include "commands/page_display.h"
#include "screen/layout.h"

namespace pemzo {
namespace {

constexpr std::uint64_t saturated = std::numeric_limits<std::uint64_t>::max();

// The digits of `text` in `base`, or nullopt when it is empty or holds another character.
std::optional<std::uint64_t> number_in(std::string_view text, int base) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto b = static_cast<std::uint64_t>(base);
  for (char c : text) {
    const int d = digit_value(c, base);
    if (d < 0) return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(d);
    // Checked before multiplying, since the product could wrap. Once saturated, the value stays
    // there, but later characters are still checked, so a bad one still refuses the line.
    value = value > (saturated - digit) / b ? saturated : value * b + digit;
  }
  return value;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

OffsetInput parse_offset_input(std::string_view line) {
  OffsetInput in;
  std::string_view text = trimmed(line);
  if (text.empty()) return in;
  in.form = OffsetInput::Form::absolute;
  if (text.front() == '+' || text.front() == '-') {
    in.form = OffsetInput::Form::relative;
    in.backward = text.front() == '-';
    // A sign alone leaves empty text, which number_in refuses: the line is then bad, not none.
    text = trimmed(text.substr(1));
  }
  std::optional<std::uint64_t> value;
  // A bare 0x is too short for this branch and fails as decimal on its x; 10h gives 16, plain 10
  // gives 10.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    value = number_in(text.substr(2), 16);
  } else if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H')) {
    value = number_in(text.substr(0, text.size() - 1), 16);
  } else {
    value = number_in(text, 10);
  }
  if (!value) return OffsetInput{OffsetInput::Form::bad, false, 0};
  in.value = *value;
  return in;
}

void go_to_offset(Editor& e) {
  EditorState& s = e.st;
  follow_file_length(e);
  // An empty file has no byte to go to.
  if (s.last_offset < 0) return;

  const std::string line = ask_line(e, "Go to offset:");
  const OffsetInput in = parse_offset_input(line);
  if (in.form == OffsetInput::Form::none) {
    clear_message(e);
    return;
  }
  if (in.form == OffsetInput::Form::bad) {
    show_notice(e, "Not an offset (0x1F0, 1F0h, 496, +N, -N)");
    return;
  }

  // The target, worked out without overflow: offsets are below 2^63, the value may not be.
  const auto last = static_cast<std::uint64_t>(s.last_offset);
  const auto cursor = static_cast<std::uint64_t>(s.cursor.offset);
  bool past_end = false;
  file_offset target = 0;
  if (in.form == OffsetInput::Form::relative && in.backward) {
    target = in.value >= cursor ? 0 : static_cast<file_offset>(cursor - in.value);
  } else {
    const std::uint64_t base = in.form == OffsetInput::Form::relative ? cursor : 0;
    // Compares with the room left, as the sum could wrap; this needs base <= last. With last 99
    // and cursor 90, +9 lands on 99 and +10 is past the end.
    past_end = in.value > last - base;
    target = past_end ? s.last_offset : static_cast<file_offset>(base + in.value);
  }

  if (past_end)
    show_notice(e, "Past the end: on the last byte");
  else
    clear_message(e);
  land_cursor_on(e, target);
}

}  // namespace pemzo
