#include "support/headless.h"

namespace pemzo::test {

void HeadlessUi::push_key(keystroke k, std::function<bool()> ready) {
  script_.push_back({k, std::move(ready)});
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

bool HeadlessUi::key_waiting() {
  // As on a terminal, pastes met on the way to a key are dropped: they are no keys.
  while (!script_.empty() && script_.front().paste) {
    script_.pop_front();
    ++keys_taken;
  }
  return !script_.empty() && (!script_.front().ready || script_.front().ready());
}

void HeadlessUi::push_paste(const std::string& text, bool cut) {
  script_.push_back({0, {}, InputEvent{InputEvent::Kind::paste, 0, text, cut}});
}

std::optional<keystroke> HeadlessUi::take_key() {
  for (;;) {
    std::optional<InputEvent> in = take_input();
    if (!in) return std::nullopt;
    if (in->kind == InputEvent::Kind::key) return in->key;
  }
}

std::optional<InputEvent> HeadlessUi::take_input() {
  if (script_.empty()) return std::nullopt;
  if (before_key) before_key(keys_taken);
  Scripted next = std::move(script_.front());
  script_.pop_front();
  ++keys_taken;
  if (next.paste) return std::move(next.paste);
  return InputEvent{InputEvent::Kind::key, next.key, {}, false};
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
