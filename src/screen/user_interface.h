#pragma once
// The one seam between the editor and a real or headless terminal: present the console's cells
// and cursor, hand out keystroke words. Picked once by the program's entry (or by a test).

#include <cstdint>
#include <optional>

#include "base/keystroke.h"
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
  // take_key, giving up after about `timeout_ms` without a key: nullopt with `*timed_out` set.
  // An interface without a clock of its own waits as take_key does.
  virtual std::optional<keystroke> take_key_within(int timeout_ms, bool* timed_out) {
    (void)timeout_ms;
    *timed_out = false;
    return take_key();
  }
};

}  // namespace pemzo
