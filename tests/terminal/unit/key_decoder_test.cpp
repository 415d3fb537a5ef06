/*
 * Tests that KeyDecoder reads the front of a terminal's byte stream as one result: a key word, a
 * wait for more bytes, something to drop, or the start of a paste. Tables of rows go through
 * decode(), one call a row, against a decoder built from the fallback sequences alone or with a
 * terminal's own entries ahead of them. The result says how many bytes it took, and the caller
 * cuts these off before the next call. When a dropped sequence is still unfinished, the result
 * also says what it was inside of, and resume() goes on from there with the bytes that follow.
 */
#include "key_decoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/keys.h"

namespace pemzo::terminal {
namespace {

namespace k = pemzo::keys;
namespace pc = pemzo::terminal::pc_keys;

// What decoding the start of `bytes` gives.
struct Case {
  // Goes to SCOPED_TRACE, so a failure names its row and not only the shared line in the helper.
  const char* what;
  // A std::string so that a row can hold a NUL byte. The Ctrl+2 row has to build it as
  // std::string(1, '\0'), because a plain literal would stop at the NUL and give an empty input.
  std::string bytes;
  // False means the wait is over and the bytes must be settled as they are. The same bytes can
  // then give another result: "\x1b" is need_more with true, but k::esc with 1 byte used with
  // false.
  bool more_may_come;
  Decoded::Kind kind;
  // A PC key word: for a plain letter the low byte is the character, so 'a' is 0x1E61 with 0x61 in
  // it. Rows whose kind is not key expect 0, but 0 does not mean "no key": a UTF-8 character is a
  // key with word 0, and only kind tells the two apart.
  keystroke word;
  // Bytes taken from the front, not the length of the input: "ab" uses 1 and leaves the b for the
  // next call. Rows that expect need_more have 0 here, as the bytes stay in place until more
  // arrive.
  std::size_t used;
  std::optional<Decoded::Inside> inside = {};  // checked when given
};

// Compares the result of a single decode() call with the row. The checks are EXPECT and not
// ASSERT, so one wrong row shows each of its differing fields and the rows after it still run.
void expect_decodes(const KeyDecoder& d, const Case& c) {
  SCOPED_TRACE(c.what);
  const Decoded got = d.decode(c.bytes, c.more_may_come);
  EXPECT_EQ(got.kind, c.kind);
  // Adds the word in hex, since the tables are written that way and a decimal value is hard to
  // match to them.
  EXPECT_EQ(got.word, c.word) << std::hex << got.word;
  EXPECT_EQ(got.used, c.used);
  // A row that leaves inside out does not test it at all. To require that nothing is left
  // unfinished, a row must say Inside::nothing.
  if (c.inside) {
    EXPECT_EQ(got.inside, *c.inside);
  }
}

// A terminfo entry of the rxvt kind first (its own F1 and Ctrl+PgDn), then the fallbacks.
KeyDecoder decoder() {
  // Order matters here: of two entries with the same bytes the earlier one wins, so the terminal's
  // own two come before the shared table is added.
  std::vector<KeySequence> table = {{"\x1b[11~", k::f1}, {"\x1b[6^", k::ctrl_page_down}};
  for (KeySequence& s : fallback_sequences()) table.push_back(s);
  return KeyDecoder(table);
}

// Covers each kind of result at the front of the input, with both settings of more_may_come where
// the wait changes the answer.
TEST(KeyDecoder, DecodesTheStartOfTheInput) {
  // The used column shows where a sequence is cut. "\x1b\x1bq" is Esc with 1 byte, which leaves
  // Esc q for the next call, while "\x1b\x1b[A" is one Alt+Up of 4 bytes. "\x1b[1\r" drops 3 bytes
  // and keeps the CR, so Enter still gets through. Literals such as "\x1b" "5" are in two parts
  // because a hex escape takes in every hex digit after it, and "\x1b5" would be a single escape.
  const Case cases[] = {
      {"printable letter", "a", true, Decoded::key, 0x1E61, 1},
      {"digit 0", "0", true, Decoded::key, 0x0B30, 1},
      {"question mark", "?", true, Decoded::key, 0x353F, 1},
      {"CR is Enter", "\r", true, Decoded::key, k::enter, 1},
      {"LF is Enter", "\n", true, Decoded::key, k::enter, 1},
      {"DEL is Backspace", "\x7f", true, Decoded::key, k::backspace, 1},
      {"BS is Backspace", "\x08", true, Decoded::key, k::backspace, 1},
      {"Tab", "\t", true, Decoded::key, k::tab, 1},
      {"Ctrl+A", "\x01", true, Decoded::key, 0x1E01, 1},
      {"NUL is Ctrl+2", std::string(1, '\0'), true, Decoded::key, pc::ctrl_2, 1},
      {"one key of several", "ab", true, Decoded::key, 0x1E61, 1},
      // xterm / tmux
      {"F1 (SS3)", "\x1bOP", true, Decoded::key, k::f1, 3},
      {"F5", "\x1b[15~", true, Decoded::key, k::f5, 5},
      {"F10", "\x1b[21~", true, Decoded::key, k::f10, 5},
      {"F11", "\x1b[23~", true, Decoded::key, k::f11, 5},
      {"F12", "\x1b[24~", true, Decoded::key, k::f12, 5},
      {"Shift+F1", "\x1b[1;2P", true, Decoded::key, k::shift_f1, 6},
      {"Shift+F5", "\x1b[15;2~", true, Decoded::key, k::shift_f5, 7},
      {"Shift+F6", "\x1b[17;2~", true, Decoded::key, k::shift_f6, 7},
      {"Ctrl+F1", "\x1b[1;5P", true, Decoded::key, k::ctrl_f1, 6},
      {"Alt+F1", "\x1b[1;3P", true, Decoded::key, k::alt_f1, 6},
      {"Shift+F12", "\x1b[24;2~", true, Decoded::key, 0x8800, 7},
      {"Up (normal)", "\x1b[A", true, Decoded::key, k::up, 3},
      {"Up (application)", "\x1bOA", true, Decoded::key, k::up, 3},
      {"Home (VT220 style, tmux)", "\x1b[1~", true, Decoded::key, k::home, 4},
      {"End (xterm)", "\x1b[F", true, Decoded::key, k::end, 3},
      {"PgUp", "\x1b[5~", true, Decoded::key, k::page_up, 4},
      {"PgDn", "\x1b[6~", true, Decoded::key, k::page_down, 4},
      {"Del", "\x1b[3~", true, Decoded::key, k::del, 4},
      {"Ctrl+Home", "\x1b[1;5H", true, Decoded::key, k::ctrl_home, 6},
      {"Ctrl+End", "\x1b[1;5F", true, Decoded::key, k::ctrl_end, 6},
      {"Ctrl+PgUp", "\x1b[5;5~", true, Decoded::key, k::ctrl_page_up, 6},
      {"Ctrl+PgDn", "\x1b[6;5~", true, Decoded::key, k::ctrl_page_down, 6},
      {"Ctrl+Left", "\x1b[1;5D", true, Decoded::key, k::ctrl_left, 6},
      {"Shift+Tab", "\x1b[Z", true, Decoded::key, k::shift_tab, 3},
      {"linux console F5", "\x1b[[E", true, Decoded::key, k::f5, 4},
      // the terminfo entry's own sequences
      {"terminfo F1", "\x1b[11~", true, Decoded::key, k::f1, 5},
      {"terminfo Ctrl+PgDn", "\x1b[6^", true, Decoded::key, k::ctrl_page_down, 4},
      {"a key and what follows", "\x1b[A\x1b[B", true, Decoded::key, k::up, 3},
      // Esc and Alt
      {"lone Esc, more may come", "\x1b", true, Decoded::need_more, 0, 0},
      {"lone Esc after the delay", "\x1b", false, Decoded::key, k::esc, 1},
      {"Esc Esc waits", "\x1b\x1b", true, Decoded::need_more, 0, 0},
      {"Esc Esc settled is Esc first", "\x1b\x1b", false, Decoded::key, k::esc, 1},
      {"Esc Esc and a letter is Esc first", "\x1b\x1bq", true, Decoded::key, k::esc, 1},
      {"Esc and a started sequence waits", "\x1b\x1b[1", true, Decoded::need_more, 0, 0},
      {"Esc and Up is Alt+Up", "\x1b\x1b[A", true, Decoded::key, pc::alt_up, 4},
      {"Esc and Del is Alt+Del", "\x1b\x1b[3~", true, Decoded::key, pc::alt_del, 5},
      {"Esc and F1 is Alt+F1", "\x1b\x1b[11~", true, Decoded::key, k::alt_f1, 6},
      {"Esc and Ctrl+PgDn is nothing", "\x1b\x1b[6^", true, Decoded::ignored, 0, 5},
      {"Esc and an unknown CSI is nothing", "\x1b\x1b[99~", true, Decoded::ignored, 0, 6},
      {"Esc and keypad 8 is nothing", "\x1b\x1bOx", true, Decoded::ignored, 0, 4},
      {"Esc and a cut-off CSI after the delay", "\x1b\x1b[1", false, Decoded::ignored, 0, 4},
      // bracketed paste
      {"paste start", "\x1b[200~abc", true, Decoded::paste_start, 0, 6},
      {"paste start split waits", "\x1b[200", true, Decoded::need_more, 0, 0},
      {"Esc before a paste is Esc", "\x1b\x1b[200~", true, Decoded::key, k::esc, 1},
      {"Alt+x", "\x1bx", true, Decoded::key, 0x2D00, 2},
      {"Alt+X is Alt+x once settled", "\x1bX", false, Decoded::key, 0x2D00, 2},
      // The top row with Alt: the PC's 0x7800 (Alt+1) to 0x8300 (Alt+=).
      {"Alt+1",
       "\x1b"
       "1",
       true, Decoded::key, 0x7800, 2},
      {"Alt+5",
       "\x1b"
       "5",
       true, Decoded::key, 0x7C00, 2},
      {"Alt+0",
       "\x1b"
       "0",
       true, Decoded::key, 0x8100, 2},
      {"Alt+-", "\x1b-", true, Decoded::key, 0x8200, 2},
      {"Alt+=", "\x1b=", true, Decoded::key, 0x8300, 2},
      {"Alt+! (Shift+1) is dropped", "\x1b!", true, Decoded::ignored, 0, 2},
      {"Esc O alone after the delay is Alt+O", "\x1bO", false, Decoded::key, 0x1800, 2},
      {"Esc O and then the next key's Esc: Alt+O", "\x1bO\x1b[B", true, Decoded::key, 0x1800, 2},
      {"Alt with punctuation is dropped", "\x1b;", true, Decoded::ignored, 0, 2},
      {"Alt with a UTF-8 character is dropped whole", "\x1b\xc3\xa9x", true, Decoded::ignored, 0,
       3},
      {"Alt with a 4-byte character", "\x1b\xf0\x9f\x98\x80", true, Decoded::ignored, 0, 5},
      {"Alt with a cut-off character waits", "\x1b\xe2\x82", true, Decoded::need_more, 0, 0},
      {"... and is dropped as far as it goes", "\x1b\xe2\x82", false, Decoded::ignored, 0, 3},
      {"Alt with a stray high byte", "\x1b\xa9x", true, Decoded::ignored, 0, 2},
      // incomplete and unknown sequences
      {"CSI start waits", "\x1b[", true, Decoded::need_more, 0, 0},
      {"partial F5 waits", "\x1b[15", true, Decoded::need_more, 0, 0},
      {"partial Ctrl+Home waits", "\x1b[1;5", true, Decoded::need_more, 0, 0},
      {"linux F-key prefix waits", "\x1b[[", true, Decoded::need_more, 0, 0},
      {"unknown CSI consumed whole", "\x1b[99~", true, Decoded::ignored, 0, 5},
      {"unknown CSI, then a key", "\x1b[99~a", true, Decoded::ignored, 0, 5},
      {"unknown CSI with modifiers", "\x1b[1;7Q", true, Decoded::ignored, 0, 6},
      {"mouse-like CSI", "\x1b[<0;1;2M", true, Decoded::ignored, 0, 9},
      {"unknown SS3", "\x1bOz", true, Decoded::ignored, 0, 3},
      {"broken CSI stops at a control", "\x1b[1\r", true, Decoded::ignored, 0, 3},
      {"cut-off CSI after the delay", "\x1b[15", false, Decoded::ignored, 0, 4},
      // non-ASCII characters
      {"UTF-8 character", "\xc3\xa9", true, Decoded::key, 0, 2},
      {"UTF-8 three bytes", "\xe2\x82\xac", true, Decoded::key, 0, 3},
      {"UTF-8 cut off waits", "\xe2\x82", true, Decoded::need_more, 0, 0},
      {"UTF-8 cut off after the delay", "\xe2\x82", false, Decoded::key, 0, 2},
      {"stray high byte",
       "\xe9"
       "a",
       true, Decoded::key, 0, 1},
      {"empty input", "", false, Decoded::need_more, 0, 0},
  };
  const KeyDecoder d = decoder();
  for (const Case& c : cases) expect_decodes(d, c);
}

// This is the rule that lets a terminal's own entry override a fallback with the same bytes: here
// Esc [ 1 ~ gives F1, though the later entry calls it Home.
TEST(KeyDecoder, AnEarlierEntryWinsOverALaterOneWithTheSameBytes) {
  const KeyDecoder d({{"\x1b[1~", k::f1}, {"\x1b[1~", k::home}});
  EXPECT_EQ(d.decode("\x1b[1~", true).word, k::f1);
}

TEST(KeyDecoder, SettledInputAlwaysMakesProgress) {
  // Whatever the bytes, once nothing more may come each call consumes at least one byte, so
  // the keyboard can never stall on garbage.
  const KeyDecoder d = decoder();
  // 4000 bytes from a generator with a fixed start value, so a failure comes back with the same
  // bytes on each run.
  std::string noise;
  unsigned x = 12345;
  for (int i = 0; i < 4000; ++i) {
    // The multiplication is meant to overflow. That is well defined for unsigned, where the value
    // wraps; with a signed type it would be undefined.
    x = x * 1103515245 + 12345;
    // Takes bits 16 to 23, because the low bits of this sort of generator repeat after a short
    // cycle.
    const unsigned b = (x >> 16) & 0xFF;
    // About a third of the bytes become Esc, so that many sequences get started. A value divisible
    // by 3 is replaced and the others stay: 0x30 (48) turns into Esc, while '[' (91) and 'O' (79)
    // are kept and can follow an Esc to open a CSI or SS3.
    noise.push_back(static_cast<char>(b % 3 == 0 ? 0x1b : b));
  }
  // A view into noise, which must not change or go away while the loop runs.
  std::string_view rest = noise;
  while (!rest.empty()) {
    // At most 16 bytes are shown at a time, so sequences are also cut at the window's edge. With
    // false the decoder has to settle those instead of asking for the rest.
    const Decoded got = d.decode(rest.substr(0, 16), false);
    // ASSERT and not EXPECT in this loop: a result that uses no bytes would leave rest as it was,
    // and the loop would never end.
    ASSERT_NE(got.kind, Decoded::need_more);
    ASSERT_GE(got.used, 1u);
    // The upper bound protects the next step, as remove_prefix() with more than the view holds is
    // undefined. The 16 must stay equal to the window above.
    ASSERT_LE(got.used, std::min<std::size_t>(16, rest.size()));
    rest.remove_prefix(got.used);
  }
}

// A shorter row for sequences that are one whole key. Kind and used are not listed, because the
// loop fills them in as key and the full length of bytes.
struct KeyCase {
  const char* what;
  std::string bytes;
  keystroke word;
};

// The fixed table alone, as on a terminal whose entry lists none of these keys.
TEST(KeyDecoder, EachFamilysSequencesGiveThePcWords) {
  // In the xterm forms the number after the semicolon is the modifier: 2 for Shift, 3 for Alt, 5
  // for Ctrl. The rxvt forms change the last byte instead, $ for Shift and ^ for Ctrl. Shift+F1 to
  // Shift+F10 go up by 0x100 a key, so F4 is 0x5400 + 3 * 0x100 = 0x5700, but F11 and F12 lie
  // apart at 0x8700 and 0x8800. Esc [ 23 ~ means two different keys on different terminals, and
  // the table settles on F11.
  const KeyCase cases[] = {
      // Shift+F1 to Shift+F10: 0x5400 to 0x5D00 from xterm's forms and from the VT220 numbering
      // of rxvt and the Linux console (Shift+Fn is their F(n+10)).
      {"xterm Shift+F1", "\x1b[1;2P", 0x5400},
      {"xterm Shift+F4", "\x1b[1;2S", 0x5700},
      {"xterm Shift+F5", "\x1b[15;2~", k::shift_f5},
      {"xterm Shift+F6", "\x1b[17;2~", k::shift_f6},
      {"xterm Shift+F10", "\x1b[21;2~", k::shift_f10},
      {"rxvt Shift+F3", "\x1b[25~", 0x5600},
      {"rxvt Shift+F4", "\x1b[26~", 0x5700},
      {"rxvt Shift+F5", "\x1b[28~", k::shift_f5},
      {"rxvt Shift+F6", "\x1b[29~", k::shift_f6},
      {"rxvt Shift+F7", "\x1b[31~", 0x5A00},
      {"rxvt Shift+F8", "\x1b[32~", 0x5B00},
      {"rxvt Shift+F9", "\x1b[33~", 0x5C00},
      {"rxvt Shift+F10", "\x1b[34~", k::shift_f10},
      {"rxvt Shift+F11", "\x1b[23$", 0x8700},
      {"rxvt Shift+F12", "\x1b[24$", 0x8800},
      {"F11 (also rxvt's Shift+F1)", "\x1b[23~", k::f11},
      {"rxvt Ctrl+F1", "\x1b[11^", k::ctrl_f1},
      {"rxvt Ctrl+F5", "\x1b[15^", 0x6200},
      {"xterm Ctrl+F10", "\x1b[21;5~", 0x6700},
      {"xterm Alt+F10", "\x1b[21;3~", 0x7100},
      // The keypad in application mode: the digits, operators and Enter it has.
      {"keypad 0", "\x1bOp", 0x5230},
      {"keypad 1", "\x1bOq", 0x4F31},
      {"keypad 4", "\x1bOt", 0x4B34},
      {"keypad 9", "\x1bOy", 0x4939},
      {"keypad .", "\x1bOn", 0x532E},
      {"keypad +", "\x1bOk", 0x4E2B},
      {"keypad -", "\x1bOm", 0x4A2D},
      {"keypad *", "\x1bOj", 0x372A},
      {"keypad /", "\x1bOo", 0xE02F},
      {"keypad =", "\x1bOX", 0x0D3D},
      {"keypad Enter", "\x1bOM", 0xE00D},
      // Shift with cursor and editing keys is the plain key; Ctrl keeps its own word.
      {"xterm Shift+Up", "\x1b[1;2A", k::up},
      {"xterm Shift+Down", "\x1b[1;2B", k::down},
      {"xterm Shift+Right", "\x1b[1;2C", k::right},
      {"xterm Shift+Left", "\x1b[1;2D", k::left},
      {"xterm Shift+Home", "\x1b[1;2H", k::home},
      {"xterm Shift+End", "\x1b[1;2F", k::end},
      {"xterm Shift+PgUp", "\x1b[5;2~", k::page_up},
      {"xterm Shift+PgDn", "\x1b[6;2~", k::page_down},
      {"rxvt Shift+Up", "\x1b[a", k::up},
      {"rxvt Shift+Down", "\x1b[b", k::down},
      {"rxvt Shift+Right", "\x1b[c", k::right},
      {"rxvt Shift+Left", "\x1b[d", k::left},
      {"rxvt Shift+Home", "\x1b[7$", k::home},
      {"rxvt Shift+End", "\x1b[8$", k::end},
      {"rxvt Shift+PgUp", "\x1b[5$", k::page_up},
      {"rxvt Shift+PgDn", "\x1b[6$", k::page_down},
      {"xterm Ctrl+Up", "\x1b[1;5A", pc::ctrl_up},
      {"xterm Ctrl+Down", "\x1b[1;5B", pc::ctrl_down},
      {"xterm Ctrl+Right", "\x1b[1;5C", k::ctrl_right},
      {"xterm Ctrl+PgDn", "\x1b[6;5~", k::ctrl_page_down},
      {"rxvt Ctrl+Up", "\x1bOa", pc::ctrl_up},
      {"rxvt Ctrl+Left", "\x1bOd", k::ctrl_left},
      {"rxvt Ctrl+End", "\x1b[8^", k::ctrl_end},
  };
  const KeyDecoder d(fallback_sequences());
  // Each one whole, and more may come after it.
  for (const KeyCase& c : cases)
    expect_decodes(d, {c.what, c.bytes, true, Decoded::key, c.word, c.bytes.size()});
}

// Since the first of two equal entries wins, a repeated byte string would leave the later entry
// without effect and hide a conflict between two families.
TEST(KeyDecoder, EveryFixedEntryNamesItsFamilyAndNoBytesAreListedTwice) {
  const std::vector<KeySequence> table = fallback_sequences();
  for (std::size_t i = 0; i < table.size(); ++i) {
    // The index is printed because an entry without a family has no name to be found by.
    EXPECT_NE(std::string(table[i].family), "") << i;
    // Starting at i + 1 compares each pair once and never an entry with itself.
    for (std::size_t j = i + 1; j < table.size(); ++j)
      EXPECT_NE(table[i].bytes, table[j].bytes) << "entries " << i << " and " << j;
  }
}

// A terminal's reports and strings are no keys: dropped whole, and an unfinished one says what
// the bytes after it belong to.
TEST(KeyDecoder, StringsAndReportsAreDroppedWhole) {
  using In = Decoded::Inside;
  // Kept in a variable because the row expects its whole length as used. That is 25 bytes: 23 up
  // to the last digit and 2 for the closing Esc and backslash. The reply that ends in BEL is one
  // shorter, 24.
  const std::string colour_reply = "\x1b]11;rgb:0000/2b2b/3636\x1b\\";
  // Every row gives inside, so each also proves whether something is left open. A string that has
  // no end yet waits with 0 used, but the 11-byte CSI is dropped at once with Inside::csi, and its
  // tail is then a matter for resume(). CAN counts as part of the string it cuts:
  // "\x1b]11;rgb\x18z" uses 9 bytes and leaves the z.
  const Case cases[] = {
      {"OSC 11 reply ended by ST", colour_reply, true, Decoded::ignored, 0, colour_reply.size(),
       In::nothing},
      {"OSC 11 reply ended by BEL", "\x1b]11;rgb:ffff/ffff/ffff\a", true, Decoded::ignored, 0, 24,
       In::nothing},
      {"OSC then a key", "\x1b]0;t\ax", true, Decoded::ignored, 0, 6, In::nothing},
      {"DCS reply", "\x1bP1$r0m\x1b\\", true, Decoded::ignored, 0, 9, In::nothing},
      {"BEL does not end a DCS", "\x1bPa\ab\x1b\\", true, Decoded::ignored, 0, 7, In::nothing},
      {"APC reply", "\x1b_Gi=1;OK\x1b\\", true, Decoded::ignored, 0, 11, In::nothing},
      {"PM", "\x1b^note\x1b\\", true, Decoded::ignored, 0, 8, In::nothing},
      {"SOS", "\x1bXstring\x1b\\", true, Decoded::ignored, 0, 10, In::nothing},
      {"CAN cuts a string", "\x1b]11;rgb\x18z", true, Decoded::ignored, 0, 9, In::nothing},
      // Without its end in the input, a string waits; settled, its two bytes are the keys they
      // make alone, and what follows is keys again.
      {"an Esc that is not ST shows it was no string", "\x1b]11;r\x1b[A", true, Decoded::key,
       k::alt_close_bracket, 2, In::nothing},
      {"an OSC not ended yet waits", "\x1b]11;rgb:00", true, Decoded::need_more, 0, 0, In::nothing},
      {"a DCS not ended yet waits", "\x1bP1$r", true, Decoded::need_more, 0, 0, In::nothing},
      {"an Esc at the end may start ST", "\x1b]11;rgb\x1b", true, Decoded::need_more, 0, 0,
       In::nothing},
      {"an OSC cut off by the delay is Alt+]", "\x1b]11;rgb:00", false, Decoded::key,
       k::alt_close_bracket, 2, In::nothing},
      {"a DCS cut off by the delay is Alt+P", "\x1bP1$r", false, Decoded::key, 0x1900, 2,
       In::nothing},
      {"an APC cut off by the delay is nothing", "\x1b_Gi", false, Decoded::ignored, 0, 2,
       In::nothing},
      {"a CSI not ended yet", "\x1b[1;1;1;1;1", true, Decoded::ignored, 0, 11, In::csi},
      // Esc ] alone: wait, then Alt+] (which the editor takes as Esc).
      {"bare Esc ] waits", "\x1b]", true, Decoded::need_more, 0, 0, In::nothing},
      {"bare Esc ] after the delay is Alt+]", "\x1b]", false, Decoded::key, k::alt_close_bracket, 2,
       In::nothing},
      {"bare Esc _ after the delay is dropped", "\x1b_", false, Decoded::ignored, 0, 2,
       In::nothing},
      {"bare Esc P waits", "\x1bP", true, Decoded::need_more, 0, 0, In::nothing},
      {"bare Esc P after the delay is Alt+P", "\x1bP", false, Decoded::key, 0x1900, 2, In::nothing},
  };
  const KeyDecoder d(fallback_sequences());
  for (const Case& c : cases) expect_decodes(d, c);
}

// An Alt key made of Esc and a key is marked, as it may be Esc typed ahead of that key; the
// forms that only Alt sends (xterm's CSI 1;3 and n;3~), and Alt+] (the editor's Esc), are not.
TEST(KeyDecoder, AltKeysMadeOfEscAndAKeyAreMarked) {
  // Rows of their own type, as Case has no field for the mark. Kind is always key here, and used
  // is not compared.
  const struct {
    const char* what;
    std::string bytes;
    // False for Esc O, Esc P, Esc X and Esc ], which could each open a longer sequence or a
    // string; they become Alt keys only once the wait is over.
    bool more_may_come;
    keystroke word;
    // The word alone can't tell the two origins apart: "\x1b\x1bOP" and "\x1b[1;3P" both give
    // k::alt_f1, but only the first is marked.
    bool esc_prefixed;
  } cases[] = {
      {"Esc n", "\x1bn", true, 0x3100, true},
      {"Esc 2",
       "\x1b"
       "2",
       true, 0x7900, true},
      {"Esc B",
       "\x1b"
       "B",
       true, 0x3000, true},
      {"Esc Esc O P (rxvt's Alt+F1)", "\x1b\x1bOP", true, k::alt_f1, true},
      {"Esc Esc [ 15 ~", "\x1b\x1b[15~", true, pc::alt_f(5), true},
      {"Esc Esc [ A", "\x1b\x1b[A", true, pc::alt_up, true},
      {"Esc O settled", "\x1bO", false, 0x1800, true},
      {"Esc P settled (Alt+P)", "\x1bP", false, k::alt_p, true},
      {"Esc X settled", "\x1bX", false, 0x2D00, true},
      {"xterm's Alt+F1", "\x1b[1;3P", true, k::alt_f1, false},
      {"xterm's Alt+F5", "\x1b[15;3~", true, pc::alt_f(5), false},
      {"Esc ] settled (Alt+], the editor's Esc)", "\x1b]", false, k::alt_close_bracket, false},
      {"Esc alone", "\x1b", false, k::esc, false},
      {"F1", "\x1bOP", true, k::f1, false},
  };
  const KeyDecoder d(fallback_sequences());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Decoded got = d.decode(c.bytes, c.more_may_come);
    EXPECT_EQ(got.kind, Decoded::key);
    EXPECT_EQ(got.word, c.word) << std::hex << got.word;
    EXPECT_EQ(got.esc_prefixed, c.esc_prefixed);
  }
}

// Esc [ M and three bytes (mouse mode 1000 without 1006) are one report, dropped whole; a
// byte below 0x20 among them shows it was none.
TEST(KeyDecoder, AnOldMouseReportIsDroppedWhole) {
  // The three bytes after Esc [ M can be any from 0x20 up, printable ones too, and would be typed
  // as text if the report were not taken as a unit. "\x1b[M 8%x" uses 3 + 3 = 6 and leaves the x.
  // With a CR among them only the 3 bytes of Esc [ M go, so the space, the CR and the % are read
  // again as input.
  const Case cases[] = {
      {"a press", "\x1b[M 8%x", true, Decoded::ignored, 0, 6},
      {"a release", "\x1b[M#8%", true, Decoded::ignored, 0, 6},
      {"bytes from 0x80 up (far columns)", "\x1b[M \xff\xa0", true, Decoded::ignored, 0, 6},
      {"not complete yet", "\x1b[M 8", true, Decoded::need_more, 0, 0},
      {"cut off: its last byte may still come", "\x1b[M 8", false, Decoded::ignored, 0, 5,
       Decoded::Inside::old_mouse},
      {"a control byte among them", "\x1b[M \r%", true, Decoded::ignored, 0, 3},
  };
  const KeyDecoder d(fallback_sequences());
  for (const Case& c : cases) expect_decodes(d, c);
  // None of the three bytes has come, so all 3 are missing. An old mouse report has no end mark,
  // and this count is what resume() needs to know where it stops.
  EXPECT_EQ(d.decode("\x1b[M", false).missing, 3u);
  // An entry that names Esc [ M as a key keeps it.
  const KeyDecoder own({{"\x1b[M", k::f1}});
  // Only the 3 bytes of the entry are used. The " 8%" after them stays in the input, as it belongs
  // to no report here.
  expect_decodes(own, {"an entry's own key", "\x1b[M 8%", true, Decoded::key, k::f1, 3});
}

// Here the input starts in the middle of a sequence, with no Esc [ or Esc ] in front, so the bytes
// mean nothing without the state that is passed in.
TEST(KeyDecoder, ResumeFindsTheEndOfWhatWasBeingDropped) {
  using In = Decoded::Inside;
  const struct {
    const char* what;
    std::string bytes;
    // The state an earlier result left behind. It decides what counts as an end: BEL closes an osc
    // but is skipped in a control_string.
    In inside;
    bool more_may_come;
    Decoded::Kind kind;
    // Unlike decode() on settled input, resume() may use 0 bytes and still be finished. "\x1b"
    // inside a CSI breaks it off and stays in the input, to be decoded as the start of something
    // new. The caller gets on because inside is then nothing.
    std::size_t used;
    // With need_more this is nothing too, although the string has not ended. The caller must keep
    // its own state and ask again: the "\x1b" that waited comes back as "\x1b\\" with In::osc, and
    // then uses 2.
    In still_inside;
    // How many bytes of the report are still due. With 2 missing, "8%a" uses 2 and leaves the a,
    // while "8" uses 1 and stays inside old_mouse.
    std::size_t missing = 0;  // with old_mouse
  } cases[] = {
      {"CSI goes on", "1;1;1;1", In::csi, true, Decoded::ignored, 7, In::csi},
      {"CSI ends", "1;1Ma", In::csi, true, Decoded::ignored, 4, In::nothing},
      {"CSI broken by a control", "1;1\r", In::csi, true, Decoded::ignored, 3, In::nothing},
      {"CSI broken at once", "\x1b", In::csi, true, Decoded::ignored, 0, In::nothing},
      {"OSC goes on", "2b2b/3636", In::osc, true, Decoded::ignored, 9, In::osc},
      {"OSC ends with BEL", "36\aq", In::osc, true, Decoded::ignored, 3, In::nothing},
      {"OSC ends with ST", "36\x1b\\q", In::osc, true, Decoded::ignored, 4, In::nothing},
      {"ST split: the Esc waits", "\x1b", In::osc, true, Decoded::need_more, 0, In::nothing},
      {"ST completed after its Esc waited", "\x1b\\q", In::osc, true, Decoded::ignored, 2,
       In::nothing},
      {"a lone Esc after the delay ends the string", "\x1b", In::osc, false, Decoded::ignored, 0,
       In::nothing},
      {"DCS ignores BEL", "a\ab", In::control_string, true, Decoded::ignored, 3,
       In::control_string},
      {"a mouse report's rest", "8%a", In::old_mouse, true, Decoded::ignored, 2, In::nothing, 2},
      {"a mouse report's rest goes on", "8", In::old_mouse, true, Decoded::ignored, 1,
       In::old_mouse, 2},
      {"a mouse report's rest settled", "8", In::old_mouse, false, Decoded::ignored, 1, In::nothing,
       2},
      {"a control byte ends a mouse report", "\r8", In::old_mouse, true, Decoded::ignored, 0,
       In::nothing, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Called on the class and not on a decoder: finding the end of something dropped needs no
    // table of keys, only the state and the count handed in.
    const Decoded got = KeyDecoder::resume(c.bytes, c.inside, c.more_may_come, c.missing);
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.used, c.used);
    EXPECT_EQ(got.inside, c.still_inside);
  }
}

}  // namespace
}  // namespace pemzo::terminal
