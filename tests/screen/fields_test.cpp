// The status fields, the version row, the column header and the key-help rows, and the
// first screen they make with the page view.

#include "screen/fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "screen/glyphs.h"
#include "screen/layout.h"
#include "screen/page_view.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

// Attribute letters of row_attrs as runs: {{'n', 8}, {'.', 22}} is "nnnnnnnn" + 22 dots.
std::string runs(std::initializer_list<std::pair<char, int>> parts) {
  std::string s;
  for (const auto& [letter, n] : parts) s += std::string(static_cast<std::size_t>(n), letter);
  return s;
}

// Screen text written with "·" for the cell holding character 0xFA.
std::string cells(std::string text) {
  for (std::size_t at; (at = text.find("\xC2\xB7")) != std::string::npos;)
    text.replace(at, 2, "\xFA");
  return text;
}

struct Fields : ::testing::Test {
  HeadlessHost host;
  Editor e{host};
  const Console& c = e.console;

  void file_of(file_offset length) {
    e.st.last_offset = length - 1;
    e.view.columns.offset_digits = layout::offset_digits_for(e.st.last_offset);
    e.fields.title = title_row_for(e.st.last_offset, e.view.columns);
  }
};

// The 1024-byte example: the cursor on 0x13 and one change there, drawn as the main loop
// draws its first screen.
TEST_F(Fields, FirstScreenOfA1024ByteFile) {
  file_of(1024);
  e.st.file_name = "DATA.BIN";
  const std::vector<std::uint8_t> head = {0x4D, 0x5A, 0x90, 0x00, 0x03, 0x00, 0x00, 0x00,
                                          0x04, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00,
                                          0x48, 0x65, 0x6C, 0x4C, 0x6F, 0x2C, 0x20, 0x77,
                                          0x6F, 0x72, 0x6C, 0x64, 0x21, 0x0D, 0x0A, 0x00};
  std::vector<std::uint8_t> page(256, 0);
  std::copy(head.begin(), head.end(), page.begin());
  journal_reset(DocumentAccess::journal(e.doc));
  journal_record(DocumentAccess::journal(e.doc), 0x13, 0x6C, 0x4C);
  lay_changes_over(DocumentAccess::journal(e.doc), page.data(), 256, 0);
  e.st.cursor = cursor_moves::on(0x13, CursorArea::hex);

  draw_name_field(e.console, e.fields.title, e.st.file_name, true);
  e.fields.size.draw(e.console, e.fields.title, e.st.last_offset);
  draw_page_at(e, page.data(), 256, 0);
  e.fields.offset.draw(e.console, e.fields.title, e.view.columns, e.st.cursor.offset);
  ChangesField::draw(e.console, e.doc.change_count());

  const std::vector<std::string> rows = {
      "DATA.BIN                      " + size_field_text(1024) + "    " + offset_field_text(0x13),
      "                                                      " + page_label + "0000 " +
          changes_label + "01",
      "Pemzo 2.45 Apr  1 1997",
      "        00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F   0123456789ABCDEF",
      "000000004D 5A 90 00 03 00 00 00 04 00 00 00 FF FF 00 00   MZ··············",
      "0000001048 65 6C 6C 6F 2C 20 77 6F 72 6C 64 21 0D 0A 00   Hello, world!···",
  };
  for (int r = 0; r < 6; ++r) EXPECT_EQ(trimmed_row(c, r + 1), cells(rows[r])) << "row " << r + 1;
  const std::vector<std::string> footer = {
      "Help: F1           Toggle ASCII/HEX area: F4          Toggle Ext Chars: F9",
      "Search ASCII: F5   Search HEX: F6(Shift+F5/F6:Repeat) Exit: F10: or <ESC>",
      "Goto Page: F3      Undo change under cursor: F2",
      "      End of File: CPGDN or CEND    Top of File: CPGUP or CHOME",
  };
  for (int r = 0; r < 4; ++r) EXPECT_EQ(trimmed_row(c, r + 21), footer[r]) << "row " << r + 21;
  EXPECT_EQ(row_text(c, 5, 75, 75), std::string(1, '\0'));  // the 0x00 cell behind the row

  EXPECT_EQ(row_attrs(c, 1), runs({{'n', 8}, {'.', 22}, {'r', 25}, {'.', 4}, {'g', 15}, {'.', 6}}));
  EXPECT_EQ(row_attrs(c, 2), runs({{'.', 54}, {'n', 9}, {'.', 1}, {'y', 10}, {'.', 6}}));
  EXPECT_EQ(row_attrs(c, 3), runs({{'b', 22}, {'.', 58}}));
  EXPECT_EQ(row_attrs(c, 4), runs({{'.', 8}, {'c', 66}, {'.', 6}}));
  EXPECT_EQ(row_attrs(c, 5), runs({{'c', 8}, {'.', 72}}));
  EXPECT_EQ(row_attrs(c, 6), runs({{'c', 8}, {'.', 9}, {'H', 2}, {'.', 61}}));
  for (int r = 21; r <= 23; ++r)
    EXPECT_EQ(row_attrs(c, r, 1, static_cast<int>(footer[r - 21].size())),
              std::string(footer[r - 21].size(), 'y'));
  EXPECT_EQ(row_attrs(c, 24, 1, static_cast<int>(footer[3].size())),
            std::string(footer[3].size(), 'p'));
}

