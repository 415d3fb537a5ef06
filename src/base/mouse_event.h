#pragma once
// One action of the mouse as the terminal reported it: what was done, and on which cell. (The
// bytes of the reports are read by terminal/mouse_sequences.h.)

namespace pemzo {

struct MouseReport {
  enum class Kind { press, release, wheel_up, wheel_down, other };
  Kind kind = Kind::other;
  int button = 0;  // with press and release: 0 left, 1 middle, 2 right
  int column = 0;  // the cell, 1-based from the terminal's top left corner
  int row = 0;
  bool operator==(const MouseReport&) const = default;
};

}  // namespace pemzo
