// Files of any size through the real main loop: the wide layout of files of 4 GiB and more on
// sparse files (no disk used), the exact narrow layout just below 4 GiB, and a file shortened
// by another program while the editor has it open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/keys.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

constexpr file_offset GiB = file_offset{1} << 30;

// A sparse file of `length` bytes with `bytes` written at `at`.
void make_sparse(const std::string& path, file_offset length, file_offset at,
                 const std::string& bytes) {
  ASSERT_TRUE(make_sparse_file(path, length));
  ASSERT_TRUE(write_at(path, at, bytes));
}

std::string bytes_at(const std::string& path, file_offset at, std::size_t n) {
  std::string out(n, '\0');
  const int fd = ::open(path.c_str(), O_RDONLY);
  const ssize_t got = ::pread(fd, out.data(), n, at);
  ::close(fd);
  out.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return out;
}

// The screens as presented before each key was taken: shots[n] is what the user saw when
// key n was read.
struct Played {
  std::vector<Console> shots;
  int status = -1;
  EditorState st;
  LoadedPage page;
  int ascii_column = 0;
  std::string out, err;
};

Played play(const std::string& path, const Keys& ks, const std::function<void(int)>& before = {}) {
  Played p;
  Session s;
  s.host.ui.before_key = [&](int n) {
    p.shots.push_back(s.host.ui.screen);
    if (before) before(n);
  };
  for (keystroke k : ks) s.keys({k});
  p.status = s.run({path});
  p.st = s.editor.st;
  p.ascii_column = s.ascii_column();
  p.page = s.editor.doc.page();
  p.out = s.host.out;
  p.err = s.host.err;
  return p;
}

const std::string fa16(16, '\xFA');

// Attribute letters as runs: {{'n', 7}, {'.', 1}} is "nnnnnnn.".
std::string runs_of(std::initializer_list<std::pair<char, int>> parts) {
  std::string s;
  for (const auto& [letter, n] : parts) s += std::string(static_cast<std::size_t>(n), letter);
  return s;
}
std::string hex00(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += "00 ";
  return s;
}

// ---------------------------------------------------------------------------------------------
// 5 GiB: the last offset 13FFFFFFF has 9 digits, so everything right of the row offsets moves
// one column right.

class FiveGiB : public ::testing::Test {
 protected:
  static constexpr file_offset length = 5 * GiB;
  static constexpr file_offset last_page = length - 256;  // 0x13FFFFF00
  static void SetUpTestSuite() {
    file_ = new TempFile("");
    make_sparse(file_->path(), length, last_page + 0x10, "Pemzo");
  }
  static void TearDownTestSuite() {
    delete file_;
    file_ = nullptr;
  }
  static const std::string& path() { return file_->path(); }
  static TempFile* file_;
};
TempFile* FiveGiB::file_ = nullptr;

TEST_F(FiveGiB, RowsHeaderAndFieldsOfTheLastPage) {
  const Played p = play(path(), {ctrl_end, esc});
  ASSERT_EQ(p.shots.size(), 2u);
  const Console& c = p.shots[1];

  // The column header over the moved areas, from column 10 to 75.
  EXPECT_EQ(
      row_text(c, 4, 1, 76),
      std::string(9, ' ') + "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F   0123456789ABCDEF ");
  EXPECT_EQ(row_attrs(c, 4, 10, 75), std::string(66, 'c'));

  // A full row: 9 offset digits, the hex area from column 10, the characters from 60, the 0x00
  // cell at 76.
  EXPECT_EQ(row_text(c, 5, 1, 76), "13FFFFF00" + hex00(16) + "  " + fa16 + '\0');
  EXPECT_EQ(row_attrs(c, 5, 1, 76), std::string(9, 'c') + std::string(67, '.'));
  EXPECT_EQ(row_text(c, 6, 1, 76), "13FFFFF10" + std::string("50 65 6D 7A 6F ") + hex00(11) +
                                       "  Pemzo" + std::string(11, '\xFA') + '\0');
  EXPECT_EQ(row_text(c, 20, 1, 9), "13FFFFFF0");

  // The Offset field shows every digit; the Page field moves left clear of Changes.
  EXPECT_EQ(offset_field(c, 9), offset_field_text(0x13FFFFF00, 9));
  EXPECT_EQ(row_text(c, 2, 52, 64), page_label + "13FFFFF ");
  EXPECT_EQ(row_text(c, 2, 65, 74), changes_label + "00");
  EXPECT_EQ(row_attrs(c, 2, 65, 74), std::string(10, 'y'));
}

