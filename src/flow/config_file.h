#pragma once
// The options file: the run options a user wants every time, one a line, read before the
// command line's (which win).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editing/user_files.h"

namespace pemzo {

// Where the options come from: PEMZO_CONFIG when it is set and not empty (then the file must be
// there), else $XDG_CONFIG_HOME/pemzo/config (~/.config/pemzo/config), which may be missing.
struct ConfigSource {
  std::string path;
  bool named = false;  // by PEMZO_CONFIG
};
std::optional<ConfigSource> config_source(const EnvLookup& env);

// A word of the options file in a message: in double quotes, or quoted as file names are when
// it holds bytes a terminal would act on.
std::string quoted_option(const std::string& word);

// Whether `word` is an option the file may hold; when not, why (one line, without a line end).
using OptionCheck = std::function<bool(const std::string& word, std::string* why)>;

// The options in the text of a config file, in order: one a line, blanks and tabs around it
// left out; a line that is empty or starts with '#' holds none, and "#" after a blank starts a
// comment. False, with the 1-based number of the first bad line and why it is bad, for a line
// that holds more than one word or a word `check` refuses.
bool config_options(std::string_view text, const OptionCheck& check,
                    std::vector<std::string>* options, int* bad_line, std::string* why);

// The options of the user's config file (none when there is no file at the XDG place), or
// false with the line for standard error (without "Pemzo: " and the line end) naming the file,
// and its line when one is bad. `utf8` is the user's character set, for the name as shown.
bool read_config_file(const EnvLookup& env, const OptionCheck& check, bool utf8,
                      std::vector<std::string>* options, std::string* error);

}  // namespace pemzo
