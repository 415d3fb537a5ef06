#pragma once
// A private tmux server per test: an 80x25 window running one command, keys sent with
// send-keys, the screen read with capture-pane. Waits poll for a screen condition with a
// deadline, so that a slow machine makes a test slower, not red.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/screen_texts.h"

namespace pemzo::tmux {

// `s` quoted for the shell.
inline std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// Whether `text` shows anywhere on `screen`.
inline bool has(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

// Runs a shell command; its standard output, and its exit status in *status.
inline std::string shell(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int rc = pclose(p);
  if (status != nullptr) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

class Session {
 public:
  // Starts `command` (a shell command line, run with exec when it is one program) in a new
  // server with TERM = `term`. The pane stays after the command ends so that its last screen
  // and exit status can be read.
  // The command runs in a shell that writes its exit status to a file when it ends (tmux's own
  // record of it is lost when a program closes the terminal just before exiting).
  explicit Session(const std::string& command, const std::string& term = "tmux-256color")
      : command_(command) {
    static int counter = 0;
    socket_ = "pemzo-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    status_file_ = "/tmp/" + socket_ + ".status";
    std::remove(status_file_.c_str());
    // An inner shell, so that a command that ends in exec still has its status written.
    const std::string wrapped = "sh -c " + quote(command) + "; echo $? > " + status_file_;
    tmux(
        "start-server \\; set -g escape-time 0 \\; set -g status off \\; "
        "set -g remain-on-exit on \\; set -g default-terminal " +
        quote(term) + " \\; new-session -d -s t -x 80 -y 25 " + quote(wrapped));
  }
  ~Session() {
    end_command();
    tmux("kill-server");
    std::remove(status_file_.c_str());
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  std::string tmux(const std::string& args, int* status = nullptr) const {
    return shell("tmux -L " + socket_ + " -f /dev/null " + args, status);
  }
  // tmux key names (F1, S-F5, C-NPage, Escape, a ...), one or more.
  void keys(const std::string& names) const { tmux("send-keys -t t " + names); }
  void hex(const std::string& bytes) const { tmux("send-keys -t t -H " + bytes); }
  // Types `text` as it stands: no key names, every character itself.
  void type(const std::string& text) const { tmux("send-keys -t t -l -- " + quote(text)); }
  std::string screen(bool colours = false) const {
    // With the history: when a pane dies tmux scrolls its last lines up into it.
    return tmux(std::string("capture-pane -p -S - -t t") + (colours ? " -e" : ""));
  }
  std::string format(const std::string& f) const { return tmux("display -p -t t " + quote(f)); }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    std::string s = screen();
    std::size_t start = 0;
    for (std::size_t nl; (nl = s.find('\n', start)) != std::string::npos; start = nl + 1)
      out.push_back(s.substr(start, nl - start));
    return out;
  }
  bool dead() const { return format("#{pane_dead}").starts_with("1"); }
  // The command's exit status (128 + n when signal n ended it); -1 while it runs.
  int exit_status() const {
    const std::string s = trim(shell("cat " + status_file_));
    return s.empty() ? -1 : std::stoi(s);
  }
  // The program's process: the last of the chain of children under the pane's shell (the
  // inner shell, or the program it became with exec).
  int pid() const {
    std::string pid = trim(format("#{pane_pid}"));
    for (;;) {
      const std::string children = trim(shell("cat /proc/" + pid + "/task/" + pid + "/children"));
      if (children.empty()) break;
      pid = children.substr(0, children.find(' '));
    }
    return std::stoi("0" + pid);
  }

  // The state letter of process `pid` (R, S, T, Z ...); 0 once it is gone.
  static char state(int pid) {
    const std::string stat = read_proc("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t paren = stat.rfind(')');
    return paren == std::string::npos || paren + 2 >= stat.size() ? 0 : stat[paren + 2];
  }
  // Whether process `pid` has ended (gone, or a zombie that nobody has reaped yet).
  static bool ended(int pid) {
    const char s = state(pid);
    return s == 0 || s == 'Z';
  }

  bool alternate_screen() const { return format("#{alternate_on}").starts_with("1"); }

  // Polls until `ready` holds for the screen; false when the deadline passes first.
  bool wait_screen(const std::function<bool(const std::string&)>& ready, bool colours = false,
                   std::chrono::milliseconds deadline = std::chrono::seconds(20)) const {
    return wait([&] { return ready(screen(colours)); }, deadline);
  }
  bool wait_text(const std::string& text) const {
    return wait_screen([&](const std::string& s) { return s.find(text) != std::string::npos; });
  }
  // Until `text` has left the screen.
  bool wait_gone(const std::string& text) const {
    return wait_screen([&](const std::string& s) { return s.find(text) == std::string::npos; });
  }
  // Presses `key`, waits for its prompt, types `answer` and Enter; false, with nothing typed,
  // when the prompt does not show.
  bool answer_prompt(const std::string& key, const std::string& prompt,
                     const std::string& answer) const {
    keys(key);
    if (!wait_text(prompt)) return false;
    type(answer);
    keys("Enter");
    return true;
  }
  // Esc, then `answer` (y or n) once the save question shows; false, with nothing answered,
  // when it does not. Esc goes alone: followed at once by y it would be Alt+Y.
  bool answer_save_question(const std::string& answer) const {
    keys("Escape");
    if (!wait_text(save_question)) return false;
    keys(answer);
    return true;
  }
  // Until the command has ended and its status is known.
  bool wait_dead() const {
    return wait([&] { return dead() && exit_status() >= 0; });
  }

  static bool wait(const std::function<bool()>& ready,
                   std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!ready()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

 private:
  // A file of /proc; empty when it cannot be read (its process may end while it is read).
  static std::string read_proc(const std::string& path) {
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
      out.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return out;
  }
  // `pids` and every process under them, parents first.
  static std::vector<int> with_descendants(std::vector<int> pids) {
    for (std::size_t i = 0; i < pids.size(); ++i) {
      std::error_code ec;
      const std::filesystem::path tasks = "/proc/" + std::to_string(pids[i]) + "/task";
      for (std::filesystem::directory_iterator t(tasks, ec), end; !ec && t != end;
           t.increment(ec)) {
        std::istringstream children(read_proc(t->path() / "children"));
        for (int child; children >> child;) pids.push_back(child);
      }
    }
    return pids;
  }
  // A command still running when the session ends is ended as a dropped line ends it, while
  // its terminal still stands: every process of the pane is sent SIGHUP (a stopped one SIGCONT
  // first, as it would hold the signal) and waited for, so that nothing outlives the test; one
  // that outlives the wait is killed and the test fails. Killing the server with the command
  // running would hang up the terminal instead, and the SIGCONT that the kernel sends the pane's
  // process group when its shell, the session's leader, exits after the hang-up can reach a
  // sanitizer build during its exit-time leak check: the checker's tracer then waits forever
  // for the stop that the SIGCONT cancelled, and the program spins waiting for the tracer.
  void end_command() const {
    const std::string pane = trim(format("#{pane_pid}"));
    if (pane.empty() || dead()) return;
    const std::vector<int> pids = with_descendants({std::stoi(pane)});
    for (int pid : pids) {
      if (state(pid) == 'T') kill(pid, SIGCONT);
      kill(pid, SIGHUP);
    }
    if (wait([&] { return std::all_of(pids.begin(), pids.end(), ended); })) return;
    std::vector<int> left;
    std::copy_if(pids.begin(), pids.end(), std::back_inserter(left),
                 [](int p) { return !ended(p); });
    for (int pid : with_descendants(left)) kill(pid, SIGKILL);
    ADD_FAILURE() << "still running after a hang-up at the end of the session: " << command_;
  }
  static std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
  }
  std::string command_;
  std::string socket_;
  std::string status_file_;
};

}  // namespace pemzo::tmux