// The hardware cursor's cell for each cursor state, and ascii_column's range 59 to 74.
TEST_F(FiveGiB, CursorCells) {
  struct Case {
    const char* name;
    Keys keys;
    int row, column;  // 0-based, as the console's hardware cursor
    int ascii_column;
  } cases[] = {
      {"start on the high digit", {}, 4, 9, 0},
      {"low digit", {right}, 4, 10, 0},
      {"next byte's high digit", {right, right}, 4, 12, 0},
      {"row's last byte", {end}, 4, 54, 0},
      {"first character", {f4}, 4, 59, 59},
      {"last character", {f4, end}, 4, 74, 74},
      {"second row, second character", {down, f4, right}, 5, 60, 60},
      {"last page, last row", Keys{ctrl_end, f4} + Keys(15, down) + Keys{end}, 19, 74, 74},
  };
  for (const Case& k : cases) {
    Keys ks = k.keys;
    ks.push_back(esc);
    const Played p = play(path(), ks);
    const Console& c = p.shots.back();
    EXPECT_EQ(c.cursor_row(), k.row) << k.name;
    EXPECT_EQ(c.cursor_column(), k.column) << k.name;
    EXPECT_EQ(p.ascii_column, k.ascii_column) << k.name;
  }
}

// Typed values echo in the moved cells, highlights land on the moved hex digits, and the save
// writes at the 64-bit offsets and reports them with all their digits.
TEST_F(FiveGiB, EchoHighlightsAndSave) {
  TempFile own("");
  make_sparse(own.path(), length, last_page + 0x10, "Pemzo");
  const Keys ks = Keys{ctrl_end} + Keys(5, right) + Keys{from_char('4')} +  // byte 2, low digit
                  Keys{f4, from_char('Z')} +                                // byte 3, character
                  Keys{f4, f9, f9} +                                        // page redrawn
                  Keys{esc, from_char('Y')};
  const Played p = play(own.path(), ks);

  // The echo of the digit: column 10 + 3*2 + 1 = 17 in 0x4E.
  const Console& after_digit = p.shots[7];
  EXPECT_EQ(row_text(after_digit, 5, 17, 17), "4");
  EXPECT_EQ(row_attrs(after_digit, 5, 17, 17), "H");
  // The echo of the character at column 60 + 3 in 0x30.
  const Console& after_char = p.shots[9];
  EXPECT_EQ(row_text(after_char, 5, 63, 63), "Z");
  EXPECT_EQ(row_attrs(after_char, 5, 63, 63), "c");

  // After the redraw: both changed bytes highlighted on their own hex digits only.
  const Console& redrawn = p.shots[12];
  EXPECT_EQ(row_text(redrawn, 5, 10, 24), "00 00 04 5A 00 ");
  EXPECT_EQ(row_attrs(redrawn, 5, 10, 24), "......HH.HH....");
  EXPECT_EQ(row_text(redrawn, 5, 60, 64), "\xFA\xFA\xFAZ\xFA");
  EXPECT_EQ(row_attrs(redrawn, 5, 60, 64), ".....");
  EXPECT_EQ(row_text(redrawn, 2, 65, 74), changes_label + "02");

  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.out, written_report_head(2, own.path()) + change_line(0x13FFFFF02, 0x00, 0x04) +
                       change_line(0x13FFFFF03, 0x00, 0x5A));
  EXPECT_EQ(bytes_at(own.path(), last_page, 6), std::string("\0\0\x04Z\0\0", 6));
  EXPECT_EQ(bytes_at(own.path(), last_page + 0x10, 5), "Pemzo");
}

// ---------------------------------------------------------------------------------------------
// The width of the row offsets follows the last offset: 8 digits up to 4 GiB exactly, more
// above, and a file of 2^44 bytes still fits 80 columns.

