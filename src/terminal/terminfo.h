#pragma once
// The terminal's terminfo entry and the strings the layer takes from it. The entry is loaded
// without starting curses (so that an unknown type costs nothing and prints nothing); while it
// is loaded, the functions below answer from it.

#include <string>
#include <vector>

#include "terminal/key_decoder.h"
#include "terminal/screen_writer.h"

namespace pemzo::terminal::terminfo {

// Load the entry of `term` (extended capability names included) as the current one. false, and
// nothing loaded, when the terminfo database does not know it.
bool load(const char* term, int fd);
// Drop the entry that load() loaded; nothing when none is.
void unload();

// The string capability `name` into *out; false (and *out untouched) when the entry has none.
bool capability(const char* name, std::string* out);
// The capability `name`, or "" when the entry has none.
std::string capability_or_empty(const char* name);
// `cap` with its parameters filled in.
std::string with_parameters(const std::string& cap, int first, int second = 0);

// Whether the user's character set (LC_CTYPE) is UTF-8: glyphs are then painted as UTF-8.
bool locale_is_utf8();
// Everything the screen writer needs to paint this terminal.
TerminalStrings painter_strings();
// The entry's sequences of the named keys that start with Esc, numbered by its family.
std::vector<KeySequence> key_sequences();
// The key decoder's table for this terminal: the sequences that mean a key of their own in
// this terminal's family (xterm's Menu key, rxvt's keypad with NumLock off) first, then the
// entry's sequences, then the ones the known families send whatever their entry says.
std::vector<KeySequence> key_table();

}  // namespace pemzo::terminal::terminfo
