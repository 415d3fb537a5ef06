#include "terminal/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/keys.h"
#include "base/quoting.h"
#include "terminal/mouse_sequences.h"
#include "terminal/signal_relay.h"
#include "terminal/terminfo.h"

namespace pemzo::terminal {
namespace {

constexpr const char* bracketed_paste_on = "\x1b[?2004h";
constexpr const char* bracketed_paste_off = "\x1b[?2004l";

// What poll() reports for a descriptor that a read would not block on: bytes, an end, or an
// error the read then tells.
constexpr short read_would_return = POLLIN | POLLHUP | POLLERR | POLLNVAL;

// While keys wait to be handled a frame is held back, so that a burst of keys over a slow link
// sends the screen it ends on rather than every screen on the way; a burst that takes longer
// still shows a frame this often, so that a held key visibly moves.
constexpr std::int64_t frame_hold_ms = 100;

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Whether `fd` is the process's controlling terminal, the one /dev/tty opens. (Its session can
// be asked only of the controlling terminal; fstat of /dev/tty would name /dev/tty itself.)
bool is_controlling_terminal(int fd) {
  return isatty(fd) == 1 && tcgetsid(fd) != -1;
}

// TERM as a message shows it: in double quotes, or quoted as a shell word as file names are
// when it holds a control code or bytes the character set cannot show.
std::string shown_term(const char* term) {
  const std::string quoted = quote_name(term, terminfo::locale_is_utf8());
  return quoted == term ? "\"" + quoted + "\"" : quoted;
}

bool window_size(int fd, int* rows, int* columns) {
  struct winsize ws {};
  if (fd < 0 || ioctl(fd, TIOCGWINSZ, &ws) != 0) return false;
  *rows = ws.ws_row;
  *columns = ws.ws_col;
  return true;
}

}  // namespace

TerminalHost::TerminalHost(const MissingDescriptors& missing)
    : stdin_missing_(missing.stdin_missing),
      stdout_missing_(missing.stdout_missing),
      input_(KeyDecoder(fallback_sequences())) {
  install_signal_handlers();
}

TerminalHost::~TerminalHost() {
  close_screen();
  restore_default_crash_handling();
  if (tty_fd_ >= 0) ::close(tty_fd_);
}

int TerminalHost::write_stdout(std::string_view text) {
  // Started without standard output: it stands on /dev/null only to keep descriptor 1 taken,
  // and the report did not reach anyone.
  if (stdout_missing_) return EBADF;
  // SIGPIPE is held back meanwhile: a reader that has gone away is an EPIPE to report, not
  // the end of the run.
  sigset_t pipe_signal, before;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
  int error = 0;
  while (!text.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  if (error == EPIPE && sigismember(&before, SIGPIPE) == 0) {
    const struct timespec no_wait {};
    sigtimedwait(&pipe_signal, nullptr, &no_wait);  // the SIGPIPE this write raised
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return error;
}

void TerminalHost::write_stderr(std::string_view text) {
  write_all(STDERR_FILENO, text);
}

void TerminalHost::write_notice(std::string_view text) {
  if (text.empty()) return;
  write_all(STDERR_FILENO, text);
  notice_open_on_stderr_ = text.back() != '\n';
  // Standard error redirected away from the terminal (2>/dev/null, a log file): the user at
  // the terminal must still read what the key wait is for.
  if (ensure_tty() && !is_controlling_terminal(STDERR_FILENO)) {
    write_all(tty_fd_, text);
    notice_open_on_tty_ = text.back() != '\n';
  }
}

// After a notice line that was left open for a key, whatever is written next starts a line of
// its own.
void TerminalHost::finish_notice_line() {
  if (notice_open_on_stderr_) write_all(STDERR_FILENO, "\n");
  if (notice_open_on_tty_ && tty_fd_ >= 0) write_all(tty_fd_, "\n");
  notice_open_on_stderr_ = notice_open_on_tty_ = false;
}

bool TerminalHost::stdout_is_terminal() {
  return isatty(STDOUT_FILENO) == 1;
}

bool TerminalHost::ensure_tty() {
  if (!tty_tried_) {
    tty_tried_ = true;
    tty_fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  return tty_fd_ >= 0;
}

int TerminalHost::terminal_rows() {
  int rows = 0, columns = 0;
  if (!ensure_tty() || !window_size(tty_fd_, &rows, &columns)) return 0;
  return rows;
}

int TerminalHost::terminal_columns() {
  int rows = 0, columns = 0;
  if (!ensure_tty() || !window_size(tty_fd_, &rows, &columns)) return 0;
  return columns;
}

bool TerminalHost::prompts_from_terminal() {
  return stdin_missing_ || isatty(STDIN_FILENO) == 1;
}

std::int64_t TerminalHost::now_ms() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int TerminalHost::stop_signal() {
  return terminal::stop_signal();
}

UserInterface* TerminalHost::open_screen(int rows, std::string* why) {
  if (open_) return this;
  auto fail = [&](std::string reason) -> UserInterface* {
    if (why != nullptr) *why = std::move(reason);
    return nullptr;
  };
  if (const int sig = terminal::stop_signal(); sig != 0)
    return fail("stopped by signal " + std::to_string(sig));
  if (!ensure_tty() || isatty(tty_fd_) != 1) return fail("there is no terminal to draw on");
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0')
    return fail("TERM is not set, so the terminal cannot be driven");
  if (std::strcmp(term, "dumb") == 0)
    return fail("the terminal type \"dumb\" cannot show a full screen");

  // One load of the entry serves the check, the painting and the key table.
  if (!terminfo::load(term, tty_fd_)) return fail("unknown terminal type " + shown_term(term));
  int t_rows = 0, t_columns = 0;
  window_size(tty_fd_, &t_rows, &t_columns);
  if (t_rows < 24 || t_columns < 80) {
    terminfo::unload();
    return fail("the terminal is " + std::to_string(t_columns) + "x" + std::to_string(t_rows) +
                "; Pemzo needs at least 80x24");
  }
  std::string cup;
  if (!terminfo::capability("cup", &cup)) {
    terminfo::unload();
    return fail("the terminal type " + shown_term(term) + " cannot move the cursor");
  }
  if (tcgetattr(tty_fd_, &saved_) != 0) {
    terminfo::unload();
    return fail(std::string("cannot set up the terminal: ") + std::strerror(errno));
  }
  enter_raw_mode();
  open_ = true;

  // Bracketed paste goes on with the editor's screen: pasted text then comes marked, so that it
  // is never taken for keys. A terminal without the mode ignores the request.
  enter_ = terminfo::capability_or_empty("smcup") + terminfo::capability_or_empty("smkx") +
           std::string(bracketed_paste_on);
  if (!terminfo::capability("bel", &bell_)) bell_.assign(1, '\a');
  writer_ = std::make_unique<ScreenWriter>(terminfo::painter_strings());
  input_.set_decoder(KeyDecoder(terminfo::key_table()));
  leave_ = bracketed_paste_off;
  // The mouse reports go on with the editor's screen and off whenever the terminal is given
  // back: at the end, at a suspension and in the crash restore, which all send leave_.
  if (mouse_) {
    enter_ += mouse_reports_on;
    leave_ += mouse_reports_off;
  }
  input_.set_mouse_reports(mouse_);
  for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"})
    leave_ += terminfo::capability_or_empty(cap);
  arm_crash_restore(tty_fd_, saved_, leave_ + "\r\n");
  // The terminal's suspend character (Ctrl+Z) suspends the run as it would outside raw mode.
  const cc_t susp = saved_.c_cc[VSUSP];
  if (susp != _POSIX_VDISABLE && susp != 0 && susp < 0x80)
    input_.set_suspend_key(keys::from_char(susp));

  // Nothing is sent yet: the first frame goes out whole, the alternate screen with it.
  shown_rows_ = std::max(rows, 1);
  shown_columns_ = 80;
  shown_.assign(static_cast<std::size_t>(shown_rows_ * shown_columns_), Cell{});
  visible_rows_ = std::min(shown_rows_, t_rows);
  visible_columns_ = t_columns;
  entered_ = false;
  too_small_ = false;
  gone_ = false;
  take_resize();
  return this;
}

void TerminalHost::enter_raw_mode() {
  struct termios raw_mode = saved_;
  raw_mode.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP));
  raw_mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  raw_mode.c_oflag &= static_cast<tcflag_t>(~ONLCR);
  raw_mode.c_cc[VMIN] = 1;
  raw_mode.c_cc[VTIME] = 0;
  tcsetattr(tty_fd_, TCSADRAIN, &raw_mode);
}

bool TerminalHost::utf8_locale() {
  return terminfo::locale_is_utf8();
}

void TerminalHost::close_screen() {
  frame_source_ = nullptr;  // the editor it reads may be gone by the next screen
  if (!open_) return;
  disarm_crash_restore();
  out_.clear();
  frame_held_ = false;  // the screen is given back: what it would have shown is moot
  if (entered_) out_ += leave_;
  // A terminal without an alternate screen keeps the editor's rows: blank them row by row and
  // home the cursor, so that the report starts on a clean screen as it would after leaving an
  // alternate screen. (Row erases rather than a full clear, which some terminals and
  // multiplexers turn into scrolled-off history.)
  std::string alternate, erase_line, cup;
  if (entered_ && !terminfo::capability("rmcup", &alternate) &&
      terminfo::capability("el", &erase_line) && terminfo::capability("cup", &cup)) {
    int rows = 0, columns = 0;
    if (!window_size(tty_fd_, &rows, &columns)) rows = shown_rows_;
    for (int r = 0; r < rows; ++r) out_ += terminfo::with_parameters(cup, r, 0) + erase_line;
    out_ += terminfo::with_parameters(cup, 0, 0);
  }
  flush();
  entered_ = false;
  open_ = false;
  writer_.reset();
  input_.set_suspend_key(std::nullopt);
  input_.set_mouse_reports(false);
  terminfo::unload();
  if (tty_fd_ >= 0) tcsetattr(tty_fd_, TCSADRAIN, &saved_);
}

void TerminalHost::flush() {
  write_all(tty_fd_, out_);
  out_.clear();
}

void TerminalHost::repaint_all() {
  writer_->invalidate();
  enter_and_paint();
}

void TerminalHost::enter_and_paint() {
  if (!entered_) {
    out_ += enter_;
    entered_ = true;
  }
  paint();
}

// The frame as the terminal can show it: the rows that fit, and a screen wider than the
// terminal (the inspector's panel beside the editor, on a terminal made narrower since) cut at
// the terminal's right edge rather than left to wrap onto the rows below.
void TerminalHost::paint() {
  frame_held_ = false;
  const int columns = std::min(shown_columns_, std::max(visible_columns_, 1));
  if (columns == shown_columns_) {
    writer_->frame(shown_, visible_rows_, shown_columns_, cursor_row_, cursor_column_,
                   cursor_visible_, out_);
    return;
  }
  cut_.resize(static_cast<std::size_t>(visible_rows_ * columns));
  for (int r = 0; r < visible_rows_; ++r)
    std::copy_n(shown_.begin() + static_cast<std::ptrdiff_t>(r * shown_columns_), columns,
                cut_.begin() + static_cast<std::ptrdiff_t>(r * columns));
  writer_->frame(cut_, visible_rows_, columns, cursor_row_, std::min(cursor_column_, columns - 1),
                 cursor_visible_, out_);
}

void TerminalHost::write_terminal(std::string_view sequence) {
  if (!open_ || tty_fd_ < 0) return;
  out_ += sequence;
  // A terminal that does not know the string may show part of it as text: the whole screen is
  // painted again after it (once per clipboard copy).
  if (entered_ && !too_small_ && !shown_.empty()) repaint_all();
  flush();
}

// Copy `console` into the frame to paint; true when its size differs from the last one.
bool TerminalHost::take_frame(Console& console) {
  const int rows = console.rows(), columns = console.columns();
  const bool resized = rows != shown_rows_ || columns != shown_columns_;
  if (resized) {
    shown_rows_ = rows;
    shown_columns_ = columns;
    shown_.assign(static_cast<std::size_t>(rows * columns), Cell{});
  }
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      shown_[static_cast<std::size_t>(r * columns + c)] = console.cell(c + 1, r + 1);
  cursor_row_ = console.cursor_row();
  cursor_column_ = console.cursor_column();
  cursor_visible_ = console.cursor_visible;
  return resized;
}

// Whether the terminal has sent bytes not handled yet: read and waiting in the key input, or
// still in the terminal's queue. Only looks (the key input's quiet clock is not touched).
bool TerminalHost::input_waiting() {
  return input_.pending() || tty_readable();
}

// Whether the terminal has bytes that a read would return at once.
bool TerminalHost::tty_readable() {
  if (gone_ || tty_fd_ < 0 || terminal::stop_signal() != 0) return false;
  struct pollfd p = {tty_fd_, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

void TerminalHost::present(Console& console) {
  if (!open_) return;
  service_signals();
  if (take_frame(console)) check_size();
  for (; console.pending_beeps > 0; --console.pending_beeps) out_ += bell_;
  if (too_small_) {
    flush();
    return;
  }
  // More input to handle first: the frame waits for it (the cells are kept, so whatever
  // paints next paints these), unless it has waited its longest already.
  if (input_waiting()) {
    const std::int64_t now = now_ms();
    if (!frame_held_) {
      frame_held_ = true;
      held_since_ms_ = now;
    }
    if (now - held_since_ms_ < frame_hold_ms) return;
  }
  enter_and_paint();
  flush();
}

// Before any wait for input: the frame held back goes out, so that whatever waits for a key
// (a prompt, a question, a window) shows first. While the terminal has more bytes ready the
// wait will not block, and the frame keeps waiting for them (as long as frame_hold_ms).
void TerminalHost::send_held_frame() {
  if (!frame_held_ || !open_) return;
  if (tty_readable() && now_ms() - held_since_ms_ < frame_hold_ms) return;
  frame_held_ = false;
  if (too_small_) return;
  enter_and_paint();
  flush();
}

void TerminalHost::paint_anew() {
  if (writer_) writer_->invalidate();  // the next frame clears the screen and sends every cell
}

void TerminalHost::check_size() {
  int rows = 0, columns = 0;
  if (!window_size(tty_fd_, &rows, &columns)) return;
  visible_columns_ = columns;
  // Any size from 80x24 up shows the editor: a terminal shorter than the editor's screen shows
  // the rows that fit, which hold everything the editor draws.
  const bool small = rows < 24 || columns < 80;
  if (!entered_) {
    out_ += enter_;
    entered_ = true;
  }
  if (small) {
    too_small_ = true;
    const std::string cup = terminfo::capability_or_empty("cup");
    out_ += terminfo::capability_or_empty("sgr0");
    out_ += terminfo::capability_or_empty("clear");
    out_ += terminfo::capability_or_empty("civis");
    const std::string line = "Pemzo needs a terminal of at least 80x24; this one is " +
                             std::to_string(columns) + "x" + std::to_string(rows) + ".";
    out_ += terminfo::with_parameters(cup, 0, 0);
    out_ += line.substr(0, static_cast<std::size_t>(std::max(columns, 0)));
    out_ += terminfo::with_parameters(cup, std::min(2, std::max(rows - 1, 0)), 0);
    out_ += "Make it larger to go on.";
    writer_->invalidate();
    flush();
    return;
  }
  too_small_ = false;
  // The editor's screen as it is now: a frame laid out by the terminal's width (the
  // inspector's panel beside the editor, or not) follows the new size at once.
  if (frame_source_) {
    Console& now = frame_source_();
    take_frame(now);
    for (; now.pending_beeps > 0; --now.pending_beeps) out_ += bell_;
  }
  visible_rows_ = std::min(shown_rows_, rows);
  repaint_all();
  flush();
}

void TerminalHost::suspend() {
  if (entered_) out_ += leave_;
  entered_ = false;
  flush();
  if (tty_fd_ >= 0) tcsetattr(tty_fd_, TCSADRAIN, &saved_);
  stop_as_suspended();
  enter_raw_mode();
  check_size();
}

void TerminalHost::service_signals() {
  if (!open_) return;
  if (take_suspend()) suspend();
  if (take_continue()) {  // continued after a stop we did not see coming (SIGSTOP)
    enter_raw_mode();
    check_size();
  }
  if (take_resize()) check_size();
}

// Waits up to `timeout_ms` (-1: without end) for the terminal's bytes or a signal's wake-up;
// the bytes that came go into the key input.
TerminalHost::Wait TerminalHost::wait_input(int timeout_ms) {
  const int wake = wake_fd();
  struct pollfd p[2] = {{tty_fd_, POLLIN, 0}, {wake, POLLIN, 0}};
  const int n = poll(p, wake >= 0 ? 2 : 1, timeout_ms);
  if (n < 0) return errno == EINTR ? Wait::woken : Wait::gone;
  const bool tty_ready = (p[0].revents & read_would_return) != 0;
  if (!tty_ready) input_.nothing_ready(now_ms());
  if (n == 0) return Wait::timeout;
  Wait result = Wait::timeout;
  if (wake >= 0 && (p[1].revents & POLLIN) != 0) {
    drain_wake();
    result = Wait::woken;
  }
  if (tty_ready) {
    const Wait w = store_terminal_bytes();
    return w == Wait::timeout ? result : w;
  }
  return result;
}

// Bytes the terminal has ready, into the key input: input; timeout when none came after all;
// gone at end of file or on an error (the terminal went away).
TerminalHost::Wait TerminalHost::store_terminal_bytes() {
  if (input_.room() == 0) return Wait::input;
  char buf[64];
  const ssize_t got = ::read(tty_fd_, buf, std::min(sizeof buf, input_.room()));
  if (got > 0) {
    input_.feed(std::string_view(buf, static_cast<std::size_t>(got)));
    return Wait::input;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
    if (errno == EAGAIN) input_.nothing_ready(now_ms());
    return Wait::timeout;
  }
  return Wait::gone;
}

bool TerminalHost::key_waiting() {
  if (terminal::stop_signal() != 0 || gone_) return true;  // take_key then reports the end
  if (!open_) return false;
  service_signals();
  if (too_small_) return false;
  if (input_.peek(now_ms())) return true;
  if (wait_input(0) == Wait::gone) {
    gone_ = true;
    return true;
  }
  if (input_.peek(now_ms())) return true;
  if (input_.take_suspend_request()) {
    suspend();
    return input_.peek(now_ms());
  }
  return false;
}

std::optional<keystroke> TerminalHost::take_key() {
  for (;;) {
    std::optional<InputEvent> e = take_input();
    if (!e) return std::nullopt;
    if (e->kind == InputEvent::Kind::key) return e->key;
  }
}

std::optional<InputEvent> TerminalHost::take_input() {
  bool timed_out = false;
  return take_input_within(-1, &timed_out);
}

std::optional<InputEvent> TerminalHost::take_input_within(int timeout_ms, bool* timed_out) {
  *timed_out = false;
  // A negative timeout waits for as long as it takes.
  const std::int64_t deadline = timeout_ms < 0 ? -1 : now_ms() + timeout_ms;
  for (;;) {
    if (terminal::stop_signal() != 0 || gone_ || !open_) return std::nullopt;
    service_signals();
    int wait_ms = -1;
    if (too_small_) {
      input_.clear();  // keys typed at a screen that cannot be seen are dropped
    } else if (std::optional<InputEvent> e = input_.next_input(now_ms(), &wait_ms)) {
      return e;
    } else if (input_.take_suspend_request()) {
      suspend();
      continue;
    }
    if (deadline >= 0) {
      const std::int64_t left = deadline - now_ms();
      if (left <= 0) {
        *timed_out = true;
        return std::nullopt;
      }
      if (wait_ms < 0 || wait_ms > left) wait_ms = static_cast<int>(left);
    }
    if (wait_ms != 0) send_held_frame();
    if (wait_input(wait_ms) == Wait::gone) gone_ = true;
  }
}

void TerminalHost::wait_any_key() {
  if (!ensure_tty()) return;
  struct termios old {};
  if (tcgetattr(tty_fd_, &old) != 0) return;
  struct termios raw_mode = old;
  raw_mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  raw_mode.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
  raw_mode.c_cc[VMIN] = 1;
  raw_mode.c_cc[VTIME] = 0;
  tcsetattr(tty_fd_, TCSANOW, &raw_mode);
  // One key: its sequence is read whole; keys typed after it stay for the editor.
  bool key = false;
  while (!key && terminal::stop_signal() == 0) {
    int wait_ms = -1;
    key = input_.next(now_ms(), &wait_ms).has_value();
    if (!key && wait_ms != 0) send_held_frame();
    if (!key && wait_input(wait_ms) == Wait::gone) break;
  }
  tcsetattr(tty_fd_, TCSANOW, &old);
  if (key)
    notice_open_on_stderr_ = notice_open_on_tty_ = false;  // the editor's screen comes next
  else
    finish_notice_line();  // a signal or a hang-up: the next line says why
}

std::optional<std::uint8_t> TerminalHost::read_stdin_byte() {
  stdin_cancelled_ = false;
  for (;;) {
    if (terminal::stop_signal() != 0) return std::nullopt;
    // While the editor's screen is up its keys are watched too: Esc cancels the line, other
    // keys (not meant for a line that comes from elsewhere) are dropped.
    int wait_ms = -1;
    const bool watch = open_ && !gone_;
    if (watch) {
      service_signals();
      while (const std::optional<keystroke> k = input_.next(now_ms(), &wait_ms)) {
        if ((*k & 0xFF) == 0x1B) {
          stdin_cancelled_ = true;
          return std::nullopt;
        }
      }
      if (input_.take_suspend_request()) {
        suspend();
        continue;
      }
    }
    if (wait_ms != 0) send_held_frame();
    const int wake = wake_fd();
    struct pollfd p[3] = {{STDIN_FILENO, POLLIN, 0}, {wake, POLLIN, 0}, {tty_fd_, POLLIN, 0}};
    const nfds_t count = watch ? 3 : 2;
    if (wake < 0) p[1].fd = -1;  // poll skips it
    const int n = poll(p, count, wait_ms);
    if (n < 0 && errno != EINTR) return std::nullopt;
    const bool tty_ready = watch && (p[2].revents & read_would_return) != 0;
    if (watch && n >= 0 && !tty_ready) input_.nothing_ready(now_ms());
    if (n <= 0) continue;
    if ((p[1].revents & POLLIN) != 0) drain_wake();
    if (tty_ready && store_terminal_bytes() == Wait::gone) gone_ = true;
    if ((p[0].revents & read_would_return) == 0) continue;
    unsigned char b = 0;
    const ssize_t got = ::read(STDIN_FILENO, &b, 1);
    if (got == 1) return b;
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return std::nullopt;
  }
}

std::optional<std::string> TerminalHost::environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace pemzo::terminal
