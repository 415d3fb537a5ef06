#pragma once
// The watch over a long scan (a search, a difference scan): after 0.3 s the message line shows
// how far it has come, every 0.25 s, and the keys typed meanwhile are read: Esc cancels, any
// other is dropped. A stop signal also cancels.

#include <cstdint>

#include "base/file_offset.h"

namespace pemzo {

struct Editor;

class ScanWatch {
 public:
  // The scan covers [start, end) (or runs from end down to start when backward).
  ScanWatch(Editor& e, file_offset start, file_offset end, bool backward = false);
  // Called after each block with the offset reached; false when the scan is to stop.
  bool operator()(file_offset reached);
  // Whether the progress was shown (the caller then clears it when it has nothing to say).
  bool shown() const { return shown_; }

 private:
  Editor& e_;
  file_offset start_, end_;
  bool backward_;
  std::int64_t began_;
  std::int64_t last_shown_ = 0;
  bool shown_ = false;
};

}  // namespace pemzo
