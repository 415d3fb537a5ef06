// Pemzo's own commands are bound to their keys' whole keystroke words: a key that shares its
// code with one of them (Alt+E and Ctrl+R, Shift+Tab and Ctrl+O, Alt+Q and Ctrl+P, ...) keeps
// doing what it did, and the typed characters and F7 still enter bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/keys.h"
#include "screen/fields.h"
#include "screen/key_table.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

const keystroke N_key = from_char('N');

// Each key with the code of an own command: Alt+Backspace (Ctrl+N), Alt+Q (Ctrl+P), Alt+Y
// (Ctrl+U), Alt+I (Ctrl+W), then Alt+E (Ctrl+R), Shift+Tab (Ctrl+O), Alt+T (Ctrl+T) and Ctrl+2
// (Ctrl+C). (Alt+5 and Alt+6 have words of their own, 0x7C00 and 0x7D00, and share no code with
// Ctrl+F and Ctrl+G.)
const keystroke sharing_a_code[] = {0x0E00, alt('q'),  alt('y'), alt('i'),
                                    alt_e,  shift_tab, alt('t'), 0x0300};

TEST(OwnKeys, KeysSharingTheirCodesDoWhatTheyDidBefore) {
  for (keystroke k : sharing_a_code) {
    TempFile f("abcdef");
    Session s;
    // Lines a prompt would take, and a change so that a write question could be asked.
    s.stdin_text("0x3\nab\n");
    Console last;
    s.host.ui.before_key = [&](int) { last = s.host.ui.screen; };
    s.keys({from_char('4'), from_char('1'), k, f4, k, esc, from_char('N')});
    ASSERT_EQ(s.run({f.path()}), 0) << std::hex << k;
    EXPECT_EQ(s.editor.st.cursor.offset, 1) << std::hex << k;
    EXPECT_EQ(s.editor.doc.change_count(), 1) << std::hex << k;
    EXPECT_EQ(s.host.stdin_pos, 0u) << "no prompt was asked for " << std::hex << k;
    EXPECT_EQ(row_text(last, 2, 1, 23), save_question) << std::hex << k;
    EXPECT_EQ(f.contents(), "abcdef");
  }
}

TEST(OwnKeys, TheOwnKeysThemselvesAct) {
  // Ctrl+G goes to 3, Ctrl+U takes the change back, Ctrl+W finds nothing to write.
  TempFile f("abcdef");
  Session s;
  s.stdin_text("3\n");
  Console last;
  s.host.ui.before_key = [&](int) { last = s.host.ui.screen; };
  s.keys({from_char('4'), from_char('1'), ctrl_g, ctrl_u, ctrl_w, esc});
  ASSERT_EQ(s.run({f.path()}), 0);
  EXPECT_EQ(s.editor.doc.change_count(), 0);
  EXPECT_EQ(s.editor.st.cursor.offset, 0);
  EXPECT_EQ(trimmed_row(last, 2).substr(0, 19), no_changes_to_write);
}

TEST(OwnKeys, CtrlLPaintsTheScreenAnewAndChangesNothing) {
  TempFile f("abcdef");
  Session s;
  Screens screens(s);
  s.keys({from_char('4'), ctrl_l, esc, N_key});
  ASSERT_EQ(s.run({f.path()}), 0);
  EXPECT_EQ(s.host.ui.full_repaints, 1);
  ASSERT_EQ(screens.at_key.size(), 4u);
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(row_text(screens.at_key[2], row), row_text(screens.at_key[1], row)) << row;
  EXPECT_EQ(f.contents(), "abcdef");
}

// F7 and F8 still type A and B, typed letters are still bytes, also the letters of the
// commands' keys.
TEST(OwnKeys, TypedCharactersAndF7StillEnterBytes) {
  TempFile f(std::string(13, '.'));
  Session s;
  s.keys({f7, f8, f4}).type("GFNPUWgfnpuw").keys({esc, from_char('Y')});
  ASSERT_EQ(s.run({f.path()}), 0);
  EXPECT_EQ(f.contents(), std::string("\xAB") + "GFNPUWgfnpuw");
}

}  // namespace
}  // namespace pemzo::test

namespace pemzo::test {
namespace {

// Row 25, which the key help leaves unused, names the most used own keys in the key help's
// yellow; a terminal of 24 rows has no room for it, and the footer is as it always was.
TEST(OwnKeys, RowTwentyFiveNamesTheMostUsedOwnKeys) {
  for (const int rows : {25, 24, 40}) {
    SCOPED_TRACE(rows);
    TempFile f("abcdef");
    Session s;
    s.host.rows = rows;
    Console first;
    s.host.ui.before_key = [&](int k) {
      if (k == 0) first = s.host.ui.screen;
    };
    s.keys({esc});
    ASSERT_EQ(s.run({f.path()}), 0);
    ASSERT_EQ(first.rows(), rows);
    EXPECT_EQ(trimmed_row(first, 24),
              "      End of File: CPGDN or CEND    Top of File: CPGUP or CHOME");
    if (rows == 24) continue;
    const std::string line = own_keys_line;
    EXPECT_EQ(trimmed_row(first, 25), line);
    EXPECT_EQ(row_attrs(first, 25, 1, static_cast<int>(line.size())),
              std::string(line.size(), 'y'));
    for (int row = 26; row <= rows; ++row) EXPECT_EQ(trimmed_row(first, row), "") << row;
  }
}

// Every key row 25 names ("Label: ^G", "Label: F11") is an own key of that name.
TEST(OwnKeys, RowTwentyFiveNamesOnlyRealOwnKeys) {
  const std::string line = own_keys_line;
  int named = 0;
  for (std::size_t colon = line.find(": "); colon != std::string::npos;
       colon = line.find(": ", colon + 1)) {
    const std::size_t start = colon + 2;
    const std::string key = line.substr(start, line.find(' ', start) - start);
    const std::string name = key.starts_with('^') ? "Ctrl+" + key.substr(1) : key;
    bool found = false;
    for (const KeyRow& r : key_rows)
      found = found || (r.name != nullptr && r.name == name && r.how == key_dispatch::by_word);
    EXPECT_TRUE(found) << key;
    ++named;
  }
  EXPECT_GE(named, 5);
  EXPECT_LE(line.size(), 80u);
}

}  // namespace
}  // namespace pemzo::test
