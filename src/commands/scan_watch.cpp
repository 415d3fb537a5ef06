#include "commands/scan_watch.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/keys.h"
#include "commands/editor.h"
#include "commands/key_reading.h"
#include "commands/page_display.h"
#include "screen/layout.h"

namespace pemzo {
namespace {

constexpr std::int64_t progress_after_ms = 300;
constexpr std::int64_t progress_every_ms = 250;

}  // namespace

ScanWatch::ScanWatch(Editor& e, file_offset total, const char* doing)
    : e_(e), total_(std::max<file_offset>(total, 1)), doing_(doing), began_(e.host.now_ms()) {}

void ScanWatch::begin_pass(file_offset from, bool backward) {
  done_before_ += pass_done_;
  pass_done_ = 0;
  pass_from_ = from;
  backward_ = backward;
}

bool ScanWatch::operator()(file_offset reached) {
  if (e_.host.stop_signal() != 0 || e_.keys.input_ended) return false;
  pass_done_ = backward_ ? pass_from_ - reached : reached - pass_from_;
  const std::int64_t now = e_.host.now_ms();
  if (now - began_ < progress_after_ms) return true;
  if (!shown_ || now - last_shown_ >= progress_every_ms) {
    shown_ = true;
    last_shown_ = now;
    const double done = static_cast<double>(done_before_ + pass_done_);
    const auto percent = static_cast<int>(done * 100.0 / static_cast<double>(total_));
    show_message(
        e_, 1, 0, attr::not_found,
        counting_ ? std::string(doing_) + "... " + std::to_string(count_) + " replaced  Esc stops"
                  : std::string(doing_) + "... " + std::to_string(percent) + "%  Esc cancels");
    present(e_);
  }
  // Keys typed while the progress shows are read here: Esc cancels, any other is dropped.
  // The end of input (the terminal hung up, also when SIGHUP never came because it is blocked
  // or ignored) ends the scan and then the run: nobody is left to wait for.
  while (e_.ui != nullptr && e_.ui->key_waiting()) {
    const std::optional<keystroke> key = e_.ui->take_key();
    if (!key) {
      e_.keys.input_ended = true;
      return false;
    }
    if (*key == keys::esc) return false;
  }
  return true;
}

}  // namespace pemzo
