#pragma once
// The two ways every command key is read.

namespace pemzo {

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
