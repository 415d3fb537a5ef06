#pragma once
// The user's own files that Pemzo reads and keeps outside the file it edits: its options
// ($XDG_CONFIG_HOME/pemzo/) and the state it keeps between runs ($XDG_STATE_HOME/pemzo/), found
// through the XDG base directories, and read whole with a cap on their size.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pemzo {

// The value of an environment variable, nullopt when it is not set. The host supplies it, so a
// test gives its own and never reads the user's files.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The files of Pemzo's own directory under a base directory: the variable's value when it is an
// absolute path, else $HOME followed by `fallback` (".config", ".local/state"). nullopt when
// neither gives an absolute directory: no such file is read or kept then. The state file's
// place under HOME is given only when HOME is an existing directory, as it is created when a
// file is first kept there (an absolute XDG_STATE_HOME may be created).
std::optional<std::string> config_file_path(const EnvLookup& env, std::string_view name);
std::optional<std::string> state_file_path(const EnvLookup& env, std::string_view name);

// A whole small file read into memory: `error` 0 with the bytes, else the errno (ENOENT for a
// file that is not there, EFBIG for one larger than the cap, EISDIR for a directory, EINVAL for
// anything else that is not a regular file: a FIFO, socket or device, never waited on). With
// `empty_device`, a character device that reads as empty (/dev/null) is an empty file; one that
// gives a byte, or none yet (a terminal is not read at all), is EINVAL too.
struct UserFile {
  std::string text;
  int error = 0;
};
UserFile read_user_file(const std::string& path, std::size_t max_bytes, bool empty_device = false);

// The absolute path of `name` with every symbolic link, "." and ".." resolved: the one name
// for a file however it was reached. nullopt when it cannot be found.
std::optional<std::string> real_path_of(const std::string& name);

}  // namespace pemzo