// At column 31 while the text leaves the Offset field at column 60 whole (it may meet it, as
// with eight decimal digits); further left once it would cover it.
TEST_F(Fields, SizeFieldShowsLastOffsetAndLength) {
  const std::vector<std::tuple<file_offset, int, std::string>> cases = {
      {0, 31, size_label + "FFFFFFFF(0 bytes)"},
      {1, 31, size_label + "00000000(1 bytes)"},
      {256, 31, size_label + "000000FF(256 bytes)"},
      {99'999'999, 31, size_label + "05F5E0FE(99999999 bytes)"},
      {100'000'000, 29, size_label + "05F5E0FF(100000000 bytes)"},
      {0x100000000, 28, size_label + "FFFFFFFF(4294967296 bytes)"},
      {5LL << 30, 27, size_label + "13FFFFFFF(5368709120 bytes)"},
      {1LL << 44, 21, size_label + "FFFFFFFFFFF(17592186044416 bytes)"},
      {INT64_MAX, 9, size_label + "7FFFFFFFFFFFFFFE(9223372036854775807 bytes)"},
  };
  for (const auto& [length, column, text] : cases) {
    SCOPED_TRACE(text);
    file_of(length);
    e.console = Console(25, 80);
    e.fields.size.draw(e.console, e.fields.title, e.st.last_offset);
    EXPECT_EQ(e.fields.title.size_column, column);
    EXPECT_EQ(row_text(c, 1, column - 1, column + static_cast<int>(text.size())), " " + text + " ");
    EXPECT_EQ(e.console.attribute(), attr::size_field);
  }
}

