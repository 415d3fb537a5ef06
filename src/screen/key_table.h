#pragma once
// Every key a command is bound to, with what the user reads about it. The dispatch attaches a
// handler to each row by its key (src/flow/main_loop.cpp, which checks at compile time that no
// row lacks one and no handler lacks a row), the keys window (F11) lists the rows of Pemzo's
// own keys, the fuzz target presses them all, and a test finds each own key in the README and
// the manual. A new command adds its row here.

#include "base/keys.h"
#include "base/keystroke.h"

namespace pemzo {

enum class key_dispatch {
  by_code,      // looked up by the key's 8-bit code: the help window's keys
  by_word,      // looked up by the whole keystroke word, ahead of the codes: Pemzo's own keys
  by_terminal,  // acted on by the terminal before it is a key (Ctrl+Z suspends)
};

struct KeyRow {
  keystroke key;
  key_dispatch how;
  // The key as the user presses it ("Ctrl+N"), for Pemzo's own keys; nullptr otherwise.
  const char* name;
  // The keys window's row: its key column ("Ctrl+N/P") and what it does, each line at most 76
  // characters so that none wraps inside the window. nullptr when the key is listed on the row
  // of the key before it, or is one of the help window's keys.
  const char* shown;
  const char* what;
};

inline constexpr KeyRow key_rows[] = {
    // The help window's keys.
    {keys::esc, key_dispatch::by_code, nullptr, nullptr, nullptr},  // also Ctrl+[ and Alt+]
    {keys::f1, key_dispatch::by_code, nullptr, nullptr, nullptr},
    {keys::f2, key_dispatch::by_code, nullptr, nullptr, nullptr},
    {keys::f3, key_dispatch::by_code, nullptr, nullptr, nullptr},
    {keys::f4, key_dispatch::by_code, nullptr, nullptr, nullptr},
    {keys::f5, key_dispatch::by_code, nullptr, nullptr, nullptr},
    {keys::f6, key_dispatch::by_code, nullptr, nullptr, nullptr},
    {keys::f9, key_dispatch::by_code, nullptr, nullptr, nullptr},
    {keys::f10, key_dispatch::by_code, nullptr, nullptr, nullptr},
    {keys::home, key_dispatch::by_code, nullptr, nullptr, nullptr},
    {keys::up, key_dispatch::by_code, nullptr, nullptr, nullptr},
    {keys::page_up, key_dispatch::by_code, nullptr, nullptr, nullptr},
    {keys::left, key_dispatch::by_code, nullptr, nullptr, nullptr},
    {keys::right, key_dispatch::by_code, nullptr, nullptr, nullptr},
    {keys::end, key_dispatch::by_code, nullptr, nullptr, nullptr},
    {keys::down, key_dispatch::by_code, nullptr, nullptr, nullptr},
    {keys::page_down, key_dispatch::by_code, nullptr, nullptr, nullptr},
    {keys::shift_f5, key_dispatch::by_code, nullptr, nullptr, nullptr},
    {keys::shift_f6, key_dispatch::by_code, nullptr, nullptr, nullptr},
    {keys::ctrl_end, key_dispatch::by_code, nullptr, nullptr, nullptr},
    {keys::ctrl_page_down, key_dispatch::by_code, nullptr, nullptr, nullptr},
    {keys::ctrl_home, key_dispatch::by_code, nullptr, nullptr, nullptr},
    {keys::ctrl_page_up, key_dispatch::by_code, nullptr, nullptr, nullptr},

    // Pemzo's own keys, in the order the keys window lists them. They have no row above (Ctrl+
    // letter keys, F11, F12, Alt+P), and are looked up by their whole keystroke word so that a
    // key sharing its code with one of them (Alt+E and Ctrl+R, Shift+Tab and Ctrl+O) keeps its
    // own meaning.
    {keys::ctrl_g, key_dispatch::by_word, "Ctrl+G", "Ctrl+G",
     "Go to an offset: 0x1F0 or 1F0h hex, 496 decimal, +N or -N moves"},
    {keys::ctrl_n, key_dispatch::by_word, "Ctrl+N", "Ctrl+N/P",
     "Next or previous match of the last search, wrapping at the ends"},
    {keys::ctrl_p, key_dispatch::by_word, "Ctrl+P", nullptr, nullptr},
    {keys::ctrl_f, key_dispatch::by_word, "Ctrl+F", "Ctrl+F", "Search for text in any case"},
    {keys::ctrl_e, key_dispatch::by_word, "Ctrl+E", "Ctrl+E",
     "Search for text as UTF-16 (LE or BE, whichever comes first)"},
    {keys::ctrl_r, key_dispatch::by_word, "Ctrl+R", "Ctrl+R",
     "Replace the matches of the last search: Y, N, A (all), Esc"},
    {keys::ctrl_w, key_dispatch::by_word, "Ctrl+W", "Ctrl+W",
     "Write the changes into the file now and go on editing"},
    {keys::ctrl_u, key_dispatch::by_word, "Ctrl+U", "Ctrl+U/Y",
     "Undo the last edit (a byte, a paste, a replace), or redo an undo"},
    {keys::ctrl_y, key_dispatch::by_word, "Ctrl+Y", nullptr, nullptr},
    {keys::ctrl_k, key_dispatch::by_word, "Ctrl+K", "Ctrl+K", "Byte classes in colour, on or off"},
    {keys::ctrl_o, key_dispatch::by_word, "Ctrl+O", "Ctrl+O",
     "Compare with a second file (an empty answer ends the comparison)"},
    {keys::ctrl_d, key_dispatch::by_word, "Ctrl+D", "Ctrl+D",
     "Next byte that differs from the second file"},
    {keys::alt_p, key_dispatch::by_word, "Alt+P", "Alt+P",
     "Previous byte that differs from the second file (also Ctrl+B)"},
    {keys::ctrl_b, key_dispatch::by_word, "Ctrl+B", nullptr, nullptr},
    {keys::ctrl_t, key_dispatch::by_word, "Ctrl+T", "Ctrl+T",
     "Mark, or clear it: selects the bytes from the mark to the cursor"},
    {keys::ctrl_c, key_dispatch::by_word, "Ctrl+C", "Ctrl+C",
     "Copy selection or byte: hex, C array, base64, text, or to a file"},
    {keys::ctrl_x, key_dispatch::by_word, "Ctrl+X", "Ctrl+X",
     "Bookmarks 0-9: a digit goes to one, S and a digit sets, C clears"},
    {keys::ctrl_z, key_dispatch::by_terminal, "Ctrl+Z", "Ctrl+Z",
     "Suspend Pemzo; fg in the shell brings it back"},
    {keys::ctrl_l, key_dispatch::by_word, "Ctrl+L", "Ctrl+L", "Paint the whole screen anew"},
    {keys::f11, key_dispatch::by_word, "F11", "F11", "This window"},
    {keys::f12, key_dispatch::by_word, "F12", "F12",
     "Data inspector: the bytes at the cursor as numbers"},

    // A mouse report (with --mouse): no key the user presses, so neither named nor listed.
    {keys::mouse_report, key_dispatch::by_word, nullptr, nullptr, nullptr},
};

}  // namespace pemzo
