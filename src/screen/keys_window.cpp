/*
 * Selects the key table rows that have a shown text, at compile time, and formats them as strings
 * to print one after another. One pass counts them to size the array and a second fills it, so
 * both must apply the same test.
 */
#include "screen/keys_window.h"

#include <array>

#include "screen/key_table.h"

namespace pemzo {
namespace {

constexpr int window_row_count() {
  int n = 0;
  for (const KeyRow& r : key_rows) n += r.shown != nullptr;
  return n;
}

// The key table's rows that the window shows, in its order.
constexpr std::array<OwnKey, window_row_count()> make_own_key_table() {
  std::array<OwnKey, window_row_count()> t{};
  std::size_t i = 0;
  for (const KeyRow& r : key_rows)
    if (r.shown != nullptr) t[i++] = OwnKey{r.shown, r.what};
  return t;
}

constexpr std::array<OwnKey, window_row_count()> own_key_table = make_own_key_table();

constexpr int key_column_width = 8;

}  // namespace

std::span<const OwnKey> own_keys() {
  return own_key_table;
}

std::vector<std::string> keys_window_text() {
  std::vector<std::string> text = {"Pemzo's own keys (F1 shows the others)"};
  for (const OwnKey& k : own_keys()) {
    std::string line = "\r\n ";
    line += k.key;
    // Pads to the 8-character column plus one blank: "F11" gets 6 blanks, "Ctrl+N/P" gets 1. The
    // sizes are unsigned, so a shown key must fit the column.
    line.append(static_cast<std::size_t>(key_column_width) - std::string(k.key).size() + 1, ' ');
    line += k.what;
    text.push_back(std::move(line));
  }
  text.push_back("\r\n Any key closes this window.");
  return text;
}

}  // namespace pemzo
