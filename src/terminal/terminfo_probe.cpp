// Kept apart: term.h defines macros named after every capability (columns, lines, tab ...).
#include "terminal/terminfo_probe.h"

#include <curses.h>
#include <term.h>

namespace pemzo::terminal {

bool load_terminfo(const char* term, int fd) {
  int err = 0;
  return setupterm(term, fd, &err) == OK;
}

void unload_terminfo() {
  if (cur_term != nullptr) del_curterm(cur_term);
}

}  // namespace pemzo::terminal
