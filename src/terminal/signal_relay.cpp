#include "terminal/signal_relay.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>

namespace pemzo::terminal {
namespace {

// The one record that signal handlers can reach. It holds only what a handler sets or needs.
struct SignalRelay {
  volatile std::sig_atomic_t stop = 0;  // the first signal that ends the run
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

// Every signal whose default action ends the process without a core dump (and SIGQUIT, which
// would dump one): the run ends at the next wait, with the terminal given back.
constexpr int stop_signals[] = {SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL, SIGPWR,  SIGSTKFLT};
// Faults of the program itself: the terminal is given back, then the signal does its work.
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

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

bool take(volatile std::sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

}  // namespace

void install_signal_handlers() {
  int fds[2];
  if (relay.wake_read < 0 && pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    relay.wake_read = fds[0];
    relay.wake_write = fds[1];
  }
  // SA_RESTART: the editor's own reads and writes go on; every wait polls the pipe.
  for (int sig : stop_signals) install(sig, on_signal, SA_RESTART);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig, on_signal, SA_RESTART);
  // A reader that went away makes a write fail with EPIPE, which the writer sees, instead of
  // ending the run in the middle of it.
  std::signal(SIGPIPE, SIG_IGN);
  install(SIGWINCH, on_signal, SA_RESTART);
  install(SIGTSTP, on_signal, SA_RESTART);
  install(SIGCONT, on_signal, SA_RESTART);
  for (int sig : crash_signals) install(sig, on_crash, SA_RESETHAND | SA_NODEFER);
}

void restore_default_crash_handling() {
  for (int sig : crash_signals) std::signal(sig, SIG_DFL);
}

int stop_signal() {
  return relay.stop;
}

bool take_resize() {
  return take(relay.winch);
}

bool take_suspend() {
  return take(relay.tstp);
}

bool take_continue() {
  return take(relay.cont);
}

int wake_fd() {
  return relay.wake_read;
}

void drain_wake() {
  char buf[64];
  while (relay.wake_read >= 0 && ::read(relay.wake_read, buf, sizeof buf) > 0) {
  }
}

void stop_as_suspended() {
  std::signal(SIGTSTP, SIG_DFL);
  std::raise(SIGTSTP);  // stops here until SIGCONT
  install(SIGTSTP, on_signal, SA_RESTART);
  relay.cont = 0;
}

void arm_crash_restore(int tty_fd, const struct termios& saved, std::string_view bytes) {
  relay.screen_open = 0;
  // The fences keep the compiler from moving these plain stores across the flag's: a crash
  // handler that sees screen_open set finds the record whole.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  relay.tty_fd = tty_fd;
  relay.saved = saved;
  relay.restore_len = std::min(bytes.size(), sizeof relay.restore);
  std::memcpy(relay.restore, bytes.data(), relay.restore_len);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  relay.screen_open = 1;
}

void disarm_crash_restore() {
  relay.screen_open = 0;
}

}  // namespace pemzo::terminal
