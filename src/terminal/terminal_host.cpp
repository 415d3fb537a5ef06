#include "terminal/terminal_host.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/keys.h"
#include "screen/glyphs.h"
#include "terminal/terminfo_probe.h"

namespace pemzo::terminal {
namespace {

// The one record that signal handlers can reach: they cannot be handed a pointer. It holds
// only what a handler sets or needs: flags, the wake-up pipe, and what gives the terminal back.
struct SignalRelay {
  volatile std::sig_atomic_t stop = 0;  // SIGTERM, SIGHUP or SIGINT
  volatile std::sig_atomic_t winch = 0;
  volatile std::sig_atomic_t tstp = 0;
  volatile std::sig_atomic_t cont = 0;
  volatile std::sig_atomic_t screen_open = 0;
  int wake_read = -1, wake_write = -1;
  int tty_fd = -1;
  struct termios saved {};
  char restore[256] = {};
  std::size_t restore_len = 0;
};
SignalRelay relay;

constexpr int stop_signals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int escape_delay_ms = 25;     // a lone Esc is the Esc key after this long
constexpr int sequence_delay_ms = 100;  // the rest of a started sequence may take longer

void wake() {
  const int saved_errno = errno;
  if (relay.wake_write >= 0) {
    const char b = 1;
    [[maybe_unused]] ssize_t n = ::write(relay.wake_write, &b, 1);
  }
  errno = saved_errno;
}

void on_signal(int sig) {
  switch (sig) {
    case SIGWINCH:
      relay.winch = 1;
      break;
    case SIGTSTP:
      relay.tstp = 1;
      break;
    case SIGCONT:
      relay.cont = 1;
      break;
    default:
      if (relay.stop == 0) relay.stop = sig;
      break;
  }
  wake();
}

// Give the terminal back with precomputed bytes and write(2) only, then die of the signal.
void on_crash(int sig) {
  if (relay.screen_open != 0 && relay.tty_fd >= 0) {
    [[maybe_unused]] ssize_t n = ::write(relay.tty_fd, relay.restore, relay.restore_len);
    tcsetattr(relay.tty_fd, TCSANOW, &relay.saved);
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

void drain_wake_pipe() {
  char buf[64];
  while (::read(relay.wake_read, buf, sizeof buf) > 0) {
  }
}

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool capability(const char* name, std::string* out) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return false;
  *out = s;
  return true;
}

bool window_size(int fd, int* rows, int* columns) {
  struct winsize ws {};
  if (fd < 0 || ioctl(fd, TIOCGWINSZ, &ws) != 0) return false;
  *rows = ws.ws_row;
  *columns = ws.ws_col;
  return true;
}

}  // namespace

TerminalHost::TerminalHost() : decoder_(std::make_unique<KeyDecoder>(fallback_sequences())) {
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    relay.wake_read = fds[0];
    relay.wake_write = fds[1];
  }
  // SA_RESTART: the editor's own reads and writes go on; every wait here polls the pipe.
  for (int sig : stop_signals) install(sig, on_signal, SA_RESTART);
  install(SIGWINCH, on_signal, SA_RESTART);
  install(SIGTSTP, on_signal, SA_RESTART);
  install(SIGCONT, on_signal, SA_RESTART);
  for (int sig : crash_signals) install(sig, on_crash, SA_RESETHAND | SA_NODEFER);
}

TerminalHost::~TerminalHost() {
  close_screen();
  for (int sig : crash_signals) std::signal(sig, SIG_DFL);
  if (tty_fd_ >= 0) ::close(tty_fd_);
  relay.tty_fd = -1;
}

void TerminalHost::write_stdout(std::string_view text) {
  write_all(STDOUT_FILENO, text);
}

void TerminalHost::write_stderr(std::string_view text) {
  write_all(STDERR_FILENO, text);
}

bool TerminalHost::stdout_is_terminal() {
  return isatty(STDOUT_FILENO) == 1;
}

bool TerminalHost::ensure_tty() {
  if (!tty_tried_) {
    tty_tried_ = true;
    tty_fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    relay.tty_fd = tty_fd_;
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
  return isatty(STDIN_FILENO) == 1;
}

std::int64_t TerminalHost::now_ms() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int TerminalHost::stop_signal() {
  return relay.stop;
}

UserInterface* TerminalHost::open_screen(int rows, std::string* why) {
  if (open_) return this;
  auto fail = [&](std::string reason) -> UserInterface* {
    if (why != nullptr) *why = std::move(reason);
    return nullptr;
  };
  if (relay.stop != 0) return fail("stopped by signal " + std::to_string(relay.stop));
  if (!ensure_tty() || isatty(tty_fd_) != 1) return fail("there is no terminal to draw on");
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0')
    return fail("TERM is not set, so the terminal cannot be driven");
  if (std::strcmp(term, "dumb") == 0)
    return fail("the terminal type \"dumb\" cannot show a full screen");

  // One load of the entry serves the check, the painting and the key table.
  use_extended_names(TRUE);
  if (!load_terminfo(term, tty_fd_))
    return fail(std::string("unknown terminal type \"") + term + "\"");
  int t_rows = 0, t_columns = 0;
  window_size(tty_fd_, &t_rows, &t_columns);
  if (t_rows < 24 || t_columns < 80) {
    unload_terminfo();
    return fail("the terminal is " + std::to_string(t_columns) + "x" + std::to_string(t_rows) +
                "; Pemzo needs at least 80x24");
  }
  std::string cup;
  if (!capability("cup", &cup)) {
    unload_terminfo();
    return fail(std::string("the terminal type \"") + term + "\" cannot move the cursor");
  }
  if (tcgetattr(tty_fd_, &relay.saved) != 0) {
    unload_terminfo();
    return fail(std::string("cannot set up the terminal: ") + std::strerror(errno));
  }
  enter_raw_mode();
  open_ = true;

  enter_.clear();
  for (const char* cap : {"smcup", "smkx"}) {
    std::string str;
    if (capability(cap, &str)) enter_ += str;
  }
  if (!capability("bel", &bell_)) bell_.assign(1, '\a');
  writer_ = std::make_unique<ScreenWriter>(terminal_strings());
  build_decoder();
  prepare_crash_restore();
  relay.screen_open = 1;

  // Nothing is sent yet: the first frame goes out whole, the alternate screen with it.
  shown_rows_ = std::max(rows, 1);
  shown_columns_ = 80;
  visible_columns_ = t_columns;
  shown_.assign(static_cast<std::size_t>(shown_rows_ * shown_columns_), Cell{});
  entered_ = false;
  too_small_ = false;
  gone_ = false;
  relay.winch = 0;
  return this;
}

void TerminalHost::enter_raw_mode() {
  struct termios raw_mode = relay.saved;
  raw_mode.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP));
  raw_mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  raw_mode.c_oflag &= static_cast<tcflag_t>(~ONLCR);
  raw_mode.c_cc[VMIN] = 1;
  raw_mode.c_cc[VTIME] = 0;
  tcsetattr(tty_fd_, TCSADRAIN, &raw_mode);
}

