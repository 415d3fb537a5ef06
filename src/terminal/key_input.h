#pragma once
// Keys from the terminal's raw bytes: the bytes read and not decoded yet, the wait that tells a
// lone Esc from the start of a sequence, and the keystroke words the key decoder makes of them.
// A sequence or a terminal's report longer than the buffer is dropped as it streams in, so no
// tail of it is ever taken for keys. Text the terminal marks as pasted is gathered whole and
// handed out as one paste. Pure: the caller reads the bytes, says when it found none ready,
// and says what time it is.
//
// Nothing that waits is settled on the clock alone: an incomplete start counts as ended only
// after the caller has looked at the terminal and found nothing more for the whole delay
// (nothing_ready), so bytes that sat unread while the editor was busy can never split a
// sequence, whatever the read size.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/keystroke.h"
#include "base/mouse_event.h"
#include "screen/user_interface.h"
#include "terminal/key_decoder.h"

namespace pemzo::terminal {

class KeyInput {
 public:
  // A lone Esc is the Esc key after this long: more than a 300-baud line's 33 ms between the
  // bytes of one key, and still too short to feel.
  static constexpr int escape_delay_ms = 50;
  static constexpr int sequence_delay_ms = 100;  // the rest of a started string may take longer
  // Once Esc [ or Esc O has come, the rest of the cursor or function key's sequence is waited
  // for as long as a lagging link may hold it back, so that its tail is never typed; the rare
  // Alt+[ and Alt+O give way.
  static constexpr int link_lag_ms = 1000;
  // Once a paste's start mark has come, everything up to its end mark is paste, however long
  // the link pauses within it; after this long without a byte the end counts as lost, and
  // the paste is refused whole.
  static constexpr int paste_delay_ms = 10000;
  // A report or sequence settled before its end, and a lone Esc handed out as the Esc key, may
  // be followed by the rest that the link held back: what comes within link_lag_ms of them
  // is taken as that rest and dropped (an old mouse report's missing bytes; a [ or O after
  // the Esc, read to the end of the sequence it starts, a paste's start mark then the whole
  // paste), never typed.

  explicit KeyInput(KeyDecoder decoder) : decoder_(std::move(decoder)) {}
  void set_decoder(KeyDecoder decoder) { decoder_ = std::move(decoder); }

  // Bytes that feed() still takes.
  std::size_t room() const { return bytes_.size() - len_; }
  // Append bytes read (those past room() are dropped).
  void feed(std::string_view bytes);
  // The terminal had nothing ready at `now_ms`: the delays count from the first such look
  // after the last bytes fed.
  void nothing_ready(std::int64_t now_ms);

  // The next input, or nullopt with *wait_ms the time to wait for more bytes before looking
  // again (0: look at once, without waiting; -1: nothing waits to be settled). An input that
  // peek() found comes first.
  std::optional<InputEvent> next_input(std::int64_t now_ms, int* wait_ms);
  // The next key, as next_input(); pastes are dropped.
  std::optional<keystroke> next(std::int64_t now_ms, int* wait_ms);
  // Whether a whole key is there, kept for next(); pastes found meanwhile are dropped.
  bool peek(std::int64_t now_ms);
  // The bytes of the key handed out last (peek() decodes the key next() then hands out).
  const std::string& text() const { return text_; }
  // Whether bytes wait that make no key yet.
  bool pending() const { return len_ > 0 || in_paste_; }
  // Drop everything not taken yet. A paste that has started is still dropped to its end, so
  // that no tail of it is taken for keys.
  void clear();

  // The key that asks for a suspension (the terminal's suspend character, Ctrl+Z): next() and
  // peek() never hand it out; they stop at it and note the request for take_suspend_request().
  // None at first.
  void set_suspend_key(std::optional<keystroke> key) { suspend_key_ = key; }
  bool take_suspend_request();

  // With mouse reports on, a whole mouse report (SGR, or the old form Esc [ M and three bytes)
  // comes out of next() as the word keys::mouse_report, its content kept for
  // take_mouse_report(); off (at first), it is dropped as any other unknown sequence.
  void set_mouse_reports(bool on) { mouse_reports_ = on; }
  std::optional<MouseReport> take_mouse_report();

 private:
  // Whether the terminal has been seen to have nothing for `delay` ms since the last bytes;
  // otherwise *wait_ms says how long to wait before looking again.
  // The quiet counts from `since_ms` when the last bytes came before it.
  bool quiet_for(int delay, std::int64_t now_ms, int* wait_ms,
                 std::int64_t since_ms = INT64_MIN) const;
  void consume(std::size_t n);
  std::optional<InputEvent> gather_paste(std::int64_t now_ms, int* wait_ms);

  KeyDecoder decoder_;
  std::array<char, 64> bytes_{};
  std::size_t len_ = 0;
  bool quiet_ = false;  // nothing was ready at a look since the last bytes
  std::int64_t quiet_since_ms_ = 0, quiet_seen_ms_ = 0;  // the first and the last such look
  std::optional<InputEvent> peeked_;
  Decoded::Inside inside_ = Decoded::Inside::nothing;  // what is being dropped
  std::size_t missing_ = 0;                            // with old_mouse: its bytes to come
  std::int64_t inside_since_ms_ = 0;                   // when the dropping began
  std::optional<std::int64_t> lone_esc_ms_;  // when a lone Esc was handed out, its rest due
  bool in_paste_ = false;
  bool discard_paste_ = false;  // the paste being gathered was cleared: dropped at its end
  InputEvent paste_;            // the paste being gathered
  std::optional<keystroke> suspend_key_;
  bool suspend_requested_ = false;
  std::string text_;
  bool mouse_reports_ = false;
  std::optional<MouseReport> mouse_;  // the report of the last keys::mouse_report handed out
};

}  // namespace pemzo::terminal
