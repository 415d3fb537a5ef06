#pragma once
// Whether the terminfo database knows a terminal type, asked without starting curses (so that
// an unknown type costs nothing and prints nothing).

namespace pemzo::terminal {

bool terminfo_knows(const char* term, int fd);

}  // namespace pemzo::terminal
