#include "terminal/key_input.h"

#include <algorithm>
#include <cstring>

#include "base/keys.h"
#include "terminal/mouse_report.h"

namespace pemzo::terminal {

void KeyInput::feed(std::string_view bytes, std::int64_t now_ms) {
  const std::size_t n = std::min(bytes.size(), room());
  if (n == 0) return;
  if (inside_ != Decoded::Inside::nothing && len_ == 0 &&
      now_ms - last_byte_ms_ >= sequence_delay_ms)
    inside_ = Decoded::Inside::nothing;
  std::memcpy(bytes_.data() + len_, bytes.data(), n);
  len_ += n;
  last_byte_ms_ = now_ms;
}

std::optional<keystroke> KeyInput::next(std::int64_t now_ms, int* wait_ms) {
  *wait_ms = -1;
  if (peeked_) {
    const keystroke k = *peeked_;
    peeked_.reset();
    return k;
  }
  while (len_ > 0) {
    const std::int64_t waited = now_ms - last_byte_ms_;
    const bool dropping = inside_ != Decoded::Inside::nothing;
    const int delay = len_ == 1 && !dropping ? escape_delay_ms : sequence_delay_ms;
    const std::string_view in(bytes_.data(), len_);
    auto decode = [&](bool more) {
      return dropping ? KeyDecoder::resume(in, inside_, more) : decoder_.decode(in, more);
    };
    // A mouse report is waited for whole rather than dropped as it streams in.
    if (mouse_reports_ && !dropping && waited < sequence_delay_ms && starts_sgr_mouse(in)) {
      *wait_ms = static_cast<int>(std::max<std::int64_t>(1, sequence_delay_ms - waited));
      return std::nullopt;
    }
    Decoded d = decode(waited < delay);
    if (d.kind == Decoded::need_more) {
      if (len_ < bytes_.size()) {
        *wait_ms = static_cast<int>(std::max<std::int64_t>(1, delay - waited));
        return std::nullopt;
      }
      d = decode(false);  // a full buffer settles what it holds
    }
    if (d.kind == Decoded::key) text_.assign(bytes_.data(), d.used);
    if (mouse_reports_ && d.kind == Decoded::ignored && d.inside == Decoded::Inside::nothing) {
      if (const std::optional<MouseReport> r = parse_sgr_mouse(in.substr(0, d.used))) {
        mouse_ = r;
        d.kind = Decoded::key;
        d.word = keys::mouse_report;
      }
    }
    std::memmove(bytes_.data(), bytes_.data() + d.used, len_ - d.used);
    len_ -= d.used;
    inside_ = d.inside;
    if (d.kind != Decoded::key) continue;
    if (suspend_key_ && d.word == *suspend_key_) {
      suspend_requested_ = true;  // the keys after it wait until the run is continued
      *wait_ms = 0;
      return std::nullopt;
    }
    return d.word;
  }
  return std::nullopt;
}

bool KeyInput::peek(std::int64_t now_ms) {
  if (!peeked_) {
    int wait_ms = 0;
    peeked_ = next(now_ms, &wait_ms);
  }
  return peeked_.has_value();
}

void KeyInput::clear() {
  len_ = 0;
  peeked_.reset();
  inside_ = Decoded::Inside::nothing;
}

std::optional<MouseReport> KeyInput::take_mouse_report() {
  std::optional<MouseReport> r = mouse_;
  mouse_.reset();
  return r;
}

bool KeyInput::take_suspend_request() {
  const bool r = suspend_requested_;
  suspend_requested_ = false;
  return r;
}

}  // namespace pemzo::terminal