TerminalStrings TerminalHost::terminal_strings() {
  TerminalStrings t;
  const char* codeset = nl_langinfo(CODESET);
  t.utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  capability("sgr0", &t.sgr0);
  capability("bold", &t.bold);
  capability("rev", &t.reverse);
  capability("smul", &t.underline);
  capability("clear", &t.clear);
  capability("civis", &t.civis);
  capability("cnorm", &t.cnorm);
  t.bce = tigetflag("bce") > 0;
  t.last_cell_scrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  std::string cup, hpa, cuf, setaf, setab;
  capability("cup", &cup);
  t.cup = [cup](int row, int column) { return std::string(tiparm(cup.c_str(), row, column)); };
  if (capability("hpa", &hpa))
    t.hpa = [hpa](int column) { return std::string(tiparm(hpa.c_str(), column)); };
  if (capability("cuf", &cuf)) t.cuf = [cuf](int n) { return std::string(tiparm(cuf.c_str(), n)); };
  const int colours = tigetnum("colors");
  if (capability("setaf", &setaf) && capability("setab", &setab) && colours >= 8) {
    t.depth = colours >= 16 ? ColourDepth::sixteen : ColourDepth::eight;
    const int fgs = t.depth == ColourDepth::sixteen ? 16 : 8;
    for (int i = 0; i < fgs; ++i) t.fg[static_cast<std::size_t>(i)] = tiparm(setaf.c_str(), i);
    for (int i = 0; i < 8; ++i) t.bg[static_cast<std::size_t>(i)] = tiparm(setab.c_str(), i);
  }
  return t;
}

