#include "commands/byte_classes.h"

#include <cstdint>
#include <iterator>

#include "commands/editor.h"
#include "commands/page_display.h"
#include "commands/selection.h"
#include "screen/layout.h"
#include "screen/page_view.h"

namespace pemzo {
namespace {

struct LegendItem {
  const char* text;
  std::uint8_t attribute;
};
// "Bytes: 00 text space control 80-FE FF", each class named in its own attribute.
constexpr LegendItem legend_items[] = {
    {"Bytes:", attr::prompt},     {"00", attr::class_nul},          {"text", attr::class_text},
    {"space", attr::class_space}, {"control", attr::class_control}, {"80-FE", attr::class_high},
    {"FF", attr::class_ff},
};

void read_message_line(const Console& c, ByteClassLegend::Line& line) {
  for (int i = 0; i < layout::message_width; ++i)
    line[static_cast<std::size_t>(i)] = c.cell(i + 1, layout::message_row);
}

void write_message_line(Console& c, const ByteClassLegend::Line& line) {
  for (int i = 0; i < layout::message_width; ++i)
    c.set_cell(i + 1, layout::message_row, line[static_cast<std::size_t>(i)]);
}

void show_legend(Editor& e) {
  ByteClassLegend& l = e.legend;
  read_message_line(e.console, l.covered);
  l.covered_message_shown = e.st.message_shown;
  // The first item as a message (which blanks a standing one first), the rest after it.
  show_message(e, layout::message_row - 1, 0, legend_items[0].attribute, legend_items[0].text);
  for (std::size_t i = 1; i < std::size(legend_items); ++i) {
    e.console.textattr(attr::blank_message);
    e.console.putch(' ');
    e.console.textattr(legend_items[i].attribute);
    e.console.cputs(legend_items[i].text);
  }
  read_message_line(e.console, l.shown);
  l.standing = true;
}

void take_legend_back(Editor& e) {
  ByteClassLegend& l = e.legend;
  if (!l.standing) return;
  l.standing = false;
  ByteClassLegend::Line now;
  read_message_line(e.console, now);
  if (now != l.shown) return;  // another message or a clear took its place
  write_message_line(e.console, l.covered);
  e.st.message_shown = l.covered_message_shown;
}

}  // namespace

void toggle_byte_classes(Editor& e) {
  EditorState& s = e.st;
  s.show_byte_classes = !s.show_byte_classes;
  lift_selection(e);  // the selection's cells take their colours from what lies under them
  // In place rather than drawn again, so that turning them off gives back every cell as it was.
  recolour_byte_classes(e.console, e.view.columns, e.doc.page().page_buffer.data(),
                        e.doc.page().bytes_in_page, s.show_byte_classes);
  if (s.show_byte_classes)
    show_legend(e);
  else
    take_legend_back(e);
}

}  // namespace pemzo
