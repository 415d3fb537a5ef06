#pragma once
// The real host and terminal: standard streams, the controlling terminal (/dev/tty) painted on
// its alternate screen with the strings of its terminfo entry (each frame in one write), keys
// read as raw bytes and decoded through the same entry, and the signals that stop, suspend or
// resize the run.
// One object per process: the program's entry makes it and keeps it to the end.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/host.h"
#include "screen/console.h"
#include "screen/user_interface.h"
#include "terminal/attribute_style.h"
#include "terminal/key_decoder.h"
#include "terminal/screen_writer.h"

namespace pemzo::terminal {

class TerminalHost final : public Host, public UserInterface {
 public:
  // Installs the signal handlers.
  TerminalHost();
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Host
  void write_stdout(std::string_view text) override;
  void write_stderr(std::string_view text) override;
  bool stdout_is_terminal() override;
  int terminal_rows() override;
  int terminal_columns() override;
  // Fails with a one-line reason when there is no terminal, TERM is unset, dumb or unknown,
  // the terminal cannot address the cursor, or it is smaller than 80x24.
  UserInterface* open_screen(int rows, std::string* why) override;
  void close_screen() override;
  void wait_any_key() override;
  bool prompts_from_terminal() override;
  std::optional<std::uint8_t> read_stdin_byte() override;
  std::int64_t now_ms() override;
  int stop_signal() override;

  // UserInterface
  void present(Console& console) override;
  bool key_waiting() override;
  std::optional<keystroke> take_key() override;

 private:
  enum class Wait { input, timeout, woken, gone };

  bool ensure_tty();
  void enter_raw_mode();
  TerminalStrings terminal_strings();
  void build_decoder();
  void prepare_crash_restore();
  void service_signals();
  void suspend();
  void check_size();
  void repaint_all();
  void paint();
  void flush();
  Wait wait_input(int fd, int timeout_ms, bool store);
  std::optional<keystroke> extract(int* wait_ms);

  int tty_fd_ = -1;
  bool tty_tried_ = false;
  bool open_ = false;     // the terminal is in raw mode with terminfo loaded
  bool entered_ = false;  // the alternate screen and keypad mode were asked for
  std::string enter_;     // smcup and smkx: sent before the first frame, and after a suspension
  std::string leave_;     // sgr0, cnorm, rmkx, rmcup
  std::string bell_;
  std::unique_ptr<KeyDecoder> decoder_;
  std::unique_ptr<ScreenWriter> writer_;
  std::string out_;  // bytes for the terminal, written at once by flush()

  // What the editor last presented: repainted after a resize or a suspension.
  std::vector<Cell> shown_;
  int shown_rows_ = 0, shown_columns_ = 0;
  int cursor_row_ = 0, cursor_column_ = 0;
  int visible_columns_ = 80;  // the terminal's width when it was last measured
  std::vector<Cell> cut_;     // a frame wider than the terminal, cut at its right edge
  bool cursor_visible_ = true;
  bool too_small_ = false;
  bool gone_ = false;

  // Bytes read from the terminal and not decoded yet.
  std::array<char, 64> input_{};
  std::size_t input_len_ = 0;
  std::int64_t last_byte_ms_ = 0;
  std::optional<keystroke> peeked_;
};

}  // namespace pemzo::terminal
