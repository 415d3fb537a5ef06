#include "terminal/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace pemzo::terminal {

MissingDescriptors open_missing_standard_descriptors() {
  MissingDescriptors m;
  bool* missing[3] = {&m.stdin_missing, &m.stdout_missing, &m.stderr_missing};
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    *missing[fd] = true;
    // The lower descriptors are open by now, so open() gives exactly this one.
    const int got = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (got >= 0 && got != fd) {
      dup2(got, fd);
      ::close(got);
    }
  }
  return m;
}

}  // namespace pemzo::terminal
