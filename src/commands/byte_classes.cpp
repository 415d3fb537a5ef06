#include "commands/byte_classes.h"

#include <cstdint>
#include <iterator>

#include "commands/editor.h"
#include "commands/page_display.h"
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

void show_legend(Editor& e) {
  ByteClassLegend& l = e.legend;
  l.covered = e.st.message;
  // The first item as a message (which blanks a standing one first), the rest after it.
  show_message(e, layout::message_row - 1, 0, legend_items[0].attribute, legend_items[0].text,
               MessageOwner::byte_classes);
  for (std::size_t i = 1; i < std::size(legend_items); ++i) {
    add_to_message(e.console, e.st.message, attr::blank_message, " ");
    add_to_message(e.console, e.st.message, legend_items[i].attribute, legend_items[i].text);
  }
  l.standing = true;
}

void take_legend_back(Editor& e) {
  ByteClassLegend& l = e.legend;
  if (!l.standing) return;
  l.standing = false;
  // Another message or a clear took its place: that stands.
  if (!e.st.message.is(MessageOwner::byte_classes)) return;
  restore_message_line(e.console, e.st.message, l.covered);
}

}  // namespace

void toggle_byte_classes(Editor& e) {
  EditorState& s = e.st;
  s.show_byte_classes = !s.show_byte_classes;
  // In place rather than drawn again, so that turning them off gives back every cell as it was.
  recolour_byte_classes(e.console, e.view, e.doc.page().page_buffer.data(), s.show_byte_classes);
  if (s.show_byte_classes)
    show_legend(e);
  else
    take_legend_back(e);
}

}  // namespace pemzo
