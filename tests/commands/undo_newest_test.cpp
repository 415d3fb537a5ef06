// Ctrl+U through the real main loop: the newest live change goes first (a byte changed again
// counts from its latest change), in either area, the cursor on that byte and its page shown,
// until the journal is empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/keys.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

struct Seen {
  file_offset cursor;
  file_offset page_start;
  int ascii_column;
  int changes;
  std::string message;
};

TEST(UndoNewest, NewestFirstUntilTheJournalIsEmpty) {
  TempFile f(std::string(0x200, '.'));
  Session s;
  s.stdin_text("0x10\n0x120\n5\n0x10\n");
  std::vector<Seen> seen;
  std::vector<Console> screens;
  s.host.ui.before_key = [&](int) {
    const EditorState& st = s.editor.st;
    seen.push_back({st.cursor.offset, s.editor.doc.page().start, s.ascii_column(),
                    s.editor.doc.change_count(), message_line(s.host.ui.screen)});
    screens.push_back(s.host.ui.screen);
  };
  s.keys({ctrl_g, from_char('4'), from_char('1')});  // 0x10 = 41 (hex area)
  s.keys({f4, ctrl_g, from_char('Z'), f4});          // 0x120 = 'Z' (character area)
  s.keys({ctrl_g, from_char('6'), from_char('1')});  // 0x05 = 61
  s.keys({ctrl_g, from_char('4'), from_char('2')});  // 0x10 again: now the newest
  const std::size_t before = 13;                     // keys so far
  s.keys({ctrl_u, ctrl_u, ctrl_u, ctrl_u, esc});
  ASSERT_EQ(s.run({f.path()}), 0);
  ASSERT_EQ(seen.size(), before + 5);
  EXPECT_EQ(seen[before].changes, 3);
  // After each Ctrl+U: the byte undone, its page, the count.
  const Seen& a = seen[before + 1];
  EXPECT_EQ(a.cursor, 0x10);
  EXPECT_EQ(a.page_start, 0);
  EXPECT_EQ(a.changes, 2);
  const Seen& b = seen[before + 2];
  EXPECT_EQ(b.cursor, 0x05);
  EXPECT_EQ(b.changes, 1);
  const Seen& c = seen[before + 3];
  EXPECT_EQ(c.cursor, 0x120);
  EXPECT_EQ(c.page_start, 0x100);
  EXPECT_EQ(c.ascii_column, 0) << "the cursor stays in the hex area it was in";
  EXPECT_EQ(c.changes, 0);
  const Seen& d = seen[before + 4];
  EXPECT_EQ(d.cursor, 0x120);
  EXPECT_EQ(d.message, no_changes_to_undo);
  // The byte undone first shows its file value again, without the highlight, while 0x05 still
  // shows its change.
  const Console& after_first = screens[before + 1];
  EXPECT_EQ(row_text(after_first, 6, 9, 10), "2E");
  EXPECT_EQ(row_attrs(after_first, 6, 9, 10), "..");
  EXPECT_EQ(row_text(after_first, 5, 24, 25), "61");
  EXPECT_EQ(row_attrs(after_first, 5, 24, 25), "HH");
  EXPECT_EQ(f.contents(), std::string(0x200, '.'));
  EXPECT_EQ(s.host.out, not_changed_report(f.path()));
}

// From the low digit the typed digit left it on, the cursor goes to the byte's high digit.
TEST(UndoNewest, LandsOnTheHighDigit) {
  TempFile f("..");
  Session s;
  s.keys({from_char('4'), ctrl_u, esc});
  ASSERT_EQ(s.run({f.path()}), 0);
  EXPECT_EQ(s.editor.st.cursor.offset, 0);
  EXPECT_EQ(s.editor.st.cursor.low_nibble(), 0);
  EXPECT_EQ(s.editor.doc.change_count(), 0);
}

// In the character area the cursor stays there; the freed place takes a new change, and the
// save writes exactly what is left.
TEST(UndoNewest, InTheCharacterAreaThenANewChangeIsSaved) {
  TempFile f("ABCDEFGH");
  Session s;
  s.keys({f4, from_char('x'), from_char('y'), from_char('z'), ctrl_u});
  Console after_undo;
  int undo_area = -1;
  file_offset undo_cursor = -1;
  s.host.ui.before_key = [&](int n) {
    if (n == 5) {
      after_undo = s.host.ui.screen;
      undo_area = s.ascii_column();
      undo_cursor = s.editor.st.cursor.offset;
    }
  };
  s.keys({right, right, from_char('q'), esc, from_char('Y')});
  ASSERT_EQ(s.run({f.path()}), 0);
  EXPECT_EQ(undo_cursor, 2);
  EXPECT_EQ(undo_area, 58 + 2);
  EXPECT_EQ(row_text(after_undo, 5, 59, 61), "xyC");
  EXPECT_EQ(row_text(after_undo, 2, 65, 74), changes_label + "02");
  EXPECT_EQ(f.contents(), "xyCDqFGH");
  EXPECT_EQ(s.host.out, written_report_head(3, f.path()) + change_line(0, 0x41, 0x78) +
                            change_line(0x1, 0x42, 0x79) + change_line(0x4, 0x45, 0x71));
}

TEST(UndoNewest, AfterF2TheNextNewestGoes) {
  TempFile f("ABCDEFGH");
  Session s;
  // 0 and 1 changed, then 1 undone with F2: Ctrl+U takes 0, then finds nothing.
  s.keys({from_char('3'), from_char('1'), from_char('3'), from_char('2'), left, left, f2, ctrl_u,
          ctrl_u, esc});
  ASSERT_EQ(s.run({f.path()}), 0);
  EXPECT_EQ(s.editor.doc.change_count(), 0);
  EXPECT_EQ(s.editor.st.cursor.offset, 0);
  EXPECT_EQ(f.contents(), "ABCDEFGH");
}

}  // namespace
}  // namespace pemzo::test
