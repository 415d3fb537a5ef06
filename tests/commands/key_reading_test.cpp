// Key reading: keystroke words to codes, with the scan code of a key without a character
// handed out on its own.
#include <gtest/gtest.h>

#include <vector>

#include "base/keys.h"
#include "commands/editor.h"
#include "commands/key_reading.h"
#include "support/headless.h"

namespace pemzo::test {
namespace {

// The code alone doesn't identify a key: F5 and '?' both give 63, and only `is_ascii` tells them
// apart. The flag isn't simply "has a character" either, since the table expects it false for
// digit 0, Esc and space.
struct KeyCase {
  const char* name;
  keystroke word;
  int code;
  bool is_ascii;
};

class ReadCommandKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ReadCommandKey, CodeAndAsciiFlag) {
  const KeyCase& c = GetParam();
  HeadlessHost host;
  Editor e(host);
  // No main loop runs here, so the test connects the editor to the keyboard and screen itself.
  // `host` is declared before `e` and therefore outlives it.
  e.ui = &host.ui;
  host.ui.push_key(c.word);
  // A marker key: had the first key left a scan code behind, the second read would return that
  // instead of 'z'.
  host.ui.push_key(keys::from_char('z'));
  EXPECT_EQ(read_command_key(e), c.code) << c.name;
  EXPECT_EQ(e.keys.key_is_ascii, c.is_ascii) << c.name;
  EXPECT_EQ(e.keys.pending_scan_code, std::nullopt) << c.name;
  // Nothing of the key is left over: the next code comes from the next key press.
  EXPECT_EQ(read_command_key(e), 'z') << c.name;
}

// The raw words show which half becomes the code: 0x0E7F gives its low byte 0x7F, while 0x1A84
// gives its high byte 0x1A and 0x00E9 its high byte 0, both with the flag false.
INSTANTIATE_TEST_SUITE_P(Table, ReadCommandKey,
                         ::testing::Values(KeyCase{"F5", keys::f5, 63, false},
                                           KeyCase{"question mark", keys::from_char('?'), 63, true},
                                           KeyCase{"digit 0", keys::from_char('0'), 0x30, false},
                                           KeyCase{"digit 1", keys::from_char('1'), 0x31, true},
                                           KeyCase{"grey Up", keys::up, 72, false},
                                           KeyCase{"keypad Up", keys::keypad_up, 72, false},
                                           KeyCase{"Ctrl+Break", keys::ctrl_break, 0, false},
                                           KeyCase{"Ctrl+Backspace", 0x0E7F, 0x7F, true},
                                           KeyCase{"Esc", keys::esc, 27, false},
                                           KeyCase{"space", keys::from_char(' '), 0x20, false},
                                           KeyCase{"Alt+]", keys::alt_close_bracket, 27, false},
                                           KeyCase{"national character", 0x1A84, 0x1A, false},
                                           KeyCase{"Alt+keypad 233", 0x00E9, 0, false},
                                           KeyCase{"F12", keys::f12, 0x86, false}));

TEST(ReadKey, AKeyWithoutCharacterComesAsZeroThenItsScanCode) {
  HeadlessHost host;
  Editor e(host);
  e.ui = &host.ui;
  host.ui.push_keys({keys::f1, keys::from_char('a')});
  EXPECT_EQ(read_key(e), 0);
  EXPECT_EQ(e.keys.pending_scan_code, 0x3B);
  // One key press has been taken although two reads are needed to get all of it; the count must
  // still be 1 after the second read.
  EXPECT_EQ(host.ui.keys_taken, 1);
  EXPECT_EQ(read_key(e), 0x3B);  // without consulting the keyboard
  EXPECT_EQ(host.ui.keys_taken, 1);
  EXPECT_EQ(read_key(e), 'a');
}

TEST(ReadKey, TypeAheadComesOutInOrder) {
  HeadlessHost host;
  Editor e(host);
  e.ui = &host.ui;
  host.ui.push_keys({keys::from_char('a'), keys::f2, keys::from_char('0'), keys::down});
  std::vector<int> codes;
  // Four calls suffice for four keys because `read_command_key` returns F2 and Down directly as
  // their scan codes, 60 and 80, without the leading 0 that `read_key` gives.
  for (int i = 0; i < 4; ++i) codes.push_back(read_command_key(e));
  EXPECT_EQ(codes, (std::vector<int>{'a', 60, '0', 80}));
}

TEST(ReadKey, EndOfInputIsReportedNotWaitedFor) {
  HeadlessHost host;
  Editor e(host);
  e.ui = &host.ui;
  // With no key queued the result is -1, distinct from the 0 that Ctrl+Break yields, and
  // `input_ended` records the reason.
  EXPECT_EQ(read_command_key(e), -1);
  EXPECT_TRUE(e.keys.input_ended);
}

TEST(ReadKey, TheScreenIsPresentedBeforeEachWait) {
  HeadlessHost host;
  Editor e(host);
  e.ui = &host.ui;
  host.ui.push_keys({keys::f1, keys::from_char('a')});
  read_command_key(e);
  read_command_key(e);
  EXPECT_EQ(host.ui.presents, 2);  // one per key press, none for the pending scan code
}

}  // namespace
}  // namespace pemzo::test
