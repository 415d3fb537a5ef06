#pragma once
// What the key reading keeps between keys (commands/key_reading.h reads keys into it).

#include <cstdint>
#include <optional>

#include "base/keystroke.h"
#include "base/mouse_event.h"
#include "screen/user_interface.h"

namespace pemzo {

// What the key reading keeps between keys: the second half of a key, the last word, the
// paste and the mouse report it took.
struct KeyReader {
  static constexpr int paste_code = -2;  // read_loop_key took a paste, now in `paste`
  // The scan code the next read_key returns without reading a key: the second half of a key
  // that types no character. Empty when nothing is pending.
  std::optional<std::uint8_t> pending_scan_code;
  bool key_is_ascii = false;
  keystroke last_word = 0;   // the whole keystroke word of the key read last
  bool input_ended = false;  // the keyboard reported the end of input
  // Mouse reports are taken only while the main loop waits for a command; anywhere else they
  // are dropped. `mouse` holds the one read with the word keys::mouse_report.
  bool mouse_wanted = false;
  std::optional<MouseReport> mouse;
  InputEvent paste;  // the paste read_loop_key took last
};

}  // namespace pemzo
