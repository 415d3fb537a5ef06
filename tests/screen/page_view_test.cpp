// The page view: data rows, short rows, blank rows, the glyph rule, the highlights and when
// they are redrawn, and the wide layout of files of 4 GiB and more.

#include "screen/page_view.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "screen/layout.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

struct PageView : ::testing::Test {
  HeadlessHost host;
  Editor e{host};
  const Console& c = e.console;
  std::vector<std::uint8_t> bytes;

  void file_of(file_offset length) {
    e.st.last_offset = length - 1;
    e.view.columns.offset_digits = layout::offset_digits_for(e.st.last_offset);
    journal_reset(DocumentAccess::journal(e.doc));
  }
  // Load the page at `start` as the page loads do: counting bytes with the journal laid over.
  void draw(file_offset start) {
    const file_offset end = start + std::min<file_offset>(256, e.st.last_offset + 1 - start);
    const int count = static_cast<int>(std::max<file_offset>(0, end - start));
    bytes.assign(256, 0);
    for (int k = 0; k < count; ++k) bytes[k] = static_cast<std::uint8_t>(start + k);
    lay_changes_over(DocumentAccess::journal(e.doc), bytes.data(), count, start);
    draw_page_at(e, bytes.data(), count, start);
  }
  void scribble_rows(int from, int to, int last_column) {
    for (int r = from; r <= to; ++r)
      for (int col = 1; col <= last_column; ++col) e.console.set_cell(col, r, Cell{'#', 0x1F});
  }
  std::string hex_row(file_offset first, int n) const {
    std::string s;
    char b[4];
    for (int k = 0; k < 16; ++k) {
      if (k < n)
        std::snprintf(b, sizeof b, "%02X ", static_cast<unsigned>((first + k) & 0xFF));
      else
        std::snprintf(b, sizeof b, "   ");
      s += b;
    }
    return s;
  }
};

TEST_F(PageView, PagesOfDifferentLengths) {
  struct Case {
    file_offset length;
    int full_rows;
    int short_bytes;
  };
  for (const Case& k : {Case{0, 0, 0}, Case{17, 1, 1}, Case{256, 16, 0}}) {
    SCOPED_TRACE(k.length);
    e.console = Console(25, 80);
    e.fields = StatusFields{};
    file_of(k.length);
    scribble_rows(5, 20, 74);
    draw(0);
    EXPECT_EQ(page_field(c), page_field_text(0));
    int row = 5;
    for (; row < 5 + k.full_rows; ++row) {
      const file_offset first = (row - 5) * 16;
      EXPECT_EQ(row_text(c, row, 9, 56), hex_row(first, 16));
      EXPECT_EQ(row_attrs(c, row), std::string(8, 'c') + std::string(72, '.'));
      EXPECT_EQ(row_text(c, row, 75, 75), std::string(1, '\0'));
    }
    if (k.short_bytes > 0) {
      // One byte on row 6: its digits at 9-10, spaces to 56, its character at 59, spaces to
      // 73, the 0x00 cell at 74.
      EXPECT_EQ(row_text(c, row, 1, 8), "00000010");
      EXPECT_EQ(row_text(c, row, 9, 74),
                hex_row(16, 1) + "  \xFA" + std::string(14, ' ') + std::string(1, '\0'));
      EXPECT_EQ(row_attrs(c, row, 9, 74), std::string(66, '.'));
      ++row;
    }
    for (; row <= 20; ++row) {
      EXPECT_EQ(row_text(c, row, 1, 74), std::string(74, ' ')) << "row " << row;
      EXPECT_EQ(row_attrs(c, row, 1, 74), std::string(74, '.')) << "row " << row;
    }
  }
}

