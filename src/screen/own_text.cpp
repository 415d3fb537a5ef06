/*
 * Fits message texts to a width in columns, either by shortening a name inside a text or by
 * choosing among ready-made wordings.
 */
#include "screen/own_text.h"

#include <algorithm>

#include "screen/fields.h"
#include "screen/layout.h"

namespace pemzo {

int own_text_room(const PageField& page) {
  const int column = page.width > 0 ? page.column : layout::page_column;
  // Never below the message line itself, whatever the field does.
  return std::max(column - 2, layout::message_width);
}

std::string counted(std::uint64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string with_name_cut(std::string_view head, std::string_view name, std::string_view tail,
                          int room) {
  const std::size_t fixed = head.size() + tail.size();
  const std::size_t left = room > 0 && static_cast<std::size_t>(room) > fixed
                               ? static_cast<std::size_t>(room) - fixed
                               : 0;
  std::string shown(name);
  // With 10 columns left, a 20-character name becomes "..." and its last 7. Below 3 columns "..."
  // still goes in, so the result can then exceed `room`.
  if (shown.size() > left)
    shown = "..." + shown.substr(shown.size() - std::max<std::size_t>(left, 3) + 3);
  return std::string(head) + shown + std::string(tail);
}

std::string first_fitting(std::initializer_list<std::string> forms, int room) {
  // A negative room counts as 0, which yields an empty string; unlike with_name_cut, the result
  // never exceeds the room.
  const auto fits = static_cast<std::size_t>(std::max(room, 0));
  std::string last;
  for (const std::string& form : forms) {
    if (form.size() <= fits) return form;
    last = form;
  }
  return last.substr(0, fits);
}

}  // namespace pemzo
