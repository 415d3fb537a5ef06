// Files whose reported size is not what reading finds (procfs reports 0, sysfs 4096): sized by
// reading, shown whole, only viewed; and the Size field after a cut behind the editor's back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "base/keys.h"
#include "editing/file_stream.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

// The hex digits of a row of `bytes` as the page shows them.
std::string hex_row(const std::string& bytes) {
  std::string out;
  char digits[4];
  for (unsigned char b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X ", b);
    out += digits;
  }
  return out;
}

class PseudoFile : public ::testing::TestWithParam<const char*> {};

TEST_P(PseudoFile, IsSizedByWhatReadingFindsAndOnlyViewed) {
  const std::string path = GetParam();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) GTEST_SKIP() << path << " is not here";
  const std::string bytes = read_whole_file(path);
  ASSERT_FALSE(bytes.empty());
  ASSERT_NE(static_cast<std::size_t>(st.st_size), bytes.size()) << "its size is true";

  int error = 0;
  EXPECT_FALSE(FileStream::open(path, true, &error));
  EXPECT_TRUE(error == EROFS || error == EACCES) << error;
  auto stream = FileStream::open(path, false, &error);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->length(), static_cast<file_offset>(bytes.size()));

  Session s;
  s.keys({keys::esc});
  EXPECT_EQ(s.run({path}), 0);
  EXPECT_TRUE(s.editor.st.view_only);
  EXPECT_EQ(s.host.any_key_waits, 1);
  EXPECT_EQ(s.editor.st.last_offset, static_cast<file_offset>(bytes.size()) - 1);
  const std::string size = size_field_text(static_cast<file_offset>(bytes.size()));
  EXPECT_EQ(row_text(s.screen(), 1, 31, 30 + static_cast<int>(size.size())), size);
  const std::string first_row = bytes.substr(0, 16);
  EXPECT_EQ(row_text(s.screen(), 5, 9, 8 + 3 * static_cast<int>(first_row.size())),
            hex_row(first_row));
}

INSTANTIATE_TEST_SUITE_P(ProcAndSys, PseudoFile,
                         ::testing::Values("/proc/self/environ", "/proc/self/cmdline",
                                           "/sys/devices/system/cpu/online"));

}  // namespace
}  // namespace pemzo::test