TEST(OffsetWidth, NarrowUpTo4GiBWiderAbove) {
  struct Case {
    const char* name;
    file_offset length;
    std::string last_page;  // the last page's first row offset as shown
    int hex_column;         // 1-based column of the first hex digit
  } cases[] = {
      {"just below 4 GiB", 4 * GiB - 1, "FFFFFF00", 9},
      {"exactly 4 GiB", 4 * GiB, "FFFFFF00", 9},
      {"one byte more", 4 * GiB + 1, "100000000", 10},
      {"16 TiB less 1 MiB", (file_offset{1} << 44) - (1 << 20), "FFFFFEFFF00", 12},
  };
  for (const Case& k : cases) {
    TempFile f("");
    make_sparse(f.path(), k.length, 0, "");
    const Played p = play(f.path(), {ctrl_end, f4, esc});
    const Console& c = p.shots.back();
    const int d = static_cast<int>(k.last_page.size());
    EXPECT_EQ(row_text(c, 5, 1, d), k.last_page) << k.name;
    EXPECT_EQ(row_text(c, 5, d + 1, d + 3), "00 ") << k.name;
    EXPECT_EQ(row_text(c, 4, k.hex_column, k.hex_column + 1), "00") << k.name;
    EXPECT_EQ(row_text(c, 4, k.hex_column - 1, k.hex_column - 1), " ") << k.name;
    // The cursor on the row's first character: column 59 of the narrow layout, moved with d.
    EXPECT_EQ(c.cursor_column(), 58 + d - 8) << k.name;
    EXPECT_EQ(offset_field(c, d), offset_label + k.last_page) << k.name;
    EXPECT_LE(66 + d, 80) << k.name;
  }
}

// Just below 4 GiB the last page has every column of the small-file layout: a full row and
// the short last row of 15 bytes, cell for cell.
TEST(OffsetWidth, JustBelow4GiBHasTheExactNarrowLayout) {
  TempFile f("");
  const file_offset length = 4 * GiB - 1;
  make_sparse(f.path(), length, 0xFFFFFFE0, "AB");
  const Played p = play(f.path(), {ctrl_end, right, esc});
  const Console& c = p.shots.back();

  EXPECT_EQ(
      row_text(c, 4, 1, 75),
      std::string(8, ' ') + "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F   0123456789ABCDEF ");
  EXPECT_EQ(row_text(c, 5, 1, 75), "FFFFFF00" + hex00(16) + "  " + fa16 + '\0');
  EXPECT_EQ(row_attrs(c, 5, 1, 75), std::string(8, 'c') + std::string(67, '.'));
  EXPECT_EQ(row_text(c, 19, 1, 75), "FFFFFFE0" + std::string("41 42 ") + hex00(14) + "  AB" +
                                        std::string(14, '\xFA') + '\0');
  // The short row: 15 bytes, three blanks for the missing one, two blanks, 15 characters and
  // the 0x00 cell at column 74.
  EXPECT_EQ(row_text(c, 20, 1, 74),
            "FFFFFFF0" + hex00(15) + "     " + std::string(15, '\xFA') + '\0');
  EXPECT_EQ(offset_field(c), offset_field_text(0xFFFFFF00));
  EXPECT_EQ(row_text(c, 2, 53, 64), page_label + "FFFFFF ");
  EXPECT_EQ(row_text(c, 2, 65, 74), changes_label + "00");
  EXPECT_EQ(c.cursor_row(), 4);
  EXPECT_EQ(c.cursor_column(), 9);  // the low digit of byte 0: column 10, 1-based
}

// ---------------------------------------------------------------------------------------------
// The largest file, 2^63-1 bytes, sparse on tmpfs (/dev/shm holds it where /tmp's file system
// may not): 16-digit offsets, and every field and row still whole within 80 columns.

class Largest : public ::testing::Test {
 protected:
  static constexpr file_offset length = INT64_MAX;
  static constexpr file_offset last = length - 1;           // 7FFFFFFFFFFFFFFE
  static constexpr file_offset last_page = last & ~0xFFLL;  // 7FFFFFFFFFFFFF00
  static void SetUpTestSuite() {
    char dir[] = "/dev/shm/pemzo-test-XXXXXX";
    if (::mkdtemp(dir) == nullptr) return;
    dir_ = dir;
    const std::string path = dir_ + "/big.bin";
    if (make(path)) path_ = path;
  }
  static void TearDownTestSuite() {
    if (!path_.empty()) ::unlink(path_.c_str());
    if (!dir_.empty()) ::rmdir(dir_.c_str());
  }
  // The file afresh: 2^63-1 bytes, "Pemzo" on the last page's second row.
  static bool make(const std::string& path) {
    return make_sparse_file(path, length) && write_at(path, last_page + 0x10, "Pemzo");
  }
  void SetUp() override {
    if (path_.empty()) GTEST_SKIP() << "no tmpfs at /dev/shm that holds a file of 2^63-1 bytes";
    ASSERT_TRUE(make(path_));
  }
  static std::string dir_, path_;
};
std::string Largest::dir_, Largest::path_;

