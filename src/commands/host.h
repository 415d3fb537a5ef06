#pragma once
// Everything the editor needs from outside the process: the standard streams, the terminal,
// the clock and the stop signals. The program's entry supplies the real one; tests a headless
// one. The editor cannot tell them apart.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen/user_interface.h"

namespace pemzo {

class Host {
 public:
  virtual ~Host() = default;
  // All of `text` on standard output: 0, or the errno of the write that failed (a full
  // device, a closed descriptor, a pipe whose reader is gone).
  virtual int write_stdout(std::string_view text) = 0;
  virtual void write_stderr(std::string_view text) = 0;
  // A notice for the user before the screen is taken over (the view-only lines): on standard
  // error, and on the terminal as well when standard error is not that terminal.
  virtual void write_notice(std::string_view text) = 0;
  // Whether standard output is a terminal (the usage windows are then written in colour).
  virtual bool stdout_is_terminal() = 0;
  // The controlling terminal's rows and columns, or 0 and 0 when there is no terminal.
  virtual int terminal_rows() = 0;
  virtual int terminal_columns() = 0;
  // Take the terminal over for the editor (alternate screen, raw keys) with a screen of
  // `rows` rows. nullptr and a one-line reason when that cannot be done.
  virtual UserInterface* open_screen(int rows, std::string* why) = 0;
  // Give the terminal back as it was found (the user's own screen). Safe to call twice.
  virtual void close_screen() = 0;
  // Send `sequence` to the terminal as it stands, outside any frame (a string the terminal
  // acts on without drawing, such as the clipboard's OSC 52). Nothing while the screen is not
  // open.
  virtual void write_terminal(std::string_view sequence) = 0;
  // Wait for one key press on the terminal, raw and without echo, before the screen is
  // taken over (the view-only notice).
  virtual void wait_any_key() = 0;
  // True when the prompts are typed on the terminal (the editor then edits the line itself);
  // false when standard input is another stream, read byte by byte.
  virtual bool prompts_from_terminal() = 0;
  // One byte of standard input; nullopt at end of input or on a read error, and when Esc was
  // pressed on the terminal while the byte was awaited (then stdin_cancelled() says so).
  virtual std::optional<std::uint8_t> read_stdin_byte() = 0;
  // Whether the user's character set (the LC_CTYPE locale) is UTF-8: file names are then shown
  // as the characters their UTF-8 bytes encode. The run asks once, at its start.
  virtual bool utf8_locale() = 0;
  // Whether the last read_stdin_byte() ended because Esc was pressed on the terminal.
  virtual bool stdin_cancelled() = 0;
  // A monotonic clock in milliseconds.
  virtual std::int64_t now_ms() = 0;
  // The signal that asked the run to stop (SIGTERM, SIGHUP, SIGINT, SIGQUIT and every other
  // one that would end the process), or 0.
  virtual int stop_signal() = 0;
  // Whether open_screen turns the terminal's mouse reports on (they are off again whenever
  // the terminal is given back). Off unless asked for; a host without a mouse ignores it.
  virtual void capture_mouse(bool on) { (void)on; }
  // The value of the environment variable `name`; nullopt when it is not set. A host without
  // an environment has none, so that it reads no user's options and keeps no state.
  virtual std::optional<std::string> environment(const char* name) {
    (void)name;
    return std::nullopt;
  }
};

}  // namespace pemzo
