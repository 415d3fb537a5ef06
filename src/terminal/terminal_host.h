#pragma once
// The real host and terminal, through the run: standard streams, the controlling terminal
// (/dev/tty) taken over and given back, each frame painted on its alternate screen in one
// write, keys waited for, and what the signals ask (stop, suspend, resize) carried out. A frame
// presented while more input waits is held back until the input is handled (at most 100 ms),
// so a burst of keys sends the screen it ends on; every wait for input sends it first.
// One object per process: the program's entry makes it and keeps it to the end.

#include <termios.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/host.h"
#include "screen/console.h"
#include "screen/user_interface.h"
#include "terminal/key_input.h"
#include "terminal/screen_writer.h"
#include "terminal/standard_descriptors.h"

namespace pemzo::terminal {

class TerminalHost final : public Host, public UserInterface {
 public:
  // Installs the signal handlers. `missing`: the standard descriptors the program was started
  // without (now on /dev/null): prompts are then typed on the terminal, and a report for a
  // missing standard output fails as a write to a closed descriptor would.
  explicit TerminalHost(const MissingDescriptors& missing = {});
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Host
  int write_stdout(std::string_view text) override;
  void write_stderr(std::string_view text) override;
  void write_notice(std::string_view text) override;
  bool stdout_is_terminal() override;
  int terminal_rows() override;
  int terminal_columns() override;
  // Fails with a one-line reason when there is no terminal, TERM is unset, dumb or unknown,
  // the terminal cannot address the cursor, or it is smaller than 80x24.
  UserInterface* open_screen(int rows, std::string* why) override;
  void close_screen() override;
  void write_terminal(std::string_view sequence) override;
  void wait_any_key() override;
  bool prompts_from_terminal() override;
  std::optional<std::uint8_t> read_stdin_byte() override;
  bool utf8_locale() override;
  bool stdin_cancelled() override { return stdin_cancelled_; }
  std::int64_t now_ms() override;
  int stop_signal() override;
  void capture_mouse(bool on) override { mouse_ = on; }
  std::optional<std::string> environment(const char* name) override;

  // UserInterface
  void present(Console& console) override;
  void paint_anew() override;
  bool key_waiting() override;
  std::optional<keystroke> take_key() override;
  std::string key_text() override { return input_.text(); }
  void set_frame_source(std::function<Console&()> source) override {
    frame_source_ = std::move(source);
  }
  std::optional<MouseReport> take_mouse_report() override { return input_.take_mouse_report(); }
  std::optional<InputEvent> take_input() override;
  std::optional<InputEvent> take_input_within(int timeout_ms, bool* timed_out) override;

 private:
  enum class Wait { input, timeout, woken, gone };

  bool ensure_tty();
  void enter_raw_mode();
  void service_signals();
  void suspend();
  void check_size();
  void repaint_all();
  void paint();
  // The alternate screen entered once, then paint().
  void enter_and_paint();
  bool take_frame(Console& console);
  bool input_waiting();
  bool tty_readable();
  void send_held_frame();
  void flush();
  Wait wait_input(int timeout_ms);
  Wait store_terminal_bytes();
  void finish_notice_line();

  int tty_fd_ = -1;
  bool tty_tried_ = false;
  bool open_ = false;     // the terminal is in raw mode with terminfo loaded
  bool entered_ = false;  // the alternate screen and keypad mode were asked for
  std::string enter_;     // smcup and smkx: sent before the first frame, and after a suspension
  std::string leave_;     // sgr0, cnorm, rmkx, rmcup
  bool mouse_ = false;    // the terminal's mouse reports are on while the screen is entered
  std::string bell_;
  std::unique_ptr<ScreenWriter> writer_;
  std::string out_;  // bytes for the terminal, written at once by flush()

  // What the editor last presented: repainted after a resize or a suspension.
  std::vector<Cell> shown_;
  int shown_rows_ = 0, shown_columns_ = 0;
  int visible_rows_ = 0;  // the rows of it that the terminal has room for
  int cursor_row_ = 0, cursor_column_ = 0;
  // A frame presented while more input was waiting, not sent yet: it goes out before the
  // next wait for input, or once it has been held for frame_hold_ms.
  bool frame_held_ = false;
  std::int64_t held_since_ms_ = 0;
  int visible_columns_ = 80;  // the terminal's width when it was last measured
  std::vector<Cell> cut_;     // a frame wider than the terminal, cut at its right edge
  bool cursor_visible_ = true;
  bool too_small_ = false;
  bool gone_ = false;
  struct termios saved_ {};  // the terminal's modes as open_screen found them
  bool stdin_missing_ = false;
  bool stdout_missing_ = false;
  bool stdin_cancelled_ = false;
  // A notice line without its line end yet: on standard error, and on the terminal too.
  bool notice_open_on_stderr_ = false, notice_open_on_tty_ = false;

  KeyInput input_;
  std::function<Console&()> frame_source_;  // the editor's screen as it is now
};

}  // namespace pemzo::terminal
