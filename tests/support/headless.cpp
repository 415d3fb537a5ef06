/*
 * Plays the user, the terminal and standard input from memory, so that the editor runs without a
 * real screen. The push and type methods append entries to one script, and the take methods
 * consume it from the front in that order. An entry is a key, a paste or a pause; pauses stand for
 * time without input. Keys and pastes advance keys_taken, the number that before_key receives.
 */
#include "support/headless.h"

#include "base/keys.h"
#include "base/utf8.h"

namespace pemzo::test {

// `ready` holds the key back in key_waiting alone; take_input hands the key out without asking it.
void HeadlessUi::push_key(keystroke k, std::function<bool()> ready) {
  Scripted s;
  s.key = k;
  s.ready = std::move(ready);
  script_.push_back(std::move(s));
}

void HeadlessUi::push_keys(std::initializer_list<keystroke> ks) {
  for (keystroke k : ks) push_key(k);
}

void HeadlessUi::type(const std::string& text) {
  for (unsigned char c : text) push_key(static_cast<keystroke>(c));
}

void HeadlessUi::type_characters(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      push_key(static_cast<keystroke>(lead));
      ++i;
      continue;
    }
    const std::size_t have = utf8_extent(text, i);
    Scripted s;
    s.text = text.substr(i, have);
    script_.push_back(std::move(s));
    i += have;
  }
}

void HeadlessUi::push_mouse(const MouseReport& report) {
  Scripted s;
  s.key = keys::mouse_report;
  s.mouse = report;
  script_.push_back(std::move(s));
}

void HeadlessUi::present(Console& console) {
  ++presents;
  beeps += console.pending_beeps;
  // Cleared in the caller's console, so that the next present does not count the same beeps again.
  console.pending_beeps = 0;
  screen = console;
}

void HeadlessUi::push_pause(std::function<void()> meanwhile) {
  Scripted s;
  s.pause = true;
  s.meanwhile = std::move(meanwhile);
  script_.push_back(std::move(s));
}

bool HeadlessUi::take_pause() {
  if (script_.empty() || !script_.front().pause) return false;
  const std::function<void()> meanwhile = std::move(script_.front().meanwhile);
  // The entry is gone before its callback runs, so the callback may itself add to the script.
  script_.pop_front();
  if (meanwhile) meanwhile();
  return true;
}

bool HeadlessUi::key_waiting() {
  // As on a terminal, pastes met on the way to a key are dropped: they are no keys.
  while (!script_.empty() && script_.front().paste) {
    script_.pop_front();
    ++keys_taken;
  }
  // With the script used up, a hang-up reports as waiting input, and the read that follows returns
  // nothing.
  if (script_.empty()) return hung_up;
  return !script_.front().pause && (!script_.front().ready || script_.front().ready());
}

void HeadlessUi::push_paste(const std::string& text, bool cut) {
  Scripted s;
  s.paste = InputEvent{InputEvent::Kind::paste, 0, text, cut};
  script_.push_back(std::move(s));
}

std::optional<keystroke> HeadlessUi::take_key() {
  for (;;) {
    std::optional<InputEvent> in = take_input();
    if (!in) return std::nullopt;
    if (in->kind == InputEvent::Kind::key) return in->key;
  }
}

std::optional<InputEvent> HeadlessUi::take_input_within(int timeout_ms, bool* timed_out) {
  timeouts.push_back(timeout_ms);
  *timed_out = take_pause();
  return *timed_out ? std::nullopt : take_input();
}

std::optional<InputEvent> HeadlessUi::take_input() {
  while (take_pause()) {
  }
  if (script_.empty()) return std::nullopt;
  // Called while the entry is still in the script and uncounted, so the first one gets number 0.
  if (before_key) before_key(keys_taken);
  Scripted next = std::move(script_.front());
  script_.pop_front();
  ++keys_taken;
  if (next.paste) return std::move(next.paste);
  // A key without text of its own yields its low byte as text, or none when that byte is zero.
  text_ = next.text.empty() && (next.key & 0xFF) != 0
              ? std::string(1, static_cast<char>(next.key & 0xFF))
              : next.text;
  mouse_ = next.mouse;
  return InputEvent{InputEvent::Kind::key, next.key, {}, false};
}

std::optional<MouseReport> HeadlessUi::take_mouse_report() {
  std::optional<MouseReport> r = mouse_;
  mouse_.reset();
  return r;
}

UserInterface* HeadlessHost::open_screen(int screen_rows, std::string* why) {
  if (!has_terminal) {
    *why = "no terminal";
    return nullptr;
  }
  (void)screen_rows;
  screen_open = true;
  ++screens_opened;
  return &ui;
}

void HeadlessHost::close_screen() {
  if (screen_open) ++screens_closed;
  screen_open = false;
}

void HeadlessHost::wait_any_key() {
  ++any_key_waits;
}

std::optional<std::uint8_t> HeadlessHost::read_stdin_byte() {
  if (before_stdin_read) before_stdin_read();
  stdin_was_cancelled = false;
  // With the Esc set at 3, three bytes are read, the fourth call reports a cancel, and a later
  // call goes on with byte 3. The end of the text also returns nothing, but leaves the flag false.
  if (stdin_esc_at && *stdin_esc_at == stdin_pos) {
    stdin_esc_at.reset();
    stdin_was_cancelled = true;
    return std::nullopt;
  }
  if (stdin_pos >= stdin_text.size()) return std::nullopt;
  return static_cast<std::uint8_t>(stdin_text[stdin_pos++]);
}

std::int64_t HeadlessHost::now_ms() {
  clock += clock_step;
  return clock;
}

}  // namespace pemzo::test
