#pragma once
// The one seam between the editor and a real or headless terminal: present the console's cells
// and cursor, hand out keystroke words. Picked once by the program's entry (or by a test).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/keystroke.h"
#include "screen/console.h"

namespace pemzo {

// One unit of input: a key press, or a block of text the terminal marked as pasted (which must
// never be taken for keys). Further kinds of input (mouse reports) join as kinds of their own.
struct InputEvent {
  enum class Kind { key, paste };
  Kind kind = Kind::key;
  keystroke key = 0;  // with key
  std::string text;   // with paste: the pasted bytes as the terminal sent them
  bool cut = false;   // with paste: it was longer than max_paste, and `text` holds its start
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
  // Take the next input of any kind, waiting for one as take_key() does. A terminal that knows
  // no other kinds hands out its keys.
  virtual std::optional<InputEvent> take_input() {
    const std::optional<keystroke> k = take_key();
    if (!k) return std::nullopt;
    return InputEvent{InputEvent::Kind::key, *k, {}, false};
  }
};

}  // namespace pemzo
