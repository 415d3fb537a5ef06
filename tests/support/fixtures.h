#pragma once
// Small fixtures several test files share: a private working directory, an in-memory file that
// the scanners can read, and a scan request.

#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editing/scanner.h"
#include "support/harness.h"

namespace pemzo::test {

// Runs in a private directory holding a file named "file", so that arguments such as "-x" name
// files relative to it; the old working directory comes back at the end.
class InDirectory {
 public:
  InDirectory() : file_("0123456789", "file") {
    if (getcwd(old_, sizeof old_) == nullptr) old_[0] = '\0';
    if (chdir(file_.dir().c_str()) != 0) ADD_FAILURE() << "chdir";
  }
  ~InDirectory() {
    if (old_[0] != '\0' && chdir(old_) != 0) ADD_FAILURE() << "chdir back";
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  TempFile file_;
  char old_[PATH_MAX];
};

// `bytes` as a file for the scanners (safe to read from several threads at once); it must
// outlive the reader.
inline block_reader memory(const std::string& bytes) {
  return [&bytes](file_offset at, std::uint8_t* dest, std::size_t count) -> std::size_t {
    if (at < 0 || static_cast<std::size_t>(at) >= bytes.size()) return 0;
    const std::size_t n = std::min(count, bytes.size() - static_cast<std::size_t>(at));
    std::copy_n(bytes.data() + at, n, dest);
    return n;
  };
}

// A scan request for `pattern` (which must outlive it) from `start` up to `end`, read in blocks
// of `block` bytes.
inline ScanRequest scan_request(const std::vector<std::uint8_t>& pattern, file_offset start,
                                file_offset end, std::size_t block = 4096, bool any_case = false) {
  ScanRequest r;
  r.pattern = pattern;
  r.start = start;
  r.end = end;
  r.block_size = block;
  r.any_case = any_case;
  return r;
}

}  // namespace pemzo::test
