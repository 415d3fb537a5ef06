#pragma once
// The data inspector: the byte under the cursor and the bytes after it read as numbers of every
// common width, little-endian and big-endian side by side, laid out as lines for a pop-up
// window or for a live panel beside or below the editor's screen.

#include <cstdint>
#include <string>
#include <vector>

#include "base/file_offset.h"
#include "screen/console.h"

namespace pemzo {

// One number type read both ways. A type of one byte has no byte order: `be` is empty.
// A value that needs bytes past the end of the file is "-".
struct InspectedValue {
  const char* type;  // "u8", "s8", "u16", ... "f64"
  std::string le, be;
};

struct Inspection {
  file_offset offset = 0;
  int offset_digits = 8;
  std::string binary;                  // the first byte's eight bits, or "-"
  std::vector<InspectedValue> values;  // u8 s8 u16 s16 u32 s32 u64 s64 f32 f64
};

// Read `count` bytes (up to 8 are used; fewer near the end of the file) starting at `offset`.
Inspection inspect_bytes(file_offset offset, int offset_digits, const std::uint8_t* bytes,
                         int count);

// One piece of a line: `text` from the 0-based `column` on, in `attribute`.
struct InspectorRun {
  int column;
  std::string text;
  std::uint8_t attribute;
};
struct InspectorLine {
  bool heading = false;  // the line of the column titles
  std::vector<InspectorRun> runs;
};

namespace inspector {
// The two layouts and the columns they take. The wide one gives every type one line with its
// two values side by side and the offset and bits to the right (11 lines); the narrow one, for
// a panel of 31 columns, puts the offset and bits above the table and gives the types whose
// values can be longer than 13 characters (f32, the 64-bit ones) a line for each byte order.
inline constexpr int wide_width = 72, wide_lines = 11;
inline constexpr int narrow_width = 31, narrow_lines = 17;
}  // namespace inspector

// The lines of `in` in the layout that fits `width` columns (wide from inspector::wide_width on,
// else narrow).
std::vector<InspectorLine> inspector_lines(const Inspection& in, int width);
// The same line as plain text, `width` columns wide.
std::string inspector_line_text(const InspectorLine& line, int width);

// Draw `lines` into the rectangle of `width` x `height` cells whose top-left cell is the 1-based
// (left, top): blanks in 0x07 first, the heading line in 0x30 across, then each run in its
// attribute. Cells only: the cursor and the window do not move.
void draw_inspector(Console& c, int left, int top, int width, int height,
                    const std::vector<InspectorLine>& lines);

}  // namespace pemzo
