#include "screen/data_values_view.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cinttypes>
#include <cstdio>

#include "screen/layout.h"

namespace pemzo {
namespace {

// What a value that needs bytes past the end of the file shows.
std::string missing() {
  return "-";
}

// The first `n` bytes as an unsigned number, least significant byte first or last.
std::uint64_t gather(const std::uint8_t* bytes, int n, bool little_endian) {
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) {
    const std::uint8_t b = bytes[little_endian ? n - 1 - i : i];
    v = v << 8 | b;
  }
  return v;
}

std::string unsigned_text(std::uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%" PRIu64, v);
  return buf;
}

std::string signed_text(std::uint64_t v, int n) {
  // Sign-extend from n bytes; the conversion to a signed type is modular from C++20 on.
  const int shift = 64 - 8 * n;
  const auto s = static_cast<std::int64_t>(v << shift) >> shift;
  char buf[24];
  std::snprintf(buf, sizeof buf, "%" PRId64, s);
  return buf;
}

// The shortest text that reads back as the same value ("1", "0.1", "-1.1754944e-38", "nan").
template <typename Float>
std::string float_text(Float f) {
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}

std::string float_value(const std::uint8_t* bytes, int n, bool little_endian) {
  const std::uint64_t v = gather(bytes, n, little_endian);
  if (n == 4) return float_text(std::bit_cast<float>(static_cast<std::uint32_t>(v)));
  return float_text(std::bit_cast<double>(v));
}

InspectorRun label(int column, std::string text) {
  return {column, std::move(text), attr::inspector_label};
}
InspectorRun value(int column, std::string text) {
  return {column, std::move(text), attr::inspector_value};
}
InspectorRun heading(int column, std::string text) {
  return {column, std::move(text), attr::inspector_heading};
}

std::string offset_text(const Inspection& in) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%0*" PRIX64, in.offset_digits,
                static_cast<std::uint64_t>(in.offset));
  return buf;
}

// Columns of the wide layout: the type, the two values of up to 24 characters (the longest
// f64), and the offset of up to 16 hex digits at the right.
constexpr int wide_le = 4, wide_be = 30, wide_side = 56;
// Columns of the narrow layout: values of up to 13 characters side by side, or one per line
// after "LE " / "BE " for the types that may need more.
constexpr int narrow_le = 4, narrow_be = 18, narrow_tagged = 7, narrow_pair_room = 13;

std::vector<InspectorLine> wide_lines(const Inspection& in) {
  std::vector<InspectorLine> lines;
  InspectorLine head{true,
                     {heading(wide_le, "little-endian"), heading(wide_be, "big-endian"),
                      heading(wide_side, "Offset")}};
  lines.push_back(std::move(head));
  for (const InspectedValue& v : in.values) {
    InspectorLine line;
    line.runs.push_back(label(0, v.type));
    line.runs.push_back(value(wide_le, v.le));
    if (!v.be.empty()) line.runs.push_back(value(wide_be, v.be));
    lines.push_back(std::move(line));
  }
  // Beside the first rows, which hold one value or two short ones.
  lines[1].runs.push_back(value(wide_side, offset_text(in)));
  lines[2].runs.push_back(label(wide_side, "Binary"));
  lines[3].runs.push_back(value(wide_side, in.binary));
  return lines;
}

std::vector<InspectorLine> narrow_lines(const Inspection& in) {
  std::vector<InspectorLine> lines;
  lines.push_back({false, {label(0, "Offset"), value(narrow_tagged, offset_text(in))}});
  lines.push_back({false, {label(0, "Binary"), value(narrow_tagged, in.binary)}});
  lines.push_back({true, {heading(narrow_le, "little-endian"), heading(narrow_be, "big-endian")}});
  for (const InspectedValue& v : in.values) {
    const std::string type = v.type;
    // Always by type, never by the values shown, so that lines do not jump as the cursor moves.
    const bool tagged = type == "f32" || type == "u64" || type == "s64" || type == "f64";
    if (v.be.empty()) {
      lines.push_back({false, {label(0, type), value(narrow_le, v.le)}});
    } else if (!tagged) {
      lines.push_back({false, {label(0, type), value(narrow_le, v.le), value(narrow_be, v.be)}});
    } else {
      lines.push_back(
          {false, {label(0, type), label(narrow_le, "LE"), value(narrow_tagged, v.le)}});
      lines.push_back({false, {label(narrow_le, "BE"), value(narrow_tagged, v.be)}});
    }
  }
  return lines;
}

