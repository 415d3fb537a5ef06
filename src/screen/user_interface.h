#pragma once
// The one seam between the editor and a real or headless terminal: present the console's cells
// and cursor, hand out keystroke words. Picked once by the program's entry (or by a test).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/keystroke.h"
#include "base/mouse_report.h"
#include "screen/console.h"

namespace pemzo {

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  // Make the terminal show the console's cells and hardware cursor (only what changed is
  // sent), and ring the bell for each pending beep.
  virtual void present(Console& console) = 0;
  // Whether a keystroke waits, without taking it (BIOS keyboard 11h). Never blocks.
  virtual bool key_waiting() = 0;
  // Take the next keystroke word, waiting for one in the kernel (BIOS keyboard 10h).
  // nullopt when input has ended for good (the terminal hung up, a test script ran out).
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
};

}  // namespace pemzo
