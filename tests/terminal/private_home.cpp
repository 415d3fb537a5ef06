// Every program these tests start reads its options and keeps its state in a private directory
// of the test process, never in the user's: XDG_CONFIG_HOME and XDG_STATE_HOME are set for the
// process (tmux servers, the shells they run and the programs inherit them) before any test
// runs, PEMZO_CONFIG is unset, and the directory goes at the end. Nothing is in it unless a test
// puts it there.

#include <stdlib.h>
#include <sys/stat.h>

#include "temp_dir.h"

namespace {

struct PrivateHome {
  pemzo::tmux::TempDir dir;
  PrivateHome() {
    // Open to all, as a home is: some tests run the program as another user.
    chmod(dir.path().c_str(), 0755);
    setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    setenv("XDG_STATE_HOME", dir.file("state").c_str(), 1);
    unsetenv("PEMZO_CONFIG");
  }
};

const PrivateHome private_home;

}  // namespace
