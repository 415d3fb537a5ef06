#pragma once
// The one seam between the editor and a real or headless terminal: present the console's cells
// and cursor, hand out keystroke words. Picked once by the program's entry (or by a test).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/keystroke.h"
#include "base/mouse_event.h"
#include "screen/console.h"

namespace pemzo {

// One unit of input: a key press, or a block of text the terminal marked as pasted (which must
// never be taken for keys). A mouse report comes as the key keys::mouse_report, its content
// from take_mouse_report().
struct InputEvent {
  enum class Kind { key, paste };
  Kind kind = Kind::key;
  keystroke key = 0;  // with key
  std::string text;   // with paste: the pasted bytes as the terminal sent them
  bool cut = false;   // with paste: it was longer than max_paste, and `text` holds its start
  // With paste: its end mark never came, so `text` is empty: none of it may be entered.
  bool unended = false;
  // With key: an Alt key that came as Esc and a key, which may as well have been Esc, then
  // that key; it is taken only by its whole word (an own command), never for its code.
  bool esc_prefixed = false;
  static constexpr std::size_t max_paste = 1 << 20;
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  // Make the terminal show the console's cells and hardware cursor (only what changed is
  // sent), and ring the bell for each pending beep.
  virtual void present(Console& console) = 0;
  // Paint every cell at the next present(), whatever the terminal is thought to show (other
  // output may have written over it).
  virtual void paint_anew() {}
  // Whether a keystroke waits, without taking it (BIOS keyboard 11h). Never blocks.
  virtual bool key_waiting() = 0;
  // Take the next keystroke word, waiting for one in the kernel (BIOS keyboard 10h).
  // nullopt when input has ended for good (the terminal hung up, a test script ran out).
  // Pastes that arrive meanwhile are dropped: a paste never stands for keys.
  virtual std::optional<keystroke> take_key() = 0;
  // The bytes of the character typed by the key taken last, when it was one outside ASCII
  // (whose word is 0x0000): its UTF-8 bytes, or the one byte of another character set.
  virtual std::string key_text() { return {}; }
  // Where a frame comes from when the terminal's size changes between two presents: the
  // display asks it for the screen as it is now (which may be laid out for the new size) and
  // paints that at once. Without one, the frame presented last is painted again.
  virtual void set_frame_source(std::function<Console&()> source) { (void)source; }
  // The mouse report that came as the word keys::mouse_report last handed out by take_key(),
  // once; nullopt when there is none (no mouse, or already taken).
  virtual std::optional<MouseReport> take_mouse_report() { return std::nullopt; }
  // Take the next input of any kind, waiting for one as take_key() does. A terminal that knows
  // no other kinds hands out its keys.
  virtual std::optional<InputEvent> take_input() {
    const std::optional<keystroke> k = take_key();
    if (!k) return std::nullopt;
    return InputEvent{InputEvent::Kind::key, *k, {}, false};
  }
  // take_input, giving up after about `timeout_ms` without an input: nullopt with `*timed_out`
  // set. An interface without a clock of its own waits as take_input does.
  virtual std::optional<InputEvent> take_input_within(int timeout_ms, bool* timed_out) {
    (void)timeout_ms;
    *timed_out = false;
    return take_input();
  }
};

}  // namespace pemzo
