#pragma once
// Plays one golden case on the headless editor and writes what came out as the texts that
// the case's expected files hold.

#include <string>
#include <vector>

#include "golden/golden_case.h"
#include "screen/console.h"

namespace pemzo::golden {

struct Snapshot {
  std::string label;  // when it was taken
  Console screen;
};

struct Outcome {
  std::vector<Snapshot> screens;
  int status = -1;
  int unread = 0;  // inputs of the script the run ended before
  std::string out, err;
  std::string files;  // the files' bytes against what the case made, as text
};

// Makes the case's files in a fresh directory, runs the editor there on them (the directory is
// the working directory meanwhile, so names stay as the case gives them) and removes it.
Outcome play(const GoldenCase& c);

// The expected files' texts.
std::string screens_text(const std::vector<Snapshot>& screens);
std::string result_text(const Outcome& o);

// A readable line diff of `expected` against `actual` (lines starting with - and +, with a
// little context); empty when they are equal.
std::string line_diff(const std::string& expected, const std::string& actual);

}  // namespace pemzo::golden
