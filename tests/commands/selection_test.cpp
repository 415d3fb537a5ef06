// Ctrl+T through the real main loop: the selection from the mark to the cursor in either order,
// in both areas and across pages, its count on the message line beside other messages, and the
// cells given back exactly when the mark is cleared, with changes and byte classes under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/keys.h"
#include "screen/layout.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

// The attribute letters of columns 9 to 74 of a data row whose first byte is `row_start`, when
// bytes `first` to `last` are selected and every other cell is plain.
std::string selected_row(file_offset row_start, file_offset first, file_offset last) {
  std::string s;
  for (int column = 9; column <= 74; ++column) {
    file_offset b = -1;
    if (column <= 55 && (column - 9) % 3 < 2) b = row_start + (column - 9) / 3;
    if (column >= 59) b = row_start + column - 59;
    s += b >= first && b <= last ? 'S' : '.';
  }
  return s;
}

TEST(Selection, FromTheMarkToTheCursorInEitherOrder) {
  const Keys to_offset_2 = {right, right, right, right};
  const struct {
    const char* what;
    Keys keys;
  } cases[] = {
      {"forward", to_offset_2 + Keys{ctrl_t, down}},
      {"backward", Keys{down} + to_offset_2 + Keys{ctrl_t, up}},
      {"in the character area", Keys{f4, right, right, ctrl_t, down}},
  };
  for (const auto& c : cases) {
    TempFile f(counting_bytes(600));
    Session s;
    Screens seen(s);
    for (keystroke k : c.keys) s.keys({k});
    s.keys({esc});
    ASSERT_EQ(s.run({f.path()}), 0);
    const Console& shown = seen.at_key.back();
    EXPECT_EQ(row_attrs(shown, 5, 9, 74), selected_row(0, 2, 18)) << c.what;
    EXPECT_EQ(row_attrs(shown, 6, 9, 74), selected_row(16, 2, 18)) << c.what;
    EXPECT_EQ(row_attrs(shown, 7, 9, 74), selected_row(32, 2, 18)) << c.what;
    EXPECT_EQ(message_line(shown), "17 bytes selected") << c.what;
    // The mark alone selects its own byte.
    const Console& marked = seen.at_key[c.keys.size() - 1];
    EXPECT_EQ(message_line(marked), "1 byte selected") << c.what;
  }
}

TEST(Selection, MovesGoToAndSearchesExtendIt) {
  const struct {
    const char* what;
    Keys keys;
    std::string input;
    std::string count;
  } cases[] = {
      {"page down", {down, ctrl_t, page_down}, "", "257 bytes selected"},
      {"go to offset", {ctrl_t, ctrl_g}, "0x1FF\n", "512 bytes selected"},
      {"text search", {ctrl_t, f5}, "AB\n", "66 bytes selected"},
      {"to the last page", {ctrl_t, ctrl_end}, "", "513 bytes selected"},
      {"back to the start", {ctrl_g, ctrl_t, ctrl_home}, "0x1FF\n", "512 bytes selected"},
  };
  for (const auto& c : cases) {
    TempFile f(counting_bytes(600));
    const RunResult r = run_and_leave(f.path(), c.input, c.keys);
    EXPECT_EQ(message_line(r.last), c.count) << c.what;
  }
  // The page turned to shows the selection's bytes on it: 0x100 to 0x110.
  TempFile f(counting_bytes(600));
  const RunResult r = run_and_leave(f.path(), "", {down, ctrl_t, page_down});
  EXPECT_EQ(row_attrs(r.last, 5, 9, 74), selected_row(0x100, 0x100, 0x110));
  EXPECT_EQ(row_attrs(r.last, 6, 9, 74), selected_row(0x110, 0x100, 0x110));
}

TEST(Selection, AnotherMessageStandsUntilItIsCleared) {
  TempFile f(counting_bytes(600));
  Session s;
  Screens seen(s);
  s.keys({ctrl_t, ctrl_n, right, right, down, esc});
  ASSERT_EQ(s.run({f.path()}), 0);
  ASSERT_EQ(seen.at_key.size(), 6u);
  EXPECT_EQ(message_line(seen.at_key[2]), no_search_to_repeat);
  EXPECT_EQ(message_line(seen.at_key[4]), no_search_to_repeat) << "a move within the row";
  EXPECT_EQ(message_line(seen.at_key[5]), "18 bytes selected") << "Down cleared the line";
}

