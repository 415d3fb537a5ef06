#include "commands/go_to_page.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "commands/navigation.h"
#include "commands/editor.h"
#include "screen/layout.h"
#include "screen/message_line.h"
#include "screen/page_view.h"
#include "commands/line_input.h"
#include "editing/scanner.h"

namespace pemzo {

void go_to_page(Editor& e) {
  EditorState& s = e.st;
  // An empty file has no page to go to.
  if (s.last_offset < 0) return;

  show_message(e, 1, 0, attr::prompt, "Enter HEX Page Number:");
  std::string line;
  read_line(e, line);
  const std::optional<std::uint64_t> page = parse_page_number(line);
  clear_message(e);
  if (!page) return;

  // A page whose offset would not fit in an offset lies past the end: the last page.
  const file_offset last_page_start = s.last_offset - s.last_offset % s.page_size;
  const auto max_page =
      static_cast<std::uint64_t>(std::numeric_limits<file_offset>::max() / s.page_size);
  file_offset offset =
      *page > max_page ? last_page_start : static_cast<file_offset>(*page) * s.page_size;
  if (offset > s.last_offset) offset = last_page_start;

  s.ascii_column = 0;
  s.low_nibble = 0;
  offset = load_page(e, offset);
  s.cursor_offset = offset;
  s.page_end = offset + std::min(s.page_size, s.last_offset + 1 - offset);
  if (offset == s.page_start) s.redraw_highlights = true;
  draw_page(e, s.page_buffer.data(), s.bytes_in_page, offset);
}

}  // namespace pemzo