void TerminalHost::build_decoder() {
  struct Named {
    const char* cap;
    keystroke key;
  };
  std::vector<Named> named = {
      {"kcuu1", keys::up},           {"kcud1", keys::down},
      {"kcub1", keys::left},         {"kcuf1", keys::right},
      {"khome", keys::home},         {"kend", keys::end},
      {"kpp", keys::page_up},        {"knp", keys::page_down},
      {"kich1", keys::insert},       {"kdch1", keys::del},
      {"kcbt", keys::shift_tab},     {"kent", keys::enter},
      {"kHOM5", keys::ctrl_home},    {"kEND5", keys::ctrl_end},
      {"kPRV5", keys::ctrl_page_up}, {"kNXT5", keys::ctrl_page_down},
      {"kLFT5", keys::ctrl_left},    {"kRIT5", keys::ctrl_right},
  };
  // kf1..kf12 plain, kf13..kf24 Shift, kf25..kf36 Ctrl, kf49..kf60 Alt (the xterm numbering).
  static const int f_scan[4][12] = {
      {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x85, 0x86},
      {0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x87, 0x88},
      {0x5E, 0x5F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x89, 0x8A},
      {0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x8B, 0x8C}};
  static const int f_base[4] = {1, 13, 25, 49};
  std::vector<std::string> names;
  for (int m = 0; m < 4; ++m)
    for (int f = 0; f < 12; ++f) names.push_back("kf" + std::to_string(f_base[m] + f));
  std::vector<KeySequence> table;
  for (const Named& n : named) {
    std::string seq;
    if (capability(n.cap, &seq)) table.push_back({seq, n.key});
  }
  for (int i = 0; i < 48; ++i) {
    std::string seq;
    if (capability(names[static_cast<std::size_t>(i)].c_str(), &seq))
      table.push_back({seq, static_cast<keystroke>(f_scan[i / 12][i % 12] << 8)});
  }
  // Only sequences that start with Esc are decoded from the table; single control bytes
  // (a kbs of ^H or ^?, a kent of ^M) are the plain characters' business.
  std::erase_if(table, [](const KeySequence& k) { return k.bytes.size() < 2 || k.bytes[0] != 27; });
  for (KeySequence& k : fallback_sequences()) table.push_back(std::move(k));
  decoder_ = std::make_unique<KeyDecoder>(std::move(table));
}

void TerminalHost::prepare_crash_restore() {
  leave_.clear();
  for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    std::string s;
    if (capability(cap, &s)) leave_ += s;
  }
  const std::string bytes = leave_ + "\r\n";
  relay.restore_len = std::min(bytes.size(), sizeof relay.restore);
  std::memcpy(relay.restore, bytes.data(), relay.restore_len);
}

void TerminalHost::close_screen() {
  if (!open_) return;
  relay.screen_open = 0;
  out_.clear();
  if (entered_) out_ += leave_;
  // A terminal without an alternate screen keeps the editor's rows: blank them row by row and
  // home the cursor, so that the report starts on a clean screen as it would after leaving an
  // alternate screen. (Row erases rather than a full clear, which some terminals and
  // multiplexers turn into scrolled-off history.)
  std::string alternate, erase_line, cup;
  if (entered_ && !capability("rmcup", &alternate) && capability("el", &erase_line) &&
      capability("cup", &cup)) {
    int rows = 0, columns = 0;
    if (!window_size(tty_fd_, &rows, &columns)) rows = shown_rows_;
    for (int r = 0; r < rows; ++r) out_ += std::string(tiparm(cup.c_str(), r, 0)) + erase_line;
    out_ += tiparm(cup.c_str(), 0, 0);
  }
  flush();
  entered_ = false;
  open_ = false;
  writer_.reset();
  unload_terminfo();
  if (tty_fd_ >= 0) tcsetattr(tty_fd_, TCSADRAIN, &relay.saved);
}

