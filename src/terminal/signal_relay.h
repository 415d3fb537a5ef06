#pragma once
// The signals that stop, suspend or resize the run, and the terminal's restore on a crash.
// Handlers cannot be handed a pointer, so they reach one file-static record: flags they set, a
// wake-up pipe they write to (every wait for input polls it), and the bytes and modes that give
// the terminal back, computed beforehand so that a handler needs only write(2) and tcsetattr.

#include <termios.h>

#include <string_view>

namespace pemzo::terminal {

// Creates the wake-up pipe and installs the handlers. Once per process, before anything waits.
void install_signal_handlers();
// Puts the crash signals back to their default action (at the end of the run).
void restore_default_crash_handling();

// The first stop signal that arrived, or 0: any signal whose default action would end the
// process (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGALRM and the like, real-time ones
// too) except the crash signals and SIGPIPE, which is ignored.
int stop_signal();
// Whether the signal arrived since the last call; each call clears its flag.
bool take_resize();    // SIGWINCH
bool take_suspend();   // SIGTSTP
bool take_continue();  // SIGCONT

// Readable after every handled signal; -1 when the pipe could not be made.
int wake_fd();
// Empties the wake-up pipe.
void drain_wake();

// Stops the process as SIGTSTP's default action would, and returns once it is continued, with
// the handler back in place.
void stop_as_suspended();

// What a crash signal gives back: `bytes` written to `tty_fd`, then the modes `saved`. Bytes past
// the record's room are dropped.
void arm_crash_restore(int tty_fd, const struct termios& saved, std::string_view bytes);
// The screen is no longer the editor's: a crash writes nothing.
void disarm_crash_restore();

}  // namespace pemzo::terminal