// Row 1 and row 2 of files from 10^8 bytes up to the largest: every field whole, one blank
// at least between neighbours, nothing past column 80 and nothing wrapped onto row 2 or 3.
TEST_F(Fields, StatusRowsHoldTogetherForEveryFileSize) {
  const file_offset lengths[] = {
      99'999'999, 100'000'000,     0xFFFFFFFF, 0x100000000, 0x100000001,     1'000'000'000'000,
      1LL << 44,  (1LL << 52) + 1, 1LL << 56,  1LL << 60,   INT64_MAX - 255, INT64_MAX,
  };
  const std::string name = "a-rather-long-file-name-of-40-chars.bin";
  for (const file_offset length : lengths) {
    SCOPED_TRACE(length);
    e.console = Console(25, 80);
    e.fields = StatusFields{};
    file_of(length);
    const file_offset cursor = e.st.last_offset;
    const file_offset page = cursor / 256;
    draw_name_field(e.console, e.fields.title, name, true);
    e.fields.size.draw(e.console, e.fields.title, e.st.last_offset);
    e.fields.offset.draw(e.console, e.fields.title, e.view.columns, cursor);
    e.fields.page.draw(e.console, page);
    ChangesField::draw(e.console, 19);

    const std::string size = size_field_text(length);
    const std::string offset = offset_field_text(cursor, e.view.columns.offset_digits);
    char text[80];
    std::snprintf(text, sizeof text, "%04" PRIX64, static_cast<std::uint64_t>(page));
    const std::string page_text = page_label + text;

    const std::string row1 = row_text(c, 1);
    const std::size_t at_size = row1.find(size), at_offset = row1.find(offset);
    ASSERT_NE(at_size, std::string::npos) << row1;
    ASSERT_NE(at_offset, std::string::npos) << row1;
    EXPECT_EQ(row1.substr(at_offset + offset.size()),
              std::string(80 - at_offset - offset.size(), ' '));
    const std::string shown_name = row1.substr(0, at_size);
    const std::size_t name_end = shown_name.find_last_not_of(' ') + 1;
    EXPECT_LT(name_end, at_size) << row1;  // a blank before Size
    EXPECT_EQ(shown_name.substr(0, 3), "...") << row1;
    EXPECT_EQ(name.substr(name.size() - (name_end - 3)), shown_name.substr(3, name_end - 3));
    if (length < 100'000'000) {
      EXPECT_EQ(at_size, 30u);
      EXPECT_EQ(at_offset, 59u);
    } else {
      EXPECT_GT(at_offset, at_size + size.size()) << row1;  // a blank before Offset
    }
    EXPECT_EQ(
        row_attrs(c, 1, static_cast<int>(at_size) + 1, static_cast<int>(at_size + size.size())),
        std::string(size.size(), 'r'));

    const std::string row2 = row_text(c, 2);
    EXPECT_EQ(row2.substr(0, 43), std::string(43, ' ')) << row2;  // the message line is clear
    const std::size_t at_page = row2.find(page_text);
    ASSERT_NE(at_page, std::string::npos) << row2;
    // Five digits stand at column 55 and meet Changes; more move left, one blank before it.
    const bool five_digits = page_text.size() == page_label.size() + 5;
    if (page_text.size() <= page_label.size() + 5) {
      EXPECT_EQ(at_page, 54u) << row2;
    }
    EXPECT_EQ(row2.substr(at_page + page_text.size()),
              std::string(five_digits ? "" : " ") + changes_label + "19      ")
        << row2;
    EXPECT_EQ(trimmed_row(c, 3), "");
  }
}

// The name field shows a name of up to 29 characters whole and otherwise "..." with its
// last 26, so that it never reaches the Size field at column 31.
TEST_F(Fields, NameFieldNeverReachesTheSizeField) {
  const std::string name29 = "abcdefghijklmnopqrstuvwxyz.bi";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"FIFTEEN_CH.BIN", "FIFTEEN_CH.BIN"},
      {"ABCDEFGHIJK.BIN", "ABCDEFGHIJK.BIN"},
      {name29, name29},
      {"/tmp/pemzo-test-abc123/DATA.BIN", "...pemzo-test-abc123/DATA.BIN"},
      {"line\nfeed", "line?feed"},
  };
  for (const auto& [name, shown] : cases) {
    SCOPED_TRACE(name);
    e.console = Console(25, 80);
    e.st.file_name = name;
    draw_name_field(e.console, e.fields.title, e.st.file_name, true);
    EXPECT_EQ(row_text(c, 1, 1, 30), shown + std::string(30 - shown.size(), ' '));
    EXPECT_EQ(row_attrs(c, 1, 1, 31),
              std::string(shown.size(), 'n') + std::string(31 - shown.size(), '.'));
    EXPECT_EQ(row_text(c, 2, 1, 10), std::string(10, ' '));
  }
}

// The screen's cells as the terminal paints them in a UTF-8 locale: each cell's glyph.
std::string painted(const Console& c, int row, int from, int to) {
  std::string text;
  for (int col = from; col <= to; ++col) text += cp437_utf8(c.cell(col, row).ch);
  return text;
}

