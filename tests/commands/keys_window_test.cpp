// F11 through the real main loop: the keys window lists every own key on a row of its own in
// the help window's place and style, and any key closes it, giving back what it covered and
// doing nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/keys.h"
#include "screen/keys_window.h"
#include "screen/layout.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

bool same_screen(const Console& a, const Console& b) {
  for (int row = 1; row <= a.rows(); ++row)
    for (int column = 1; column <= a.columns(); ++column)
      if (!(a.cell(column, row) == b.cell(column, row))) return false;
  return a.cursor_row() == b.cursor_row() && a.cursor_column() == b.cursor_column();
}

TEST(KeysWindow, ListsEveryOwnKeyAndAnyKeyClosesIt) {
  // The closing keys: a character in the character area, F12, Esc, F11 itself.
  for (keystroke closing : {from_char('x'), f12, esc, f11}) {
    TempFile f("abcdefgh");
    Session s;
    std::vector<Console> seen;
    s.host.ui.before_key = [&](int) { seen.push_back(s.host.ui.screen); };
    s.keys({f4, f11, closing, esc});
    ASSERT_EQ(s.run({f.path()}), 0);
    ASSERT_EQ(seen.size(), 4u);
    const Console& open = seen[2];
    // The help window's frame, colours and shadow.
    EXPECT_EQ(open.cell(1, 3).ch, 0xC9);
    // As tall as the list needs, and never shorter than the help window.
    const int bottom = std::max(19, 5 + static_cast<int>(own_keys().size()) + 1);
    EXPECT_EQ(open.cell(79, bottom).ch, 0xBC);
    EXPECT_EQ(open.cell(2, 4).attr, attr::popup);
    EXPECT_EQ(open.cell(80, 10).attr, attr::shadow);
    EXPECT_EQ(trimmed_row(open, 4).substr(0, 39), "\xBAPemzo's own keys (F1 shows the others)");
    int row = 5;
    for (const OwnKey& k : own_keys()) {
      const std::string key = k.key;
      EXPECT_EQ(row_text(open, row, 3, 2 + static_cast<int>(key.size())), key) << row;
      EXPECT_EQ(row_text(open, row, 12, 11 + static_cast<int>(std::string(k.what).size())), k.what);
      ++row;
    }
    EXPECT_EQ(row_text(open, row, 3, 29), "Any key closes this window.");
    EXPECT_EQ(row, bottom - 1) << "one row per key, filling the window";

    EXPECT_TRUE(same_screen(seen[3], seen[1])) << std::hex << closing;
    EXPECT_EQ(s.editor.doc.change_count(), 0) << "the closing key typed nothing";
    EXPECT_FALSE(s.editor.inspector.panel);
  }
}

// Each key is listed once, on a line short enough not to wrap inside the window.
TEST(KeysWindow, OwnKeysAreListedOnce) {
  std::vector<std::string> names;
  for (const OwnKey& k : own_keys()) {
    for (const std::string& n : names) EXPECT_NE(n, k.key);
    names.push_back(k.key);
    EXPECT_LE(10 + std::string(k.what).size(), 76u) << k.key << ": the line would wrap";
  }
  for (const char* k : {"Ctrl+K", "F11", "F12", "Ctrl+Z", "Ctrl+G", "Ctrl+O"})
    EXPECT_NE(std::find(names.begin(), names.end(), k), names.end()) << k;
}

}  // namespace
}  // namespace pemzo::test

namespace pemzo::test {
namespace {

// On a terminal of 24 rows the list still fits: the window starts higher up, its shadow on the
// last row, and nothing scrolls.
TEST(KeysWindow, FitsATerminalOfTwentyFourRows) {
  TempFile f("abcdefgh");
  Session s;
  s.host.rows = 24;
  std::vector<Console> seen;
  s.host.ui.before_key = [&](int) { seen.push_back(s.host.ui.screen); };
  s.keys({keys::f11, keys::esc, keys::esc});
  ASSERT_EQ(s.run({f.path()}), 0);
  ASSERT_EQ(seen.size(), 3u);
  const Console& open = seen[1];
  const int items = static_cast<int>(own_keys().size()) + 2;
  const int top = std::min(3, 23 - items - 1);
  EXPECT_EQ(open.cell(1, top).ch, 0xC9);
  EXPECT_EQ(open.cell(79, 23).ch, 0xBC);
  EXPECT_EQ(row_text(open, top + 1, 2, 39), "Pemzo's own keys (F1 shows the others)");
  EXPECT_EQ(row_text(open, 22, 3, 29), "Any key closes this window.");
  EXPECT_TRUE(same_screen(seen[2], seen[0]));
}

}  // namespace
}  // namespace pemzo::test
