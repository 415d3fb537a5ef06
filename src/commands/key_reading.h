#pragma once
// The two ways every command key is read.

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

struct Editor;

// Called about once a second while the editor waits for a key, to look at what may change
// meanwhile (the file's length); it may draw.
using idle_check = void (*)(Editor&);
inline constexpr int idle_check_ms = 1000;

// One code of a key press: a character 1 to 0x7F, or 0 with the scan code pending for the
// next call, or the pending scan code. Waits in the kernel when no key is there, waking every
// idle_check_ms for `idle` when one is given.
int read_key(Editor& e, idle_check idle = nullptr);
// One code per key press; sets key_is_ascii (code >= 0x31) and keeps the key's whole word in
// last_word. Leaves nothing pending. An Alt key that came as Esc and a key (esc_prefixed)
// gives 0 and then 0xFF, a code that types and answers nothing: only its word can act.
int read_command_key(Editor& e, idle_check idle = nullptr);
// read_command_key where the main loop waits for a command, which takes pastes and mouse
// reports too: a paste gives KeyReader::paste_code with the paste in e.keys.paste, a mouse report
// the word keys::mouse_report with the report in e.keys.mouse. Every other wait for a key drops
// both: they never answer a question or close a window.
int read_loop_key(Editor& e, idle_check idle = nullptr);

}  // namespace pemzo