// A name shows as its characters: in a UTF-8 locale each character as its glyph, '?' where the
// glyph set has none, for each byte that is not valid UTF-8, and for control codes; the 29
// cells are counted in characters shown, not bytes.
TEST_F(Fields, NameFieldShowsTheNamesCharacters) {
  const std::string e_acute_40 = [] {
    std::string s;
    for (int k = 0; k < 40; ++k) s += k % 2 == 0 ? "\u00E9" : "x";
    return s;
  }();
  const std::vector<std::tuple<bool, std::string, std::string>> cases = {
      {true, "caf\u00E9.bin", "caf\u00E9.bin"},
      {true, "\u00DCn\u00EFc\u00F8d\u00E9", "\u00DCn\u00EFc?d\u00E9"},  // no \u00F8 in the set
      {true, "\u65E5\u672C.bin", "??.bin"},                             // one cell each
      {true, "\u00A71 \u2665 \u2022 \u25D9.txt", "\u00A71 \u2665 \u2022 \u25D9.txt"},
      {true, "bad\xFF\xC3.bin", "bad??.bin"},  // a stray byte, a cut sequence
      {true, "\xC3\x28 \xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80", "?( ?? ??? ????"},
      {true, "a\tb\x1B[1m\x7F\u0085", "a?b?[1m??"},  // C0, DEL and C1 control codes
      {true, e_acute_40, "..." + e_acute_40.substr(e_acute_40.size() - 39)},  // 26 cells
      {false, "caf\u00E9.bin", "caf??.bin"},  // another character set: only ASCII is known
      {false, "a\tb", "a?b"},
  };
  for (const auto& [utf8, name, shown] : cases) {
    SCOPED_TRACE(name);
    e.console = Console(25, 80);
    draw_name_field(e.console, e.fields.title, name, utf8);
    const int cells = static_cast<int>(  // the characters of `shown`
        std::count_if(shown.begin(), shown.end(), [](char b) { return (b & 0xC0) != 0x80; }));
    ASSERT_LE(cells, 29);
    EXPECT_EQ(painted(c, 1, 1, cells), shown);
    EXPECT_EQ(row_text(c, 1, cells + 1, 30), std::string(30 - cells, ' '));
    EXPECT_EQ(row_attrs(c, 1, 1, 31), std::string(cells, 'n') + std::string(31 - cells, '.'));
    EXPECT_EQ(row_text(c, 2, 1, 10), std::string(10, ' '));
    EXPECT_EQ(e.console.pending_beeps, 0);
  }
}

TEST_F(Fields, OffsetFieldIsAsWideAsTheRowOffsets) {
  const std::vector<std::tuple<file_offset, file_offset, std::string>> cases = {
      {1024, 0, offset_label + "00000000"},
      {1024, 0x3FF, offset_label + "000003FF"},
      {5LL << 30, 0x13, offset_label + "000000013"},
      {5LL << 30, 0x13FFFFFFF, offset_label + "13FFFFFFF"},
  };
  for (const auto& [length, cursor, text] : cases) {
    SCOPED_TRACE(text);
    file_of(length);
    e.st.cursor = cursor_moves::on(cursor, CursorArea::hex);
    e.fields.offset.draw(e.console, e.fields.title, e.view.columns, e.st.cursor.offset);
    EXPECT_EQ(row_text(c, 1, 60, 59 + static_cast<int>(text.size())), text);
  }
}

// Shorter page texts blank what the longer one covered; five digits stay at column 55 and end
// next to the Changes field at column 65, a longer page number moves the field left so that one
// blank stays before it.
TEST_F(Fields, PageFieldShrinksCleanlyAndStaysClearOfChanges) {
  file_of(5LL << 30);
  ChangesField::draw(e.console, e.doc.change_count());
  const std::vector<std::pair<file_offset, std::string>> steps = {
      {0x3, "       " + page_label + "0003 " + changes_label + "00"},
      {0x12345, "       " + page_label + "12345" + changes_label + "00"},
      {0x1, "       " + page_label + "0001 " + changes_label + "00"},
      {0x13FFFFF, "    " + page_label + "13FFFFF " + changes_label + "00"},
      {0x10000, "       " + page_label + "10000" + changes_label + "00"},
      {0x2, "       " + page_label + "0002 " + changes_label + "00"},
      {0x100000, "     " + page_label + "100000 " + changes_label + "00"},
  };
  for (const auto& [page, text] : steps) {
    SCOPED_TRACE(text);
    e.fields.page.draw(e.console, e.st.page_number_of(page * e.st.geometry.page_size));
    EXPECT_EQ(e.fields.page.last_shown, page);
    EXPECT_EQ(row_text(c, 2, 48, 74), text);
  }
}

TEST_F(Fields, ColumnHeaderMovesWithWideOffsets) {
  file_of(5LL << 30);
  e.fields.header.draw(e.console, e.view.columns);
  EXPECT_FALSE(e.fields.header.pending);
  EXPECT_EQ(trimmed_row(c, 4),
            "         00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F   0123456789ABCDEF");
  EXPECT_EQ(row_attrs(c, 4), runs({{'.', 9}, {'c', 66}, {'.', 5}}));
}

}  // namespace
}  // namespace pemzo::test
