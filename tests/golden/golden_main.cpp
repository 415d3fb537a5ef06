// The golden runner: plays each case named on the command line (a folder under tests/golden,
// by name or path; every case without names) and compares what came out with the case's
// expected files `screen` and `out`. With PEMZO_GOLDEN_UPDATE=1 in the environment it writes
// those files instead, for review in the diff.

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "golden/golden_case.h"
#include "golden/golden_run.h"
#include "support/harness.h"

namespace {

bool is_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> every_case(const std::string& root) {
  std::vector<std::string> dirs;
  if (DIR* d = ::opendir(root.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n[0] != '.' && is_file(root + "/" + n + "/case")) dirs.push_back(root + "/" + n);
    }
    ::closedir(d);
  }
  std::sort(dirs.begin(), dirs.end());
  return dirs;
}

// Compares or rewrites one expected file; false when it differs (or is missing).
bool check(const std::string& case_name, const std::string& path, const std::string& actual,
           bool update) {
  const bool exists = is_file(path);
  const std::string expected = exists ? pemzo::test::read_whole_file(path) : "";
  if (exists && expected == actual) return true;
  if (update) {
    pemzo::test::write_whole_file(path, actual);
    std::printf("%s: rewrote %s\n", case_name.c_str(), path.c_str());
    return true;
  }
  if (!exists) {
    std::printf("%s: %s is missing; PEMZO_GOLDEN_UPDATE=1 writes it. What came out:\n%s",
                case_name.c_str(), path.c_str(), actual.c_str());
    return false;
  }
  std::printf("%s: %s differs\n%s", case_name.c_str(), path.c_str(),
              pemzo::golden::line_diff(expected, actual).c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const char* update_env = std::getenv("PEMZO_GOLDEN_UPDATE");
  const bool update = update_env != nullptr && std::string(update_env) == "1";
  const std::string root = PEMZO_GOLDEN_DIR;
  std::vector<std::string> dirs;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    dirs.push_back(a.find('/') == std::string::npos ? root + "/" + a : a);
  }
  if (dirs.empty()) dirs = every_case(root);
  int failed = 0;
  for (const std::string& dir : dirs) {
    std::string name = dir;
    try {
      const pemzo::golden::GoldenCase c = pemzo::golden::read_case(dir);
      name = c.name;
      const pemzo::golden::Outcome o = pemzo::golden::play(c);
      bool ok = check(name, dir + "/screen", pemzo::golden::screens_text(o.screens), update);
      ok = check(name, dir + "/out", pemzo::golden::result_text(o), update) && ok;
      if (!ok) ++failed;
    } catch (const std::exception& e) {
      std::printf("%s: %s\n", name.c_str(), e.what());
      ++failed;
    }
  }
  std::printf("%zu golden cases, %d failed\n", dirs.size(), failed);
  return failed == 0 ? 0 : 1;
}
