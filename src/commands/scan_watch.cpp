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

ScanWatch::ScanWatch(Editor& e, file_offset start, file_offset end, bool backward)
    : e_(e), start_(start), end_(end), backward_(backward), began_(e.host.now_ms()) {}

bool ScanWatch::operator()(file_offset reached) {
  if (e_.host.stop_signal() != 0) return false;
  const std::int64_t now = e_.host.now_ms();
  if (now - began_ < progress_after_ms) return true;
  if (!shown_ || now - last_shown_ >= progress_every_ms) {
    shown_ = true;
    last_shown_ = now;
    const file_offset span = std::max<file_offset>(end_ - start_, 1);
    const file_offset done = backward_ ? end_ - reached : reached - start_;
    const auto percent =
        static_cast<int>(static_cast<double>(done) * 100.0 / static_cast<double>(span));
    show_message(e_, 1, 0, attr::not_found,
                 "Searching... " + std::to_string(percent) + "%  Esc cancels");
    present(e_);
  }
  while (e_.ui != nullptr && e_.ui->key_waiting()) {
    const std::optional<keystroke> key = e_.ui->take_key();
    if (!key) break;
    if (*key == keys::esc) return false;
  }
  return true;
}

}  // namespace pemzo
