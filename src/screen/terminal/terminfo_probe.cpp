// Kept apart: term.h defines macros named after every capability (columns, lines, tab ...).
#include "screen/terminal/terminfo_probe.h"

#include <curses.h>
#include <term.h>

namespace pemzo::terminal {

bool terminfo_knows(const char* term, int fd) {
  TERMINAL* previous = cur_term;
  int err = 0;
  if (setupterm(term, fd, &err) != OK) {
    set_curterm(previous);
    return false;
  }
  TERMINAL* probe = set_curterm(previous);
  del_curterm(probe);
  return true;
}

}  // namespace pemzo::terminal
