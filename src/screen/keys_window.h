#pragma once
// The keys window (F11): Pemzo's own keys, those beyond the ones the help window lists, as
// the key table (screen/key_table.h) gives them.

#include <span>
#include <string>
#include <vector>

namespace pemzo {

struct OwnKey {
  const char* key;   // as the user presses it: "Ctrl+G", "F12"
  const char* what;  // what it does, in a few words
};

// Every own key, in the order the window lists them.
std::span<const OwnKey> own_keys();

// The window's text for cputs inside it: a title, then one line per key ("\r\n Ctrl+G   ...").
std::vector<std::string> keys_window_text();

}  // namespace pemzo