TEST_F(PageView, GlyphRule) {
  struct Case {
    std::uint8_t byte;
    std::uint8_t plain, extended;
  };
  const std::vector<Case> cases = {
      {0x41, 'A', 'A'},   {0x20, ' ', ' '},   {0x7E, '~', '~'},   {0x7F, 0xFA, 0x7F},
      {0x80, 0xFA, 0x80}, {0x0D, 0xFA, 0x0D}, {0x01, 0xFA, 0x01}, {0xFF, 0xFA, 0xFF},
      {0x00, 0xFA, 0xFA}, {0x0A, 0xFA, 0xFA}, {0xFA, 0xFA, 0xFA},
  };
  for (const bool extended : {false, true}) {
    SCOPED_TRACE(extended ? "show_extended" : "plain");
    std::vector<std::uint8_t> row;
    std::string want;
    for (const Case& k : cases) {
      EXPECT_EQ(page_glyph(k.byte, extended), extended ? k.extended : k.plain) << int(k.byte);
      row.push_back(k.byte);
      want += static_cast<char>(extended ? k.extended : k.plain);
    }
    // The row goes cell by cell, so a control code lands in its own cell as its glyph.
    e.st.show_extended = extended;
    file_of(256);
    draw_page_at(e, row.data(), static_cast<int>(row.size()), 0);
    EXPECT_EQ(row_text(c, 5, 9, 11), "41 ");
    EXPECT_EQ(row_text(c, 5, 59, 58 + static_cast<int>(row.size())), want);
    EXPECT_EQ(row_text(c, 6, 1, 74), std::string(74, ' '));
  }
}

TEST_F(PageView, RowOffsetsOfPage3) {
  file_of(1024);
  draw(0x300);
  EXPECT_EQ(e.doc.page().start, 0x300);
  EXPECT_EQ(e.st.page_number_of(e.doc.page().start), 3);
  EXPECT_EQ(page_field(c), page_field_text(3));
  for (int r = 0; r < 16; ++r) {
    char want[12];
    std::snprintf(want, sizeof want, "%08X", 0x300 + 16 * r);
    EXPECT_EQ(row_text(c, 5 + r, 1, 8), want);
  }
}

TEST_F(PageView, HighlightOnTheChangedBytesDigits) {
  file_of(1024);
  journal_record(DocumentAccess::journal(e.doc), 0x323, 0xAB, 0x23);
  draw(0x300);
  EXPECT_EQ(row_text(c, 7, 9, 26), "20 21 22 AB 24 25 ");
  EXPECT_EQ(row_attrs(c, 7, 9, 26),
            "........."
            "HH"
            ".......");
  EXPECT_EQ(row_text(c, 7, 59, 62), " !\"\xFA");  // the character area is not highlighted
  EXPECT_EQ(row_attrs(c, 7, 59, 74), std::string(16, '.'));
  EXPECT_EQ(e.view.last_highlighted_start, 0x300);
}

// Drawing a page removes its highlights; they come back when the page changes or a redraw
// is asked for.
TEST_F(PageView, HighlightRedrawRules) {
  file_of(1024);
  journal_record(DocumentAccess::journal(e.doc), 0x05, 0x99, 0x05);
  auto highlighted = [&] { return row_attrs(c, 5, 24, 25) == "HH"; };

  draw(0);
  EXPECT_TRUE(highlighted());
  draw(0);  // the same page, no redraw asked
  EXPECT_FALSE(highlighted());
  EXPECT_EQ(row_text(c, 5, 24, 25), "99");

  e.st.redraw_highlights = true;
  draw(0);
  EXPECT_TRUE(highlighted());
  EXPECT_FALSE(e.st.redraw_highlights);

  draw(0x100);  // another page: its own highlights (none)
  EXPECT_EQ(e.view.last_highlighted_start, 0x100);
  draw(0);
  EXPECT_TRUE(highlighted());

  journal_undo(DocumentAccess::journal(e.doc), 0x05);
  ASSERT_EQ(e.doc.change_count(), 0);
  e.st.redraw_highlights = true;
  draw(0x200);
  EXPECT_EQ(e.view.last_highlighted_start, 0x200);
  EXPECT_FALSE(e.st.redraw_highlights);
  for (int r = 5; r <= 20; ++r) EXPECT_EQ(row_attrs(c, r, 9, 56), std::string(48, '.'));
}

