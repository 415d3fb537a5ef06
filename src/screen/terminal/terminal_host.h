#pragma once
// The real host and terminal: standard streams, the controlling terminal (/dev/tty) painted
// with ncursesw on its alternate screen, keys read as raw bytes and decoded through the
// terminal's terminfo entry, and the signals that stop, suspend or resize the run.
// One object per process: the program's entry makes it and keeps it to the end.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flow/host.h"
#include "screen/console.h"
#include "screen/terminal/attribute_style.h"
#include "screen/terminal/key_decoder.h"
#include "screen/user_interface.h"

struct screen;  // ncurses' SCREEN, kept out of the callers' sight

namespace pemzo::terminal {

class TerminalHost final : public Host, public UserInterface {
 public:
  // Installs the signal handlers (before ncurses can install its own).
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
  void setup_colours();
  void build_decoder();
  void prepare_crash_restore();
  void service_signals();
  void suspend();
  void check_size();
  void paint(int row, int column, Cell c);
  void repaint_all();
  void place_cursor();
  Wait wait_input(int fd, int timeout_ms, bool store);
  std::optional<keystroke> extract(int* wait_ms);

  int tty_fd_ = -1;
  bool tty_tried_ = false;
  screen* screen_ = nullptr;
  void* out_ = nullptr;  // FILE* of the terminal for ncurses
  void* in_ = nullptr;
  bool utf8_ = true;
  ColourDepth depth_ = ColourDepth::none;
  std::unique_ptr<KeyDecoder> decoder_;

  // What the editor last presented: repainted after a resize or a suspension.
  std::vector<Cell> shown_;
  int shown_rows_ = 0, shown_columns_ = 0;
  int cursor_row_ = 0, cursor_column_ = 0;
  bool cursor_visible_ = true;
  bool full_repaint_ = true;
  bool too_small_ = false;
  bool gone_ = false;

  // Bytes read from the terminal and not decoded yet.
  std::array<char, 64> input_{};
  std::size_t input_len_ = 0;
  std::int64_t last_byte_ms_ = 0;
  std::optional<keystroke> peeked_;
};

}  // namespace pemzo::terminal
