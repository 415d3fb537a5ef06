#pragma once
// Pemzo's own texts on the message line (its notices, questions and prompts, beside the fixed
// texts the screen has always shown) are written to end one blank before the Page field as it
// is drawn, so that they never cover Page or Changes and say their whole meaning in that room:
// 53 columns while the field stands at column 55 (page numbers up to five digits), fewer once
// a longer number moves it left.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace pemzo {

struct PageField;

// The columns from column 1 that an own text may take with the Page field as `page` drew it
// last (at its usual column before it is first drawn).
int own_text_room(const PageField& page);

// "1 change", "2 changes": `n` and the noun that agrees with it.
std::string counted(std::uint64_t n, std::string_view one, std::string_view many);

// `head` + `name` + `tail` within `room` columns: `name` (already one cell per character)
// gives way first, as "..." and its last cells, or "..." alone; the head and tail, which carry
// the meaning, stay whole.
std::string with_name_cut(std::string_view head, std::string_view name, std::string_view tail,
                          int room);

// The first of `forms` (longest first) that fits `room` columns; the last one, cut to the
// room, when none does.
std::string first_fitting(std::initializer_list<std::string> forms, int room);

}  // namespace pemzo
