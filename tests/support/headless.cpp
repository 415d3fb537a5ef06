#include "support/headless.h"

namespace pemzo::test {

void HeadlessUi::push_key(keystroke k, std::function<bool()> ready) {
  script_.push_back({k, std::move(ready), false, {}});
}

void HeadlessUi::push_keys(std::initializer_list<keystroke> ks) {
  for (keystroke k : ks) push_key(k);
}

void HeadlessUi::type(const std::string& text) {
  for (unsigned char c : text) push_key(static_cast<keystroke>(c));
}

void HeadlessUi::present(Console& console) {
  ++presents;
  beeps += console.pending_beeps;
  console.pending_beeps = 0;
  screen = console;
}

void HeadlessUi::push_pause(std::function<void()> meanwhile) {
  Scripted s{0, {}, true, std::move(meanwhile)};
  script_.push_back(std::move(s));
}

bool HeadlessUi::take_pause() {
  if (script_.empty() || !script_.front().pause) return false;
  const std::function<void()> meanwhile = std::move(script_.front().meanwhile);
  script_.pop_front();
  if (meanwhile) meanwhile();
  return true;
}

bool HeadlessUi::key_waiting() {
  return !script_.empty() && !script_.front().pause &&
         (!script_.front().ready || script_.front().ready());
}

std::optional<keystroke> HeadlessUi::take_key_within(int timeout_ms, bool* timed_out) {
  timeouts.push_back(timeout_ms);
  *timed_out = take_pause();
  return *timed_out ? std::nullopt : take_key();
}

std::optional<keystroke> HeadlessUi::take_key() {
  while (take_pause()) {
  }
  if (script_.empty()) return std::nullopt;
  if (before_key) before_key(keys_taken);
  keystroke k = script_.front().key;
  script_.pop_front();
  ++keys_taken;
  return k;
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
