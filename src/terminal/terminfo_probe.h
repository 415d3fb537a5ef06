#pragma once
// The terminal's terminfo entry, loaded without starting curses (so that an unknown type costs
// nothing and prints nothing). While loaded, tigetstr, tigetflag, tigetnum and tiparm answer
// from it.

namespace pemzo::terminal {

// Load the entry of `term` as the current one. false (and nothing loaded) when the terminfo
// database does not know it.
bool load_terminfo(const char* term, int fd);
// Drop the entry that load_terminfo loaded; nothing when none is.
void unload_terminfo();

}  // namespace pemzo::terminal
