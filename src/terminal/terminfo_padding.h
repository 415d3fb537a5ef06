#pragma once
// Terminfo strings may carry padding markers ($<5>, $<2*/>): delays that old terminals needed
// after a command. The strings are sent without them, as tputs does on terminals that do not
// need the delay (a terminal emulator never does); they are never printed as text.

#include <string>
#include <string_view>

namespace pemzo::terminal {

// `s` without its padding markers: "$<" and a number (digits, at most one ".", then any of
// "*" and "/") and ">". A "$<" that does not start such a marker stays, as tputs leaves it.
std::string without_padding(std::string_view s);

}  // namespace pemzo::terminal
