#pragma once
// A headless terminal and host for behaviour tests: scripted keystroke words and standard input
// in, the console's cells out.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commands/host.h"
#include "screen/console.h"
#include "screen/user_interface.h"

namespace pemzo::test {

class HeadlessUi : public UserInterface {
 public:
  // Queue a key; `ready` (when given) must hold before key_waiting() sees it. A blocking
  // take_key() delivers it regardless: the editor waiting means the key arrives.
  void push_key(keystroke k, std::function<bool()> ready = {});
  void push_keys(std::initializer_list<keystroke> ks);
  void type(const std::string& text);  // printable characters as keystroke words
  // Characters as the terminal gives them: ASCII as their words, each UTF-8 character (or
  // stray byte) outside ASCII as the word 0x0000 with its bytes as key_text().
  void type_characters(const std::string& text);
  // Queue a mouse report: the word keys::mouse_report, and the report for take_mouse_report().
  void push_mouse(const MouseReport& report);
  // Queue text as the terminal's bracketed paste delivers it: one input, never keys.
  void push_paste(const std::string& text, bool cut = false);
  // Queue a pause without a key: `meanwhile` runs (another program at work), then a wait with
  // a timeout ends without a key; a wait without one goes on to the next key.
  void push_pause(std::function<void()> meanwhile = {});

  void present(Console& console) override;
  bool key_waiting() override;
  std::optional<keystroke> take_key() override;  // drops the pastes before the next key
  std::optional<InputEvent> take_input() override;
  std::optional<InputEvent> take_input_within(int timeout_ms, bool* timed_out) override;
  void paint_anew() override { ++full_repaints; }
  std::string key_text() override { return text_; }
  std::optional<MouseReport> take_mouse_report() override;

  // Called before each key is handed out, with the number of keys handed out so far.
  std::function<void(int)> before_key;

  Console screen{25, 80};  // the last presented screen
  int presents = 0;
  int beeps = 0;
  int keys_taken = 0;
  int full_repaints = 0;
  bool waited_with_keys_left = false;
  // The terminal has hung up once the script is done: key_waiting() then says a key waits, as
  // the real terminal does at the end of input, and take_key() gives none.
  bool hung_up = false;
  std::vector<int> timeouts;  // of every take_input_within, in order

 private:
  struct Scripted {
    keystroke key = 0;
    std::function<bool()> ready;
    std::string text;                  // a character's bytes outside ASCII
    std::optional<MouseReport> mouse;  // with keys::mouse_report
    std::optional<InputEvent> paste;   // a paste instead of a key
    bool pause = false;                // a pause instead of a key
    std::function<void()> meanwhile;   // a pause's
  };
  // Take the pause at the front, when there is one: runs its `meanwhile`.
  bool take_pause();
  std::deque<Scripted> script_;
  std::string text_;                  // the bytes of the key taken last
  std::optional<MouseReport> mouse_;  // the report of the last word taken
};

class HeadlessHost : public Host {
 public:
  int write_stdout(std::string_view text) override {
    if (stdout_error != 0) return stdout_error;
    out += text;
    return 0;
  }
  void write_stderr(std::string_view text) override { err += text; }
  void write_notice(std::string_view text) override {
    err += text;
    notices += text;
  }
  bool stdout_is_terminal() override { return stdout_tty; }
  int terminal_rows() override { return has_terminal ? rows : 0; }
  int terminal_columns() override { return has_terminal ? columns : 0; }
  UserInterface* open_screen(int rows, std::string* why) override;
  void close_screen() override;
  void write_terminal(std::string_view sequence) override {
    if (screen_open) terminal_raw += sequence;
  }
  void wait_any_key() override;
  bool prompts_from_terminal() override { return prompts_terminal; }
  std::optional<std::uint8_t> read_stdin_byte() override;
  bool utf8_locale() override { return utf8; }
  bool stdin_cancelled() override { return stdin_was_cancelled; }
  std::int64_t now_ms() override;
  int stop_signal() override { return stop_sig; }
  void capture_mouse(bool on) override { mouse_captured = on; }
  std::optional<std::string> environment(const char* name) override {
    const auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  }

  HeadlessUi ui;
  std::string out, err;
  int stdout_error = 0;      // when set, every write to standard output fails with it
  std::string notices;       // what went through write_notice (also in err)
  std::string terminal_raw;  // what went through write_terminal
  bool stdout_tty = false;
  bool has_terminal = true;
  int rows = 25, columns = 80;
  bool screen_open = false;
  int screens_opened = 0, screens_closed = 0;
  int any_key_waits = 0;
  bool prompts_terminal = false;
  bool utf8 = true;  // the locale's character set is UTF-8
  std::string stdin_text;
  std::size_t stdin_pos = 0;
  // Esc pressed on the terminal when standard input has been read up to here (once).
  std::optional<std::size_t> stdin_esc_at;
  bool stdin_was_cancelled = false;
  // Called before each standard-input byte is read (to look at the screen then).
  std::function<void()> before_stdin_read;
  std::int64_t clock = 0;
  std::int64_t clock_step = 0;  // added on every now_ms() call
  int stop_sig = 0;
  bool mouse_captured = false;  // what the run asked of capture_mouse
  // The run's environment: empty unless a test sets it, so that no test reads the user's
  // options (XDG_CONFIG_HOME, HOME) or keeps state where the user's is (XDG_STATE_HOME).
  std::map<std::string, std::string> env;
};

}  // namespace pemzo::test
