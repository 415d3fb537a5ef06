#pragma once
// A shell command line run to its end outside tmux, for the tests of what the build installs
// and packages.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace pemzo::tmux {

struct Outcome {
  int status = -1;
  std::string output;  // standard output and standard error together
};

// Runs a shell command line with standard input from /dev/null.
inline Outcome run(const std::string& command) {
  Outcome o;
  FILE* p = popen(("(" + command + ") </dev/null 2>&1").c_str(), "r");
  if (p == nullptr) return o;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) o.output.append(buf, n);
  const int rc = pclose(p);
  o.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return o;
}

// Whether `program` is on the PATH.
inline bool have(const std::string& program) {
  return run("command -v " + program + " >/dev/null").status == 0;
}

}  // namespace pemzo::tmux
