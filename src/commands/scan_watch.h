#pragma once
// The watch over a long scan (a search, a difference scan): after 0.3 s the message line shows
// how far it has come, every 0.25 s, and the keys typed meanwhile are read: Esc cancels, any
// other is dropped. A stop signal also cancels. A run that counts shows its count instead. A scan
// may run in passes (a search that wraps scans a second time from the other end); the percentage is
// of all of them together.

#include <cstdint>

#include "base/file_offset.h"

namespace pemzo {

struct Editor;

class ScanWatch {
 public:
  // `total`: the bytes all passes together will scan; `doing` leads the progress text
  // ("Searching... NN%  Esc cancels").
  ScanWatch(Editor& e, file_offset total, const char* doing = "Searching");
  // The next pass scans from `from`, upward or (`backward`) downward.
  void begin_pass(file_offset from, bool backward);
  // Called after each block with the offset reached; false when the scan is to stop.
  bool operator()(file_offset reached);
  // Whether the progress was shown (the caller then clears it when it has nothing to say).
  bool shown() const { return shown_; }
  // A run that counts what it has done (replace all): the progress shows the count
  // ("Replacing... N replaced  Esc stops") in place of the percentage.
  void count(long done) {
    counting_ = true;
    count_ = done;
  }

 private:
  Editor& e_;
  file_offset total_;
  const char* doing_;
  std::int64_t began_;
  file_offset done_before_ = 0, pass_done_ = 0, pass_from_ = 0;
  bool backward_ = false;
  std::int64_t last_shown_ = 0;
  bool shown_ = false;
  bool counting_ = false;
  long count_ = 0;
};

}  // namespace pemzo
