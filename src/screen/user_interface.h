#pragma once
// The one seam between the editor and a real or headless terminal: present the console's cells
// and cursor, hand out keystroke words. Picked once by the program's entry (or by a test).

#include <cstdint>
#include <optional>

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
  // The mouse report that came as the word keys::mouse_report last handed out by take_key(),
  // once; nullopt when there is none (no mouse, or already taken).
  virtual std::optional<MouseReport> take_mouse_report() { return std::nullopt; }
};

}  // namespace pemzo
