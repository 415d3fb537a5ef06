#include "screen/keys_window.h"

namespace pemzo {
namespace {

// One row per key: a new command adds its row here. Each line is at most 76 characters, so
// that none wraps inside the window.
constexpr OwnKey own_key_table[] = {
    {"Ctrl+G", "Go to an offset: 0x1F0 or 1F0h hex, 496 decimal, +N or -N moves"},
    {"Ctrl+N/P", "Next or previous match of the last search, wrapping at the ends"},
    {"Ctrl+F", "Search for text in any case"},
    {"Ctrl+E", "Search for text as UTF-16 (LE or BE, whichever comes first)"},
    {"Ctrl+R", "Replace the matches of the last search: Y, N, A (all), Esc"},
    {"Ctrl+W", "Write the changes into the file now and go on editing"},
    {"Ctrl+U", "Undo the newest change"},
    {"Ctrl+K", "Byte classes in colour, on or off"},
    {"Ctrl+O", "Compare with a second file (an empty answer ends the comparison)"},
    {"Ctrl+D", "Next byte that differs from the second file"},
    {"Alt+P", "Previous byte that differs from the second file (also Ctrl+B)"},
    {"Ctrl+T", "Mark, or clear it: selects the bytes from the mark to the cursor"},
    {"Ctrl+C", "Copy selection or byte: hex, C array, base64, text, or to a file"},
    {"Ctrl+Z", "Suspend Pemzo; fg in the shell brings it back"},
    {"Ctrl+L", "Paint the whole screen anew"},
    {"F11", "This window"},
    {"F12", "Data inspector: the bytes at the cursor as numbers"},
};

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
    line.append(static_cast<std::size_t>(key_column_width) - std::string(k.key).size() + 1, ' ');
    line += k.what;
    text.push_back(std::move(line));
  }
  text.push_back("\r\n Any key closes this window.");
  return text;
}

}  // namespace pemzo
