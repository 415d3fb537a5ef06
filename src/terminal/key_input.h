#pragma once
// Keys from the terminal's raw bytes: the bytes read and not decoded yet, the wait that tells a
// lone Esc from the start of a sequence, and the keystroke words the key decoder makes of them.
// A sequence or a terminal's report longer than the buffer is dropped as it streams in, so no
// tail of it is ever taken for keys. Pure: the caller reads the bytes and says what time it is.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/keystroke.h"
#include "base/mouse_report.h"
#include "terminal/key_decoder.h"

namespace pemzo::terminal {

class KeyInput {
 public:
  static constexpr int escape_delay_ms = 25;     // a lone Esc is the Esc key after this long
  static constexpr int sequence_delay_ms = 100;  // the rest of a started sequence may take longer

  explicit KeyInput(KeyDecoder decoder) : decoder_(std::move(decoder)) {}
  void set_decoder(KeyDecoder decoder) { decoder_ = std::move(decoder); }

  // Bytes that feed() still takes.
  std::size_t room() const { return bytes_.size() - len_; }
  // Append bytes read at `now_ms` (those past room() are dropped). A sequence being dropped
  // that has had no byte for sequence_delay_ms is over: these bytes start afresh.
  void feed(std::string_view bytes, std::int64_t now_ms);

  // The next key, or nullopt with *wait_ms the time after which a started sequence is settled
  // (-1 when nothing waits to be settled). A key that peek() found comes first.
  std::optional<keystroke> next(std::int64_t now_ms, int* wait_ms);
  // Whether a whole key is there, kept for next().
  bool peek(std::int64_t now_ms);
  // The bytes of the key handed out last (peek() decodes the key next() then hands out).
  const std::string& text() const { return text_; }
  // Whether bytes wait that make no key yet.
  bool pending() const { return len_ > 0; }
  // Drop everything not taken yet.
  void clear();

  // The key that asks for a suspension (the terminal's suspend character, Ctrl+Z): next() and
  // peek() never hand it out; they stop at it and note the request for take_suspend_request().
  // None at first.
  void set_suspend_key(std::optional<keystroke> key) { suspend_key_ = key; }
  bool take_suspend_request();

  // With mouse reports on, a whole SGR mouse report comes out of next() as the word
  // keys::mouse_report, its content kept for take_mouse_report(); off (at first), it is
  // dropped as any other unknown sequence.
  void set_mouse_reports(bool on) { mouse_reports_ = on; }
  std::optional<MouseReport> take_mouse_report();

 private:
  KeyDecoder decoder_;
  std::array<char, 64> bytes_{};
  std::size_t len_ = 0;
  std::int64_t last_byte_ms_ = 0;
  std::optional<keystroke> peeked_;
  Decoded::Inside inside_ = Decoded::Inside::nothing;  // what is being dropped
  std::optional<keystroke> suspend_key_;
  bool suspend_requested_ = false;
  std::string text_;
  bool mouse_reports_ = false;
  std::optional<MouseReport> mouse_;  // the report of the last keys::mouse_report handed out
};

}  // namespace pemzo::terminal
