#pragma once
// One golden case as read from its folder: the files to make, the command line, standard
// input and the key script (see README.md in this folder for the format).

#include <cstdint>
#include <string>
#include <vector>

namespace pemzo::golden {

// One step of building a file: write bytes at the current position, move the position, or
// make the file at least so long without writing (a hole that takes no disk space).
struct FilePart {
  enum class Kind { bytes, at, sparse };
  Kind kind = Kind::bytes;
  std::string bytes;       // with bytes
  std::int64_t value = 0;  // with at (the position) and sparse (the length)
};

struct FileRecipe {
  std::string name;  // relative to the case's directory
  std::vector<FilePart> parts;
};

// One item of the key script, in the order typed.
struct ScriptItem {
  enum class Kind {
    burst,  // bytes the terminal sends at once, then a quiet moment
    pause,  // a wait with a timeout runs out without a key
    snap,   // the screen as the next key is read goes into the expected screens
  };
  Kind kind = Kind::burst;
  std::string bytes;  // with burst
  std::string word;   // what the script said, for messages
};

struct GoldenCase {
  std::string name;
  std::string dir;  // the case's folder
  std::vector<FileRecipe> files;
  std::vector<std::string> args;  // after "pemzo"
  std::string stdin_text;
  bool prompts_from_stdin = false;  // a `stdin` line was given
  std::vector<ScriptItem> script;
  int columns = 80, rows = 25;  // the terminal's size (`window COLUMNS ROWS`)
};

// Reads `dir`/case. Throws std::runtime_error with the file, the line and the fault.
GoldenCase read_case(const std::string& dir);

// The bytes a terminal of the xterm family sends for a key named in a script ("F5", "S-F6",
// "C-w", "PgDn", "Esc"), or false for a name it does not know.
bool named_key_bytes(const std::string& name, std::string* bytes);

}  // namespace pemzo::golden
