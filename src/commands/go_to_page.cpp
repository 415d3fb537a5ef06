#include "commands/go_to_page.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "base/prompt_parsers.h"
#include "commands/editor.h"
#include "commands/line_input.h"
#include "commands/page_display.h"
#include "editing/scanner.h"
#include "screen/layout.h"

namespace pemzo {

void go_to_page(Editor& e) {
  EditorState& s = e.st;
  follow_file_length(e);
  // An empty file has no page to go to.
  if (s.last_offset < 0) return;

  const std::string line = ask_line(e, "Enter HEX Page Number:");
  const std::optional<std::uint64_t> page = parse_page_number(line);
  clear_message(e);
  if (!page) return;

  // A page whose offset would not fit in an offset lies past the end: the last page.
  const file_offset last_page_start = page_of(e, s.last_offset);
  const auto max_page =
      static_cast<std::uint64_t>(std::numeric_limits<file_offset>::max() / s.geometry.page_size);
  file_offset offset =
      *page > max_page ? last_page_start : static_cast<file_offset>(*page) * s.geometry.page_size;
  if (offset > s.last_offset) offset = last_page_start;

  land_cursor(e, cursor_moves::on(offset, CursorArea::hex));
}

}  // namespace pemzo