TEST_F(Largest, StatusRowsHeaderAndDataRowsOfTheLastPage) {
  const Played p = play(path_, {ctrl_end, esc});
  ASSERT_EQ(p.shots.size(), 2u);
  const Console& c = p.shots[1];

  // The name gives up its columns to the Size field: "..." and its last four characters.
  EXPECT_EQ(row_text(c, 1), "....bin " + size_field_text(INT64_MAX) + " " +
                                offset_field_text(0x7FFFFFFFFFFFFF00, 16));
  EXPECT_EQ(row_attrs(c, 1), runs_of({{'n', 7}, {'.', 1}, {'r', 48}, {'.', 1}, {'g', 23}}));
  EXPECT_EQ(row_text(c, 2),
            std::string(44, ' ') + page_label + "7FFFFFFFFFFFFF " + changes_label + "00      ");
  EXPECT_EQ(trimmed_row(c, 3).substr(0, 6), "Pemzo ");

  // The hex area from column 17, the characters right after its last blank, to column 80.
  EXPECT_EQ(row_text(c, 4), std::string(16, ' ') +
                                "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 0123456789ABCDEF");
  EXPECT_EQ(row_attrs(c, 4), std::string(16, '.') + std::string(64, 'c'));
  EXPECT_EQ(row_text(c, 5), "7FFFFFFFFFFFFF00" + hex00(16) + fa16);
  EXPECT_EQ(row_attrs(c, 5), std::string(16, 'c') + std::string(64, '.'));
  EXPECT_EQ(row_text(c, 6), "7FFFFFFFFFFFFF10" + std::string("50 65 6D 7A 6F ") + hex00(11) +
                                "Pemzo" + std::string(11, '\xFA'));
  // The short last row: 15 bytes, the 0x00 cell on column 80.
  EXPECT_EQ(row_text(c, 20),
            "7FFFFFFFFFFFFFF0" + hex00(15) + "   " + std::string(15, '\xFA') + '\0');
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(c.cell(81, r), Cell{}) << r;  // nothing past 80
}