// Header and footer come with the first draw only; the Page and Changes fields whenever
// their values differ from what was last written.
TEST_F(PageView, FieldsAndFramesAreRewrittenOnlyWhenDue) {
  file_of(1024);
  draw(0);
  EXPECT_EQ(row_text(c, 2, 55, 74), page_label + "0000 " + changes_label + "00");
  EXPECT_FALSE(e.fields.header.pending);
  EXPECT_TRUE(e.fields.footer.drawn);
  scribble_rows(2, 4, 80);
  scribble_rows(21, 24, 80);

  draw(0);
  EXPECT_EQ(row_text(c, 2, 55, 74), std::string(20, '#'));
  EXPECT_EQ(row_text(c, 3, 1, 5), "#####");
  EXPECT_EQ(row_text(c, 21, 1, 5), "#####");

  journal_record(DocumentAccess::journal(e.doc), 0x105, 1, 0);
  draw(0x100);
  EXPECT_EQ(row_text(c, 2, 55, 74),
            page_label + "0001#" + changes_label + "01");  // not blanked first
  EXPECT_EQ(e.fields.changes.last_drawn_with_page, 1);
  EXPECT_EQ(row_text(c, 4, 9, 13), "#####");
}

// A file of 5 GiB: nine-digit row offsets, everything to their right one column further.
TEST_F(PageView, WideLayoutForFilesOf4GiBAndMore) {
  file_of(5LL << 30);
  ASSERT_EQ(e.view.columns.offset_digits, 9);
  const file_offset start = 0x100000000;
  journal_record(DocumentAccess::journal(e.doc), start + 0x23, 0xCD, 0x23);
  e.fields.changes.last_drawn_with_page = 1;  // the Changes field as the main loop left it
  e.console.gotoxy(65, 2);
  e.console.cputs((changes_label + "01").c_str());
  scribble_rows(5, 20, 75);
  draw(start);

  EXPECT_EQ(trimmed_row(c, 4),
            "         00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F   0123456789ABCDEF");
  EXPECT_EQ(row_text(c, 5, 1, 9), "100000000");
  EXPECT_EQ(row_text(c, 20, 1, 9), "1000000F0");
  EXPECT_EQ(row_attrs(c, 5, 1, 10), "ccccccccc.");
  EXPECT_EQ(row_text(c, 5, 10, 57), hex_row(0, 16));
  EXPECT_EQ(row_text(c, 5, 58, 76),
            std::string("  ") + "\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA" +
                std::string(1, '\0'));
  EXPECT_EQ(row_text(c, 7, 19, 20), "CD");
  EXPECT_EQ(row_attrs(c, 7, 18, 21), ".HH.");
  EXPECT_EQ(row_text(c, 7, 60, 64), " !\"\xFA$");
  // Page 0x1000000 moves left so that one blank stays before the Changes field.
  EXPECT_EQ(row_text(c, 2, 52, 74), page_label + "1000000 " + changes_label + "01");
  EXPECT_EQ(row_attrs(c, 2, 52, 63), std::string(12, 'n'));

  // A short last page of 17 bytes: the 0x00 cell at 75, blank rows to column 75.
  file_of(0x13FFFFF11);
  draw(0x13FFFFF00);
  EXPECT_EQ(row_text(c, 6, 1, 9), "13FFFFF10");
  EXPECT_EQ(row_text(c, 6, 58, 75), std::string("  \xFA") + std::string(14, ' ') + '\0');
  EXPECT_EQ(row_text(c, 7, 1, 75), std::string(75, ' '));
}

