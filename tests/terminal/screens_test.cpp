// The screens of the real binary in tmux: the status rows and data rows of large sparse files
// (the largest, 2^63-1 bytes, on tmpfs at /dev/shm), a typed value shown in both areas, and
// file names in the user's characters.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/screen_texts.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace pemzo::tmux {
namespace {

const std::string pemzo = PEMZO_BINARY;

// A sparse file of `length` bytes; false when the file system cannot hold it.
bool make_sparse(const std::string& path, std::int64_t length) {
  std::error_code failed;
  std::ofstream(path, std::ios::binary);
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(length), failed);
  return !failed;
}

// Files from 10^8 bytes to the largest: after Ctrl+End, row 1 holds the Size and Offset fields
// whole with blanks between, row 2 the Page and Changes fields, the last page's first row
// every hex column and every character, and nothing runs past column 80 onto another row.
// A typed digit pair then shows in both areas.
TEST(LargeFilesInTmux, StatusAndDataRowsHoldTogetherUpTo2To63Bytes) {
  struct Case {
    std::int64_t length;
    bool on_tmpfs;
    std::string size, offset, page, row5_offset;
  } cases[] = {
      {100'000'000, false, size_field_text(100'000'000), offset_field_text(0x5F5E000),
       page_label + "5F5E0", "05F5E000"},
      {1'000'000'000'000, false, size_field_text(1'000'000'000'000),
       offset_field_text(0xE8D4A50F00, 10), page_label + "E8D4A50F", "E8D4A50F00"},
      {INT64_MAX, true, size_field_text(INT64_MAX), offset_field_text(0x7FFFFFFFFFFFFF00, 16),
       page_label + "7FFFFFFFFFFFFF", "7FFFFFFFFFFFFF00"},
  };
  TempDir tmp;
  TempDir shm("/dev/shm");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.size);
    const std::string dir = k.on_tmpfs ? shm.path() : tmp.path();
    if (dir.empty() || !make_sparse(dir + "/big.bin", k.length)) {
      ADD_FAILURE() << "cannot make a sparse file of " << k.length << " bytes in " << dir;
      continue;
    }
    Session s("cd " + quote(dir) + " && LC_ALL=C.UTF-8 " + pemzo + " big.bin");
    ASSERT_TRUE(s.wait_text(offset_label)) << s.screen();
    s.keys("C-End");
    ASSERT_TRUE(s.wait_text(k.offset)) << s.screen();
    const std::vector<std::string> lines = s.lines();
    ASSERT_GE(lines.size(), 24u);
    EXPECT_TRUE(lines[0].starts_with("big.bin ")) << lines[0];
    const std::size_t size_at = lines[0].find(k.size), offset_at = lines[0].find(k.offset);
    ASSERT_NE(size_at, std::string::npos) << lines[0];
    ASSERT_NE(offset_at, std::string::npos) << lines[0];
    EXPECT_GT(offset_at, size_at + k.size.size()) << lines[0];
    EXPECT_EQ(lines[0].substr(size_at + k.size.size(), offset_at - size_at - k.size.size()),
              std::string(offset_at - size_at - k.size.size(), ' '));
    EXPECT_LE(lines[0].size(), 80u);
    // Five digits stay at column 55 and meet Changes; more move left, one blank before it.
    const bool five_digits = k.page.size() == 10;
    EXPECT_EQ(lines[1].substr(lines[1].find(page_label)),
              k.page + (five_digits ? "" : " ") + changes_label + "00")
        << lines[1];
    if (five_digits) {
      EXPECT_EQ(lines[1].find(page_label), 54u) << lines[1];
    }
    EXPECT_TRUE(lines[2].starts_with("Pemzo ")) << lines[2];
    const std::string row5 = k.row5_offset + "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
    EXPECT_TRUE(lines[4].starts_with(row5)) << lines[4];
    EXPECT_TRUE(lines[4].ends_with("················")) << lines[4];
    EXPECT_LE(lines[4].size(), 80u + 2 * 16);  // the 16 glyphs take 3 bytes each

    s.keys("4 1");
    ASSERT_TRUE(s.wait_text(k.row5_offset + "41 00")) << s.screen();
    ASSERT_TRUE(s.wait_screen([](const std::string& text) {
      return text.find("A···············") != std::string::npos;
    })) << s.screen();
    ASSERT_TRUE(s.answer_save_question("n")) << s.screen();
    ASSERT_TRUE(s.wait_dead()) << s.screen();
  }
}

// In a UTF-8 locale a UTF-8 name shows as its characters and a byte that is not UTF-8 as '?';
// in the C locale every byte outside ASCII is '?'.
TEST(NamesInTmux, TheUsersCharacters) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  dir.write("caf\u00E9-\u00FCn\u00EF.bin", "hello");
  dir.write("bad\xFF.bin", "x");
  struct Case {
    std::string locale, name_printf, shown;
  } cases[] = {
      {"C.UTF-8", "caf\\303\\251-\\303\\274n\\303\\257.bin", "caf\u00E9-\u00FCn\u00EF.bin  "},
      {"C.UTF-8", "bad\\377.bin", "bad?.bin  "},
      {"C", "caf\\303\\251-\\303\\274n\\303\\257.bin", "caf?\?-?\?n?\?.bin  "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.shown);
    Session s("cd " + quote(dir.path()) + " && LC_ALL=" + k.locale + " " + pemzo + " \"$(printf '" +
              k.name_printf + "')\"");
    ASSERT_TRUE(s.wait_text(offset_field_text(0))) << s.screen();
    EXPECT_TRUE(s.lines()[0].starts_with(k.shown)) << s.lines()[0];
    s.keys("Escape");
    ASSERT_TRUE(s.wait_dead()) << s.screen();
  }
}

}  // namespace
}  // namespace pemzo::tmux
