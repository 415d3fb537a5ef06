#include "commands/go_to_offset.h"

#include <string>

#include "base/prompt_parsers.h"
#include "commands/editor.h"
#include "commands/line_input.h"
#include "commands/page_display.h"
#include "screen/layout.h"

namespace pemzo {

void go_to_offset(Editor& e) {
  EditorState& s = e.st;
  follow_file_length(e);
  // An empty file has no byte to go to.
  if (s.last_offset < 0) return;

  const std::string line = ask_line(e, "Go to offset:");
  // A long answer typed over the Page and Changes fields: they are given back.
  put_back_covered(e.console, e.st.message);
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