// Files whose row offsets take 13 to 16 digits, up to the largest file: each row keeps its 16
// hex columns and its 16 characters whole within 80 columns, under the column header, with
// the character area drawn closer (two blanks, one, none) as the offsets widen.
TEST_F(PageView, RowsFit80ColumnsUpToTheLargestFile) {
  struct Case {
    file_offset length;
    int digits, first_char, gap;  // first_char: 1-based column of the row's first character
  };
  const Case cases[] = {
      {(1LL << 48) + 0x31, 13, 64, 2}, {(1LL << 52) + 0x31, 14, 65, 2},
      {(1LL << 56) + 0x31, 15, 65, 1}, {(1LL << 60) + 0x31, 16, 65, 0},
      {INT64_MAX, 16, 65, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.length);
    e.console = Console(25, 80);
    e.fields = StatusFields{};
    e.view = pemzo::PageView{};
    file_of(k.length);
    ASSERT_EQ(e.view.columns.offset_digits, k.digits);
    const file_offset start = e.st.last_offset & ~file_offset{0xFF};
    const int count = static_cast<int>(e.st.last_offset - start + 1);
    scribble_rows(5, 20, 80);
    draw(start);

    const int d = k.digits, first = k.first_char;
    EXPECT_EQ(row_text(c, 4, d + 1, d + 2), "00");
    EXPECT_EQ(row_text(c, 4, d + 46, d + 47), "0F");
    EXPECT_EQ(row_text(c, 4, first, first + 15), "0123456789ABCDEF");
    EXPECT_EQ(row_text(c, 4, d + 48, first - 1), std::string(1 + k.gap, ' '));
    EXPECT_EQ(row_text(c, 4, first + 16, 80), std::string(80 - first - 15, ' '));

    int row = 5;
    for (int i = 0; i < count; i += 16, ++row) {
      SCOPED_TRACE(row);
      const int n = std::min(16, count - i);
      char offset[20];
      std::snprintf(offset, sizeof offset, "%0*" PRIX64, d, static_cast<std::uint64_t>(start + i));
      EXPECT_EQ(row_text(c, row, 1, d), offset);
      EXPECT_EQ(row_text(c, row, d + 1, d + 48), hex_row(i, n));
      EXPECT_EQ(row_text(c, row, d + 49, first - 1), std::string(k.gap, ' '));
      std::string chars;
      for (int j = 0; j < n; ++j) chars += static_cast<char>(page_glyph(i + j, false));
      EXPECT_EQ(row_text(c, row, first, first + n - 1), chars);
      // The 0x00 cell behind the row where it is still on the screen; column 80 at the most.
      const int after = first + (n == 16 ? 16 : 15);
      if (after <= 80) {
        EXPECT_EQ(row_text(c, row, after, after), std::string(1, '\0'));
      }
      EXPECT_EQ(row_attrs(c, row, 1, d + 1), std::string(d, 'c') + ".");
      EXPECT_EQ(row_attrs(c, row, d + 1, std::min(after, 80)),
                std::string(std::min(after, 80) - d, '.'));
    }
    EXPECT_EQ(row_text(c, 7, first, first + 15), " !\"#$%&'()*+,-./");
    for (; row <= 20; ++row)
      EXPECT_EQ(row_text(c, row, 1, first + 15), std::string(first + 15, ' '));
  }
}

// A file of exactly 4 GiB still has the narrow layout: every column as for small files.
TEST_F(PageView, NarrowLayoutJustBelow4GiB) {
  file_of(0x100000000);
  ASSERT_EQ(e.view.columns.offset_digits, 8);
  journal_record(DocumentAccess::journal(e.doc), 0xFFFFFF23, 0xCD, 0x23);
  draw(0xFFFFFF00);
  EXPECT_EQ(trimmed_row(c, 4),
            "        00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F   0123456789ABCDEF");
  EXPECT_EQ(row_text(c, 5, 1, 8), "FFFFFF00");
  EXPECT_EQ(row_text(c, 20, 1, 8), "FFFFFFF0");
  EXPECT_EQ(row_text(c, 5, 9, 56), hex_row(0, 16));
  EXPECT_EQ(row_text(c, 5, 75, 75), std::string(1, '\0'));
  EXPECT_EQ(row_attrs(c, 7, 17, 20), ".HH.");
  EXPECT_EQ(row_text(c, 2, 53, 64), page_label + "FFFFFF ");
}

}  // namespace
}  // namespace pemzo::test
