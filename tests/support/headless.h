#pragma once
// A headless terminal and host for behaviour tests: scripted keystroke words and standard input
// in, the console's cells out.

#include <cstdint>
#include <deque>
#include <functional>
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
  // Queue a pause without a key: `meanwhile` runs (another program at work), then a wait with
  // a timeout ends without a key; a wait without one goes on to the next key.
  void push_pause(std::function<void()> meanwhile = {});

  void present(Console& console) override;
  bool key_waiting() override;
  std::optional<keystroke> take_key() override;
  std::optional<keystroke> take_key_within(int timeout_ms, bool* timed_out) override;

  // Called before each key is handed out, with the number of keys handed out so far.
  std::function<void(int)> before_key;

  Console screen{25, 80};  // the last presented screen
  int presents = 0;
  int beeps = 0;
  int keys_taken = 0;
  bool waited_with_keys_left = false;
  std::vector<int> timeouts;  // of every take_key_within, in order

 private:
  struct Scripted {
    keystroke key;
    std::function<bool()> ready;
    bool pause = false;
    std::function<void()> meanwhile;  // a pause's
  };
  // Take the pause at the front, when there is one: runs its `meanwhile`.
  bool take_pause();
  std::deque<Scripted> script_;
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
  void wait_any_key() override;
  bool prompts_from_terminal() override { return prompts_terminal; }
  std::optional<std::uint8_t> read_stdin_byte() override;
  bool utf8_locale() override { return utf8; }
  bool stdin_cancelled() override { return stdin_was_cancelled; }
  std::int64_t now_ms() override;
  int stop_signal() override { return stop_sig; }

  HeadlessUi ui;
  std::string out, err;
  int stdout_error = 0;  // when set, every write to standard output fails with it
  std::string notices;   // what went through write_notice (also in err)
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
};

}  // namespace pemzo::test
