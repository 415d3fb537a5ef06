#pragma once
// Ctrl+G: go to a byte by its offset, absolute or from the cursor, in hex or in decimal.

#include <cstdint>
#include <string_view>

namespace pemzo {

struct Editor;

// What the line typed at "Go to offset:" asks for.
struct OffsetInput {
  enum class Form {
    none,      // nothing but blanks: nothing changes
    bad,       // not a number in one of the forms below
    absolute,  // 0x1F0 or 1F0h (hex), 496 (decimal)
    relative,  // +N or -N, N in either form, from the cursor
  };
  Form form = Form::none;
  bool backward = false;    // relative: -N
  std::uint64_t value = 0;  // saturates instead of wrapping
};

// Blanks around the number and after the sign are allowed; hex takes a 0x (or 0X) prefix or an
// h (or H) suffix, and digits of either case; anything else in the line makes it bad.
OffsetInput parse_offset_input(std::string_view line);

// Ctrl+G: ask "Go to offset:" and put the cursor on that byte in the area it is in, the page
// around it shown. Past the end: the last byte, with a notice; below 0: offset 0.
void go_to_offset(Editor& e);

}  // namespace pemzo