// The hardware cursor's cell for each cursor state on the last page, and the moves that would
// pass the file's end.
TEST_F(Largest, CursorCellsAndMovesAtTheEnd) {
  const Keys to_last_row = Keys{ctrl_end} + Keys(15, down);
  struct Case {
    const char* name;
    Keys keys;
    int row, column;  // 0-based, as the console's hardware cursor
    int ascii_column;
    file_offset offset;
  } cases[] = {
      {"last page, high digit", {ctrl_end}, 4, 16, 0, last_page},
      {"low digit", {ctrl_end, right}, 4, 17, 0, last_page},
      {"row's last byte", {ctrl_end, end}, 4, 61, 0, last_page + 15},
      {"first character", {ctrl_end, f4}, 4, 64, 64, last_page},
      {"last character", {ctrl_end, f4, end}, 4, 79, 79, last_page + 15},
      {"file's last byte", to_last_row + Keys{end}, 19, 58, 0, last},
      {"its low digit, Right", to_last_row + Keys{end, right}, 19, 59, 0, last},
      {"then its row's first character", to_last_row + Keys{end, right, right}, 19, 64, 64,
       last - 14},
      {"its character", to_last_row + Keys{end, f4}, 19, 78, 78, last},
      {"Right, Down, PgDn, Ctrl+End refused",
       to_last_row + Keys{end, f4, right, down, page_down, ctrl_end, ctrl_page_down}, 19, 78, 78,
       last},
      {"Down on the last row but one, past the end",
       Keys{ctrl_end} + Keys(14, down) + Keys{end, down}, 18, 61, 0, last - 15},
      {"PgUp from the last page", {ctrl_end, f4, end, page_up}, 4, 79, 79, last_page - 256 + 15},
      {"PgDn back", {ctrl_end, page_up, page_down}, 4, 16, 0, last_page},
      {"Ctrl+Home", {ctrl_end, ctrl_home}, 4, 16, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Keys ks = k.keys;
    ks.push_back(esc);
    const Played p = play(path_, ks);
    const Console& c = p.shots.back();
    EXPECT_EQ(c.cursor_row(), k.row);
    EXPECT_EQ(c.cursor_column(), k.column);
    EXPECT_EQ(p.ascii_column, k.ascii_column);
    EXPECT_EQ(p.st.cursor.offset, k.offset);
    EXPECT_EQ(offset_field(c, 16), offset_field_text(k.offset, 16));
  }
}

// A search and a page jump near the end, and a change to the file's last byte: echoed in both
// areas and saved.
TEST_F(Largest, SearchGoToPageAndSaveAtTheEnd) {
  Session s;
  s.stdin_text("Pemzo\n7FFFFFFFFFFFFE\nFFFFFFFFFFFFFFFF\n");
  s.keys({ctrl_end, f5, shift_f5, f3, f3});
  s.keys({ctrl_end});
  for (int k = 0; k < 15; ++k) s.keys({down});
  s.keys({end, from_char('4'), from_char('1'), esc, from_char('Y')});
  std::vector<file_offset> at;
  Console typed;
  s.host.ui.before_key = [&](int n) {
    at.push_back(s.editor.st.cursor.offset);
    if (n == 24) typed = s.host.ui.screen;  // after 4 1 on the last byte
  };
  EXPECT_EQ(s.run({path_}), 0);
  ASSERT_GE(at.size(), 6u);
  EXPECT_EQ(at[2], last_page + 0x10);  // F5 found "Pemzo"
  EXPECT_EQ(at[3], last_page + 0x11);  // the repeat finds nothing further: one byte on
  EXPECT_EQ(at[4], last_page - 256);   // F3 7FFFFFFFFFFFFE
  EXPECT_EQ(at[5], last_page);         // F3 past the last page: the last page
  // Both areas show the typed value: the digits on columns 59 and 60, the character on 79.
  EXPECT_EQ(row_text(typed, 20, 59, 61), "41 ");
  EXPECT_EQ(row_attrs(typed, 20, 59, 61), "HH.");
  EXPECT_EQ(row_text(typed, 20, 78, 80), std::string("\xFA"
                                                     "A") +
                                             '\0');
  EXPECT_EQ(row_attrs(typed, 20, 78, 80), ".c.");
  EXPECT_EQ(s.host.out,
            written_report_head(1, path_) + change_line(0x7FFFFFFFFFFFFFFE, 0x00, 0x41));
  EXPECT_EQ(bytes_at(path_, last - 1, 2), std::string("\0A", 2));
}

// The largest file there can be: 2^63 - 1 bytes (sparse, on tmpfs). Its last page starts at
// 7FFFFFFFFFFFFF00 and holds 255 bytes; every offset sum near it must stay below 2^63.

class LargestFile : public ::testing::Test {
 protected:
  static constexpr file_offset length = INT64_MAX;
  static constexpr file_offset last_page = length - 255;  // 0x7FFFFFFFFFFFFF00
  void SetUp() override {
    // /tmp is often a file system with a smaller largest file; tmpfs takes any size.
    const char* dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path_ = std::string(dir) + "/pemzo-largest-" + std::to_string(::getpid()) + ".bin";
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    if (::ftruncate(fd, length) != 0) {
      ::close(fd);
      ::unlink(path_.c_str());
      GTEST_SKIP() << "no file system here takes a file of 2^63 - 1 bytes";
    }
    ASSERT_EQ(::pwrite(fd, "Pemzo", 5, last_page + 0x10), 5);
    ASSERT_EQ(::pwrite(fd, "end", 3, length - 3), 3);
    ::close(fd);
  }
  void TearDown() override { ::unlink(path_.c_str()); }
  std::string path_;
};

TEST_F(LargestFile, CtrlEndShowsTheLast255Bytes) {
  const Played p = play(path_, {ctrl_end, esc});
  const Console& c = p.shots[1];
  EXPECT_EQ(p.page.start, last_page);
  EXPECT_EQ(p.page.bytes_in_page, 255);
  EXPECT_EQ(p.st.cursor.offset, last_page);
  EXPECT_EQ(row_text(c, 5, 1, 16), "7FFFFFFFFFFFFF00");
  EXPECT_EQ(row_text(c, 6, 1, 31), "7FFFFFFFFFFFFF1050 65 6D 7A 6F ");
  // The short last row: 15 bytes, "end" in the last three.
  EXPECT_EQ(row_text(c, 20, 1, 16 + 15 * 3), "7FFFFFFFFFFFFFF0" + hex00(12) + "65 6E 64 ");
  EXPECT_EQ(row_text(c, 20, 17 + 15 * 3, 16 + 16 * 3), "   ");
  // The Size field whole, a blank, then the Offset field.
  EXPECT_EQ(row_text(c, 1, 9, 80),
            size_field_text(INT64_MAX) + " " + offset_field_text(0x7FFFFFFFFFFFFF00, 16));
}

// The keys that sum offsets on the last page: each is refused or stops on the last byte.
TEST_F(LargestFile, MovesOnTheLastPageStayOnTheFile) {
  struct Case {
    const char* name;
    Keys keys;
    file_offset cursor;
  } cases[] = {
      {"PgDn", {ctrl_end, page_down}, last_page},
      {"Ctrl+End again", {ctrl_end, ctrl_end}, last_page},
      {"Down to the last row, then Down", Keys{ctrl_end} + Keys(15, down) + Keys{down},
       length - 15},
      {"End of the last row", Keys{ctrl_end} + Keys(15, down) + Keys{end}, length - 1},
      {"Right past the last byte", Keys{ctrl_end} + Keys(15, down) + Keys{end} + Keys(4, right),
       length - 13},
      {"PgUp and PgDn back", {ctrl_end, page_up, page_down}, last_page},
      {"Ctrl+Home and Ctrl+End", {ctrl_end, ctrl_home, ctrl_end}, last_page},
  };
  for (const Case& k : cases) {
    const Played p = play(path_, k.keys + Keys{esc});
    EXPECT_EQ(p.st.cursor.offset, k.cursor) << k.name;
    EXPECT_EQ(p.page.start, last_page) << k.name;
    EXPECT_EQ(p.page.bytes_in_page, 255) << k.name;
  }
}

// F3 with a page number that fits no offset, or the last page's own number, shows the last
// page; searches from the last page end on it, and the repeats from the last byte wrap.
TEST_F(LargestFile, GoToAHugePageAndSearchesAtTheEnd) {
  struct Case {
    const char* name;
    Keys keys;
    std::string input;
    file_offset cursor;
  } cases[] = {
      {"a number past 64 bits", {f3}, "FFFFFFFFFFFFFFFFFFFFFFFF\n", last_page},
      {"the largest 64-bit number", {f3}, "FFFFFFFFFFFFFFFF\n", last_page},
      {"the last page's number", {f3}, "7FFFFFFFFFFFFF\n", last_page},
      {"one page before it", {f3}, "7FFFFFFFFFFFFE\n", last_page - 256},
      {"a text found on the last page", {ctrl_end, f5}, "end\n", length - 3},
      {"a text not found", {ctrl_end, f5}, "nowhere\n", last_page},
      {"a repeat from the last byte finds nothing",
       Keys{ctrl_end, f5} + Keys{end} + Keys(15, down) + Keys{shift_f5}, "end\n", length - 1},
      {"a hex text found", {ctrl_end, f6}, "656E64\n", length - 3},
      // From the last byte the wrapping searches end their ranges at the cursor plus the
      // pattern's length, which lies past 2^63 - 1.
      {"Ctrl+N from the last byte wraps to the start",
       Keys{ctrl_end} + Keys(15, down) + Keys{end, f6, ctrl_n}, "0000\n", 0},
      {"Ctrl+P from the last byte finds the text before it",
       Keys{ctrl_end} + Keys(15, down) + Keys{end, f5, ctrl_p}, "end\n", length - 3},
  };
  for (const Case& k : cases) {
    Session s;
    for (keystroke key : k.keys + Keys{esc}) s.keys({key});
    s.stdin_text(k.input);
    EXPECT_EQ(s.run({path_}), 0) << k.name;
    EXPECT_EQ(s.editor.st.cursor.offset, k.cursor) << k.name;
  }
}

// A change of the very last byte is written and reported.
TEST_F(LargestFile, TheLastByteIsSaved) {
  const Keys ks =
      Keys{ctrl_end} + Keys(15, down) +
      Keys{end, from_char('4'), from_char('1'), ctrl_home, ctrl_end, esc, from_char('Y')};
  const Played p = play(path_, ks);
  EXPECT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(p.out, written_report_head(1, path_) + change_line(0x7FFFFFFFFFFFFFFE, 0x64, 0x41));
  EXPECT_EQ(bytes_at(path_, length - 3, 3), "enA");
}

// ---------------------------------------------------------------------------------------------
// Another program shortens the file while it is open. The page loads that follow show what
// is left, the cursor is brought back onto the file, and the save refuses the changes that
// now lie past the end.

struct Shortened {
  const char* name;
  Keys before;      // keys played on the 1024-byte file
  file_offset cut;  // the file's new length, set before the next key
  Keys after;       // keys played on the shortened file, then Esc and N
};

void PrintTo(const Shortened& k, std::ostream* os) {
  *os << k.name;
}

class ShortenedBehindTheEditor : public ::testing::TestWithParam<Shortened> {};

// Whichever page the editor shows after the cut, it shows that page's share of what is left
// (rows of it, then blank rows), and the cursor stands on a byte that still exists.
TEST_P(ShortenedBehindTheEditor, PagesShowWhatIsLeftAndTheCursorStaysOnTheFile) {
  const Shortened& k = GetParam();
  TempFile f(counting_bytes(1024));
  const Keys ks = k.before + k.after + Keys{esc, from_char('N')};
  const int cut_at = static_cast<int>(k.before.size());
  const Played p = play(f.path(), ks, [&](int n) {
    if (n == cut_at) {
      ASSERT_EQ(::truncate(f.path().c_str(), k.cut), 0);
    }
  });
  const Console& c = p.shots[k.before.size() + k.after.size()];

  const file_offset left_on_page = std::clamp<file_offset>(k.cut - p.page.start, 0, 256);
  const int rows = static_cast<int>((left_on_page + 15) / 16);
  char first[16];
  std::snprintf(first, sizeof first, "%08llX", static_cast<long long>(p.page.start));
  if (rows > 0) {
    EXPECT_EQ(row_text(c, 5, 1, 8), first);
  }
  for (int r = 0; r < 16; ++r) {
    const bool blank = trimmed_row(c, 5 + r).empty();
    EXPECT_EQ(blank, r >= rows) << "row " << r << " of page " << first;
  }
  EXPECT_GE(p.st.cursor.offset, 0);
  EXPECT_LT(p.st.cursor.offset, k.cut) << "the cursor stands past the new end";
  EXPECT_EQ(f.contents(), counting_bytes(static_cast<std::size_t>(k.cut)));

  // The Size field follows the new length, the longer old text blanked.
  EXPECT_EQ(row_text(c, 1, 31, 55), (size_field_text(k.cut) + "    ").substr(0, 25));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortenedBehindTheEditor,
    ::testing::Values(
        // Page 1 keeps 44 bytes; the cursor's place on it (offset 0x180) is past them.
        Shortened{"PageDownOntoAShortPage", Keys(8, down), 300, {page_down}},
        // Page 2 is gone entirely.
        Shortened{"PageDownOntoAVanishedPage", {page_down}, 512, {page_down}},
        // Back from a page past the end, through another one, to a page that is still there.
        Shortened{"PageUpFromAVanishedPage", Keys(3, page_down), 300, {page_up, page_up}},
        // Cut past the page turned to, which is read whole: the length tells.
        Shortened{"PageDownWithTheCutFurtherOn", {}, 600, {page_down}},
        // The jump to the last page, taken after the cut.
        Shortened{"CtrlEndAfterTheCut", {down}, 600, {ctrl_end}}),
    [](const ::testing::TestParamInfo<Shortened>& i) { return std::string(i.param.name); });

// Changes on a page that has since gone past the end are refused at the save; the file is
// never extended and the change still on the file is written.
TEST(ShortenedBehindTheEditor, SaveRefusesChangesPastTheNewEnd) {
  TempFile f(counting_bytes(1024));
  const Keys ks{from_char('A'),  // offset 0
                page_down,
                page_down,
                page_down,
                from_char('B'),
                from_char('C'),  // offset 0x300
                esc,
                from_char('Y')};
  const Played p = play(f.path(), ks, [&](int n) {
    if (n == 6) {
      ASSERT_EQ(::truncate(f.path().c_str(), 0x200), 0);
    }
  });
  EXPECT_EQ(p.status, 4);
  std::string expected = counting_bytes(0x200);
  expected[0] = '\xA0';
  EXPECT_EQ(f.contents(), expected);
  EXPECT_EQ(p.out, written_report_head(1, f.path()) + change_line(0, 0x00, 0xA0));
  EXPECT_EQ(p.err, "Pemzo: 1 change not written to " + f.path() + ":\n" +
                       change_line(0x300, 0x00, 0xBC, "beyond the end of the file"));
}

}  // namespace
}  // namespace pemzo::test
