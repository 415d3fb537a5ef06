#include "terminal/key_input.h"

#include <algorithm>
#include <cstring>

namespace pemzo::terminal {

void KeyInput::feed(std::string_view bytes, std::int64_t now_ms) {
  const std::size_t n = std::min(bytes.size(), room());
  if (n == 0) return;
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
    const int delay = len_ == 1 ? escape_delay_ms : sequence_delay_ms;
    const bool more = waited < delay && len_ < bytes_.size();
    const Decoded d = decoder_.decode(std::string_view(bytes_.data(), len_), more);
    if (d.kind == Decoded::need_more) {
      *wait_ms = static_cast<int>(std::max<std::int64_t>(1, delay - waited));
      return std::nullopt;
    }
    std::memmove(bytes_.data(), bytes_.data() + d.used, len_ - d.used);
    len_ -= d.used;
    if (d.kind == Decoded::key) return d.word;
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
}

}  // namespace pemzo::terminal