TEST(Selection, ClearingTheMarkGivesBackEveryCell) {
  // 41 typed over byte 0, the byte classes on: the selection runs over the typed value and the
  // classes, which are turned off and on again under it.
  TempFile f(counting_bytes(600));
  Session s;
  Screens seen(s);
  s.keys({from_char('4'), from_char('1'), ctrl_k, left, ctrl_t, down, ctrl_k, ctrl_k, up, ctrl_t,
          esc, from_char('N')});
  ASSERT_EQ(s.run({f.path()}), 0);
  ASSERT_EQ(seen.at_key.size(), 12u);
  const Console& before = seen.at_key[4];
  const Console& across = seen.at_key[6];  // from byte 0 to byte 16, classes on
  // The changed byte's digits keep the highlight; its character is selected.
  EXPECT_EQ(row_attrs(across, 5, 9, 10), "HH");
  EXPECT_EQ(row_attrs(across, 5, 59, 60), "SS");
  EXPECT_EQ(row_attrs(across, 5, 12, 13), "SS");
  EXPECT_EQ(across.cell(15, 6).attr, attr::class_control) << "byte 0x11 is not selected";
  EXPECT_EQ(message_line(across), "17 bytes selected") << "Down cleared the legend";
  // Cleared, every data cell is as before (the message line: Up cleared the legend again, and
  // the count went with the mark).
  const Console& after = seen.at_key[10];
  for (int row = 5; row <= 20; ++row) {
    EXPECT_EQ(row_text(after, row), row_text(before, row)) << row;
    EXPECT_EQ(row_attrs(after, row), row_attrs(before, row)) << row;
  }
  EXPECT_EQ(message_line(after), "");
  EXPECT_EQ(after.cursor_column(), before.cursor_column());
}

// A value typed inside the selection: its typed digit keeps the typed colours and its character
// the selection's; once the mark is cleared, the character shows the typed colours again until
// the page is drawn anew.
TEST(Selection, AValueTypedInsideItKeepsItsEcho) {
  TempFile f(counting_bytes(64));
  Session s;
  Screens seen(s);
  s.keys({ctrl_t, right, right, from_char('7'), ctrl_t, esc, from_char('N')});
  ASSERT_EQ(s.run({f.path()}), 0);
  ASSERT_EQ(seen.at_key.size(), 7u);
  const Console& typed = seen.at_key[4];  // 7 typed over byte 1's high digit, bytes 0 to 1 selected
  EXPECT_EQ(row_text(typed, 5, 12, 13), "71");
  EXPECT_EQ(row_attrs(typed, 5, 9, 13), "SS.HS");
  EXPECT_EQ(row_attrs(typed, 5, 59, 61), "SS.");
  const Console& cleared = seen.at_key[5];
  EXPECT_EQ(row_attrs(cleared, 5, 9, 13), "...H.");
  EXPECT_EQ(row_attrs(cleared, 5, 59, 61), ".c.");
}

// Ctrl+K pressed while the selection shows: once the mark is cleared, the bytes it covered
// show the classes as they now are, not as they were when the selection reached them.
TEST(Selection, ByteClassesTurnedUnderTheSelection) {
  const struct {
    Keys keys;
    bool classes;
  } cases[] = {
      {{ctrl_t, down, down, ctrl_k, up, up, ctrl_t}, true},
      {{ctrl_k, ctrl_t, down, down, ctrl_k, up, up, ctrl_t}, false},
  };
  for (const auto& c : cases) {
    TempFile f(counting_bytes(600));
    const RunResult r = run_and_leave(f.path(), "", c.keys);
    // Byte 5 (a control code) and byte 0x21 ('!', text), both selected before.
    const std::uint8_t control = c.classes ? attr::class_control : attr::page_row;
    const std::uint8_t text = c.classes ? attr::class_text : attr::page_row;
    for (const int column : {24, 25, 64}) EXPECT_EQ(r.last.cell(column, 5).attr, control);
    for (const int column : {12, 13, 60}) EXPECT_EQ(r.last.cell(column, 7).attr, text);
  }
}

TEST(Selection, ItIsNotAMode) {
  TempFile f(counting_bytes(600));
  Session s;
  Screens seen(s);
  s.keys({ctrl_t, from_char('4'), from_char('1'), f4, from_char('Z'), esc, from_char('Y')});
  ASSERT_EQ(s.run({f.path()}), 0);
  EXPECT_EQ(message_line(seen.at_key[5]), "3 bytes selected");
  std::string want = counting_bytes(600);
  want[0] = 0x41;
  want[1] = 'Z';
  EXPECT_EQ(f.contents(), want);
}

TEST(Selection, AnEmptyFileHasNoByteToMarkOrCopy) {
  TempFile f("");
  Session s;
  Screens seen(s);
  s.keys({ctrl_t, ctrl_c, esc});
  ASSERT_EQ(s.run({f.path()}), 0);
  EXPECT_EQ(message_line(seen.at_key[1]), "The file is empty: no byte to mark");
  EXPECT_EQ(message_line(seen.at_key[2]), "The file is empty: nothing to copy");
  EXPECT_EQ(s.host.terminal_raw, "");
}

}  // namespace
}  // namespace pemzo::test