void TerminalHost::flush() {
  write_all(tty_fd_, out_);
  out_.clear();
}

void TerminalHost::repaint_all() {
  writer_->invalidate();
  if (!entered_) {
    out_ += enter_;
    entered_ = true;
  }
  paint();
}

// The frame as the terminal can show it: a screen wider than the terminal (the inspector's
// panel beside the editor, on a terminal made narrower since) is cut at the terminal's right
// edge rather than left to wrap onto the rows below.
void TerminalHost::paint() {
  const int columns = std::min(shown_columns_, std::max(visible_columns_, 1));
  if (columns == shown_columns_) {
    writer_->frame(shown_, shown_rows_, shown_columns_, cursor_row_, cursor_column_,
                   cursor_visible_, out_);
    return;
  }
  cut_.resize(static_cast<std::size_t>(shown_rows_ * columns));
  for (int r = 0; r < shown_rows_; ++r)
    std::copy_n(shown_.begin() + static_cast<std::ptrdiff_t>(r * shown_columns_), columns,
                cut_.begin() + static_cast<std::ptrdiff_t>(r * columns));
  writer_->frame(cut_, shown_rows_, columns, cursor_row_, std::min(cursor_column_, columns - 1),
                 cursor_visible_, out_);
}

void TerminalHost::present(Console& console) {
  if (!open_) return;
  service_signals();
  const int rows = console.rows(), columns = console.columns();
  if (rows != shown_rows_ || columns != shown_columns_) {
    shown_rows_ = rows;
    shown_columns_ = columns;
    shown_.assign(static_cast<std::size_t>(rows * columns), Cell{});
    check_size();
  }
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      shown_[static_cast<std::size_t>(r * columns + c)] = console.cell(c + 1, r + 1);
  cursor_row_ = console.cursor_row();
  cursor_column_ = console.cursor_column();
  cursor_visible_ = console.cursor_visible;
  if (!too_small_) {
    if (!entered_) {
      out_ += enter_;
      entered_ = true;
    }
    paint();
  }
  for (; console.pending_beeps > 0; --console.pending_beeps) out_ += bell_;
  flush();
}

void TerminalHost::check_size() {
  int rows = 0, columns = 0;
  if (!window_size(tty_fd_, &rows, &columns)) return;
  visible_columns_ = columns;
  const int need_rows = std::max(24, shown_rows_);
  const bool small = rows < need_rows || columns < 80;
  if (!entered_) {
    out_ += enter_;
    entered_ = true;
  }
  if (small) {
    too_small_ = true;
    std::string cup, clear, civis;
    capability("cup", &cup);
    capability("civis", &civis);
    std::string sgr0;
    capability("sgr0", &sgr0);
    out_ += sgr0;
    if (capability("clear", &clear)) out_ += clear;
    out_ += civis;
    const std::string line = "Pemzo needs a terminal of at least 80x" + std::to_string(need_rows) +
                             "; this one is " + std::to_string(columns) + "x" +
                             std::to_string(rows) + ".";
    out_ += tiparm(cup.c_str(), 0, 0);
    out_ += line.substr(0, static_cast<std::size_t>(std::max(columns, 0)));
    out_ += tiparm(cup.c_str(), std::min(2, std::max(rows - 1, 0)), 0);
    out_ += "Make it larger to go on.";
    writer_->invalidate();
    flush();
    return;
  }
  too_small_ = false;
  repaint_all();
  flush();
}

void TerminalHost::suspend() {
  if (entered_) out_ += leave_;
  entered_ = false;
  flush();
  if (tty_fd_ >= 0) tcsetattr(tty_fd_, TCSADRAIN, &relay.saved);
  std::signal(SIGTSTP, SIG_DFL);
  std::raise(SIGTSTP);  // stops here until SIGCONT
  install(SIGTSTP, on_signal, SA_RESTART);
  relay.cont = 0;
  enter_raw_mode();
  check_size();
}

