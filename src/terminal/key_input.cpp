#include "terminal/key_input.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/keys.h"
#include "terminal/mouse_sequences.h"

namespace pemzo::terminal {

namespace {

// Whether `in` starts a cursor or function key's sequence, also after the Esc that makes it an
// Alt key: Esc [ or Esc O.
bool starts_key_sequence(std::string_view in) {
  if (in.starts_with("\x1b\x1b")) in.remove_prefix(1);
  return in.starts_with("\x1b[") || in.starts_with("\x1bO");
}

}  // namespace

void KeyInput::feed(std::string_view bytes) {
  const std::size_t n = std::min(bytes.size(), room());
  if (n == 0) return;
  std::memcpy(bytes_.data() + len_, bytes.data(), n);
  len_ += n;
  quiet_ = false;
}

void KeyInput::nothing_ready(std::int64_t now_ms) {
  if (!quiet_) {
    quiet_ = true;
    quiet_since_ms_ = now_ms;
  }
  quiet_seen_ms_ = std::max(quiet_seen_ms_, now_ms);
}

bool KeyInput::quiet_for(int delay, std::int64_t now_ms, int* wait_ms,
                         std::int64_t since_ms) const {
  const std::int64_t from = std::max(quiet_since_ms_, since_ms);
  if (quiet_ && quiet_seen_ms_ - from >= delay) return true;
  // Not looked yet since the last bytes, or the delay is over but not seen to be: look now.
  const std::int64_t left = quiet_ ? delay - (now_ms - from) : 0;
  *wait_ms = static_cast<int>(std::max<std::int64_t>(0, left));
  return false;
}

void KeyInput::consume(std::size_t n) {
  std::memmove(bytes_.data(), bytes_.data() + n, len_ - n);
  len_ -= n;
}

// The bytes of a paste up to its end mark, kept up to max_paste; an end mark split between
// reads is kept back until the rest of it comes.
std::optional<InputEvent> KeyInput::gather_paste(std::int64_t now_ms, int* wait_ms) {
  const std::string_view in(bytes_.data(), len_);
  auto keep = [&](std::string_view text) {
    const std::size_t n = std::min(text.size(), InputEvent::max_paste - paste_.text.size());
    paste_.text.append(text.substr(0, n));
    if (n < text.size()) paste_.cut = true;
  };
  auto finish = [&]() -> std::optional<InputEvent> {
    in_paste_ = false;
    InputEvent done = std::move(paste_);
    paste_ = InputEvent{};
    if (std::exchange(discard_paste_, false)) return std::nullopt;
    return done;
  };
  if (const std::size_t end = in.find(paste_end); end != std::string_view::npos) {
    keep(in.substr(0, end));
    consume(end + paste_end.size());
    return finish();
  }
  std::size_t held = 0;  // a tail that may be the start of the end mark
  for (std::size_t k = std::min(paste_end.size() - 1, in.size()); k > 0 && held == 0; --k)
    if (paste_end.starts_with(in.substr(in.size() - k))) held = k;
  keep(in.substr(0, in.size() - held));
  consume(in.size() - held);
  if (quiet_for(paste_delay_ms, now_ms, wait_ms)) {
    // The end mark never came: what arrived may be any part of the paste, so none of it is
    // entered. The paste comes out empty and marked, for the editor to say so.
    len_ = 0;
    paste_.text.clear();
    paste_.cut = false;
    paste_.unended = true;
    return finish();
  }
  return std::nullopt;
}

std::optional<InputEvent> KeyInput::next_input(std::int64_t now_ms, int* wait_ms) {
  *wait_ms = -1;
  if (peeked_) {
    std::optional<InputEvent> e = std::move(peeked_);
    peeked_.reset();
    return e;
  }
  for (;;) {
    if (in_paste_) {
      if (std::optional<InputEvent> e = gather_paste(now_ms, wait_ms)) return e;
      if (in_paste_) return std::nullopt;
      continue;  // a cleared paste ended: what follows it
    }
    const bool lagging_rest =
        inside_ == Decoded::Inside::csi || inside_ == Decoded::Inside::old_mouse;
    if (len_ == 0) {
      // A sequence being dropped is over once the terminal has been quiet for a while; so is
      // the wait for the rest of a lone Esc's sequence.
      const int over_after = lagging_rest ? link_lag_ms : sequence_delay_ms;
      if (inside_ != Decoded::Inside::nothing &&
          quiet_for(over_after, now_ms, wait_ms, inside_since_ms_)) {
        inside_ = Decoded::Inside::nothing;
        *wait_ms = -1;
      }
      if (lone_esc_ms_ && quiet_for(link_lag_ms, now_ms, wait_ms, *lone_esc_ms_)) {
        lone_esc_ms_.reset();
        *wait_ms = -1;
      }
      return std::nullopt;
    }
    const bool dropping = inside_ != Decoded::Inside::nothing;
    std::string_view in(bytes_.data(), len_);
    // A [ or O soon after a lone Esc is the rest of the sequence the Esc began: read with the
    // Esc put back in front, and dropped whatever it makes.
    std::string esc_restored;
    if (lone_esc_ms_ && !dropping && (in[0] == '[' || in[0] == 'O')) {
      esc_restored = "\x1b";
      esc_restored += in;
      in = esc_restored;
    }
    const bool restored = !esc_restored.empty();
    const int delay = in.size() == 1 && !dropping                              ? escape_delay_ms
                      : lagging_rest || (!dropping && starts_key_sequence(in)) ? link_lag_ms
                                                                               : sequence_delay_ms;
    auto decode = [&](bool more) {
      return dropping ? KeyDecoder::resume(in, inside_, more, missing_) : decoder_.decode(in, more);
    };
    int wait = -1;
    const bool settled = quiet_for(delay, now_ms, &wait);
    // A mouse report is waited for whole rather than dropped as it streams in (its start is
    // longer than one byte, so `settled` counts the sequence delay).
    if (mouse_reports_ && !dropping && !settled && starts_sgr_mouse(in)) {
      *wait_ms = wait;
      return std::nullopt;
    }
    Decoded d = decode(!settled);
    if (d.kind == Decoded::need_more) {
      if (len_ < bytes_.size()) {
        *wait_ms = wait;
        return std::nullopt;
      }
      // A full buffer settles what it holds.
      d = dropping ? KeyDecoder::resume(in, inside_, true, missing_) : decoder_.settle_full(in);
    }
    lone_esc_ms_.reset();
    if (d.inside != Decoded::Inside::nothing && d.inside != inside_) inside_since_ms_ = now_ms;
    if (restored) {
      consume(std::max<std::size_t>(d.used, 2) - 1);
      inside_ = d.inside;
      missing_ = d.missing;
      if (d.kind == Decoded::paste_start) {
        in_paste_ = discard_paste_ = true;
        paste_ = InputEvent{InputEvent::Kind::paste, 0, {}, false};
      }
      continue;
    }
    if (d.kind == Decoded::key) text_.assign(bytes_.data(), d.used);
    if (mouse_reports_ && d.kind == Decoded::ignored && d.inside == Decoded::Inside::nothing) {
      const std::string_view report = in.substr(0, d.used);
      std::optional<MouseReport> r = parse_sgr_mouse(report);
      if (!r) r = parse_old_mouse(report);
      if (r) {
        mouse_ = r;
        d.kind = Decoded::key;
        d.word = keys::mouse_report;
      }
    }
    consume(d.used);
    inside_ = d.inside;
    missing_ = d.missing;
    if (d.kind == Decoded::paste_start) {
      in_paste_ = true;
      paste_ = InputEvent{InputEvent::Kind::paste, 0, {}, false};
      continue;
    }
    if (d.kind != Decoded::key) continue;
    if (suspend_key_ && d.word == *suspend_key_) {
      suspend_requested_ = true;  // the keys after it wait until the run is continued
      *wait_ms = 0;
      return std::nullopt;
    }
    if (d.word == keys::esc && d.used == 1) lone_esc_ms_ = now_ms;
    InputEvent key{InputEvent::Kind::key, d.word, {}, false};
    key.esc_prefixed = d.esc_prefixed;
    return key;
  }
}

std::optional<keystroke> KeyInput::next(std::int64_t now_ms, int* wait_ms) {
  for (;;) {
    std::optional<InputEvent> e = next_input(now_ms, wait_ms);
    if (!e) return std::nullopt;
    if (e->kind == InputEvent::Kind::key) return e->key;
  }
}

bool KeyInput::peek(std::int64_t now_ms) {
  while (!peeked_ || peeked_->kind != InputEvent::Kind::key) {
    int wait_ms = 0;
    peeked_.reset();
    peeked_ = next_input(now_ms, &wait_ms);
    if (!peeked_) return false;
  }
  return true;
}

void KeyInput::clear() {
  len_ = 0;
  peeked_.reset();
  inside_ = Decoded::Inside::nothing;
  if (in_paste_) {
    discard_paste_ = true;
    paste_.text.clear();
  }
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