static_assert(narrow_be - narrow_le - 1 == narrow_pair_room);

}  // namespace

Inspection inspect_bytes(file_offset offset, int offset_digits, const std::uint8_t* bytes,
                         int count) {
  Inspection in;
  in.offset = offset;
  in.offset_digits = offset_digits;
  count = std::clamp(count, 0, 8);

  in.binary = missing();
  if (count >= 1) {
    in.binary.assign(8, '0');
    for (int bit = 0; bit < 8; ++bit)
      if ((bytes[0] >> bit & 1) != 0) in.binary[static_cast<std::size_t>(7 - bit)] = '1';
  }
  in.values.push_back({"u8", count >= 1 ? unsigned_text(bytes[0]) : missing(), ""});
  in.values.push_back({"s8", count >= 1 ? signed_text(bytes[0], 1) : missing(), ""});

  struct Type {
    const char* name;
    int bytes;
    char kind;  // 'u', 's' or 'f'
  };
  static constexpr Type types[] = {{"u16", 2, 'u'}, {"s16", 2, 's'}, {"u32", 4, 'u'},
                                   {"s32", 4, 's'}, {"u64", 8, 'u'}, {"s64", 8, 's'},
                                   {"f32", 4, 'f'}, {"f64", 8, 'f'}};
  for (const Type& t : types) {
    InspectedValue v{t.name, missing(), missing()};
    if (count >= t.bytes) {
      for (const bool little : {true, false}) {
        std::string& out = little ? v.le : v.be;
        const std::uint64_t n = gather(bytes, t.bytes, little);
        out = t.kind == 'u'   ? unsigned_text(n)
              : t.kind == 's' ? signed_text(n, t.bytes)
                              : float_value(bytes, t.bytes, little);
      }
    }
    in.values.push_back(std::move(v));
  }
  return in;
}

std::vector<InspectorLine> inspector_lines(const Inspection& in, int width) {
  return width >= inspector::wide_width ? wide_lines(in) : narrow_lines(in);
}

std::string inspector_line_text(const InspectorLine& line, int width) {
  std::string text(static_cast<std::size_t>(std::max(width, 0)), ' ');
  for (const InspectorRun& run : line.runs) {
    for (std::size_t i = 0; i < run.text.size(); ++i) {
      const std::size_t at = static_cast<std::size_t>(run.column) + i;
      if (at < text.size()) text[at] = run.text[i];
    }
  }
  return text;
}

void draw_inspector(Console& c, int left, int top, int width, int height,
                    const std::vector<InspectorLine>& lines) {
  for (int row = 0; row < height; ++row) {
    const bool head = row < static_cast<int>(lines.size()) && lines[row].heading;
    const Cell blank{' ', head ? attr::inspector_heading : attr::inspector_value};
    for (int column = 0; column < width; ++column) c.set_cell(left + column, top + row, blank);
    if (row >= static_cast<int>(lines.size())) continue;
    for (const InspectorRun& run : lines[row].runs) {
      for (std::size_t i = 0; i < run.text.size(); ++i) {
        const int column = run.column + static_cast<int>(i);
        if (column >= width) break;
        c.set_cell(left + column, top + row,
                   Cell{static_cast<std::uint8_t>(run.text[i]), run.attribute});
      }
    }
  }
}

}  // namespace pemzo