void TerminalHost::service_signals() {
  if (!open_) return;
  if (relay.tstp != 0) {
    relay.tstp = 0;
    suspend();
  }
  if (relay.cont != 0) {  // continued after a stop we did not see coming (SIGSTOP)
    relay.cont = 0;
    enter_raw_mode();
    check_size();
  }
  if (relay.winch != 0) {
    relay.winch = 0;
    check_size();
  }
}

TerminalHost::Wait TerminalHost::wait_input(int fd, int timeout_ms, bool store) {
  struct pollfd p[2] = {{fd, POLLIN, 0}, {relay.wake_read, POLLIN, 0}};
  const int n = poll(p, relay.wake_read >= 0 ? 2 : 1, timeout_ms);
  if (n < 0) return errno == EINTR ? Wait::woken : Wait::gone;
  if (n == 0) return Wait::timeout;
  Wait result = Wait::timeout;
  if (relay.wake_read >= 0 && (p[1].revents & POLLIN) != 0) {
    drain_wake_pipe();
    result = Wait::woken;
  }
  if ((p[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) {
    if (!store) return Wait::input;
    if (input_len_ == input_.size()) return Wait::input;
    const ssize_t got = ::read(fd, input_.data() + input_len_, input_.size() - input_len_);
    if (got > 0) {
      input_len_ += static_cast<std::size_t>(got);
      last_byte_ms_ = now_ms();
      return Wait::input;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return result;
    return Wait::gone;  // end of file or an error: the terminal went away
  }
  return result;
}

std::optional<keystroke> TerminalHost::extract(int* wait_ms) {
  *wait_ms = -1;
  const KeyDecoder& decoder = *decoder_;
  while (input_len_ > 0) {
    const std::int64_t waited = now_ms() - last_byte_ms_;
    const int delay = input_len_ == 1 ? escape_delay_ms : sequence_delay_ms;
    const bool more = waited < delay && input_len_ < input_.size();
    const Decoded d = decoder.decode(std::string_view(input_.data(), input_len_), more);
    if (d.kind == Decoded::need_more) {
      *wait_ms = static_cast<int>(std::max<std::int64_t>(1, delay - waited));
      return std::nullopt;
    }
    std::memmove(input_.data(), input_.data() + d.used, input_len_ - d.used);
    input_len_ -= d.used;
    if (d.kind == Decoded::key) return d.word;
  }
  return std::nullopt;
}

bool TerminalHost::key_waiting() {
  if (relay.stop != 0 || gone_) return true;  // take_key then reports the end at once
  if (!open_) return false;
  service_signals();
  if (too_small_) return false;
  if (peeked_) return true;
  if (wait_input(tty_fd_, 0, true) == Wait::gone) {
    gone_ = true;
    return true;
  }
  int wait_ms = 0;
  peeked_ = extract(&wait_ms);
  return peeked_.has_value();
}

std::optional<keystroke> TerminalHost::take_key() {
  for (;;) {
    if (relay.stop != 0 || gone_ || !open_) return std::nullopt;
    service_signals();
    int wait_ms = -1;
    if (too_small_) {
      input_len_ = 0;  // keys typed at a screen that cannot be seen are dropped
      peeked_.reset();
    } else {
      if (peeked_) {
        const keystroke k = *peeked_;
        peeked_.reset();
        return k;
      }
      if (std::optional<keystroke> k = extract(&wait_ms)) return k;
    }
    if (wait_input(tty_fd_, wait_ms, true) == Wait::gone) gone_ = true;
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
  while (relay.stop == 0) {
    const Wait w = wait_input(tty_fd_, input_len_ > 0 ? escape_delay_ms : -1, true);
    if (w == Wait::gone) break;
    int wait_ms = 0;
    if (extract(&wait_ms).has_value()) break;
  }
  tcsetattr(tty_fd_, TCSANOW, &old);
}

std::optional<std::uint8_t> TerminalHost::read_stdin_byte() {
  for (;;) {
    if (relay.stop != 0) return std::nullopt;
    const Wait w = wait_input(STDIN_FILENO, -1, false);
    if (w == Wait::gone) return std::nullopt;
    if (w != Wait::input) continue;
    unsigned char b = 0;
    const ssize_t n = ::read(STDIN_FILENO, &b, 1);
    if (n == 1) return b;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return std::nullopt;
  }
}

}  // namespace pemzo::terminal
