// The key table built from real terminfo entries: what each terminal family sends for a key
// decodes to the PC's word, also where the entry's numbering of the function keys differs
// from xterm's, and padding never reaches the strings.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "base/keys.h"
#include "terminal/key_decoder.h"
#include "terminal/terminfo.h"

namespace pemzo::terminal {
namespace {

namespace k = pemzo::keys;
namespace pc = pemzo::terminal::pc_keys;

// Feeds the byte sequences that terminals send into a decoder made from the matching terminfo
// entry and compares the keystroke words that come out. A key test loads an entry, builds a
// KeyDecoder from key_table() and checks the kind, the word and the number of bytes used. The
// terminfo functions take no entry as an argument: they work on the one loaded last, so load()
// must come before them and unload() before the next load(). The last test looks at the entry's
// output strings instead of its keys.
struct Sent {
  // A label for the failure trace. Nothing compares it, so rows may share one, as the generated
  // Shift+F rows do.
  const char* key;
  std::string bytes;  // as the terminal sends them
  // The scan code sits in the high byte: 0x5900 is scan code 0x59, Shift+F6, with a zero low byte.
  keystroke word;
};

// The expected words hold for this term alone, because the same bytes can mean different keys: Esc
// O t is Left under rxvt and keypad 4 under xterm.
struct Entry {
  const char* term;
  std::vector<Sent> keys;
};

// Shift+F3 to Shift+F10 as the VT220 numbering sends them (rxvt, rxvt-unicode, linux).
std::vector<Sent> vt220_shifted() {
  // The numbers skip 27 and 30, so they are listed and not computed. Their order matters, since
  // position i stands for scan code 0x56 + i: "29" at i = 3 gives 0x5900, Shift+F6.
  static const char* const numbers[] = {"25", "26", "28", "29", "31", "32", "33", "34"};
  std::vector<Sent> out;
  for (int i = 0; i < 8; ++i)
    out.push_back({"Shift+F", std::string("\x1b[") + numbers[i] + "~",
                   static_cast<keystroke>((0x56 + i) << 8)});
  return out;
}

// Shift+F1 to Shift+F10 as xterm sends them.
std::vector<Sent> xterm_shifted() {
  // The ;2 marks Shift in each form. Position i stands for scan code 0x54 + i: "17;2~" at i = 5
  // gives 0x5900, the word that "29~" gets in vt220_shifted().
  static const char* const forms[] = {"1;2P",  "1;2Q",  "1;2R",  "1;2S",  "15;2~",
                                      "17;2~", "18;2~", "19;2~", "20;2~", "21;2~"};
  std::vector<Sent> out;
  for (int i = 0; i < 10; ++i)
    out.push_back(
        {"Shift+F", std::string("\x1b[") + forms[i], static_cast<keystroke>((0x54 + i) << 8)});
  return out;
}

// Taking a by value means that the shared keypad tables are copied and stay unchanged, so calls
// can be nested and the tables used again for other entries.
std::vector<Sent> with(std::vector<Sent> a, const std::vector<Sent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// In these literals \x1b must be followed by a character that is no hex digit, such as O or [. A
// letter from A to F right after it would be read as part of the escape.
const std::vector<Sent> keypad = {
    {"keypad 4", "\x1bOt", pc::keypad_4},         {"keypad 1", "\x1bOq", pc::keypad_1},
    {"keypad 0", "\x1bOp", pc::keypad_0},         {"keypad 9", "\x1bOy", pc::keypad_9},
    {"keypad +", "\x1bOk", pc::keypad_plus},      {"keypad .", "\x1bOn", pc::keypad_dot},
    {"keypad Enter", "\x1bOM", pc::keypad_enter},
};

// rxvt's keypad in application mode with NumLock off: its cursor and editing keys.
const std::vector<Sent> rxvt_keypad = {
    {"keypad Up", "\x1bOx", k::up},          {"keypad Down", "\x1bOr", k::down},
    {"keypad Left", "\x1bOt", k::left},      {"keypad Right", "\x1bOv", k::right},
    {"keypad Home", "\x1bOw", k::home},      {"keypad End", "\x1bOq", k::end},
    {"keypad PgUp", "\x1bOy", k::page_up},   {"keypad PgDn", "\x1bOs", k::page_down},
    {"keypad Ins", "\x1bOp", k::insert},     {"keypad Del", "\x1bOn", k::del},
    {"keypad +", "\x1bOk", pc::keypad_plus}, {"keypad Enter", "\x1bOM", pc::keypad_enter},
};

TEST(TerminfoKeys, EachFamilyDecodesToThePcWords) {
  // Shift with a cursor or paging key is expected to give the plain key's word (Shift+Up is
  // k::up), while Ctrl gives a word of its own. Where two keys send the same bytes only one word
  // can be expected: rxvt-unicode's Esc [23~ counts as F11, not as Shift+F1.
  const Entry entries[] = {
      {"rxvt-unicode",
       with(with(vt220_shifted(), rxvt_keypad), {{"F1", "\x1b[11~", k::f1},
                                                 {"F5", "\x1b[15~", k::f5},
                                                 {"F11, also Shift+F1", "\x1b[23~", k::f11},
                                                 {"Shift+Up", "\x1b[a", k::up},
                                                 {"Shift+Down", "\x1b[b", k::down},
                                                 {"Shift+Home", "\x1b[7$", k::home},
                                                 {"Ctrl+Up", "\x1bOa", pc::ctrl_up},
                                                 {"Ctrl+Left", "\x1bOd", k::ctrl_left},
                                                 {"Ctrl+PgDn", "\x1b[6^", k::ctrl_page_down}})},
      {"rxvt-unicode-256color", rxvt_keypad},
      {"rxvt", with(with(vt220_shifted(), rxvt_keypad), {{"Shift+F11", "\x1b[23$", 0x8700},
                                                         {"Ctrl+F1", "\x1b[11^", k::ctrl_f1},
                                                         {"Shift+PgDn", "\x1b[6$", k::page_down}})},
      {"linux", with(vt220_shifted(), {{"F1", "\x1b[[A", k::f1},
                                       {"F5", "\x1b[[E", k::f5},
                                       {"F6", "\x1b[17~", k::f6},
                                       {"Home", "\x1b[1~", k::home},
                                       {"keypad 4", "\x1bOt", pc::keypad_4}})},
      {"xterm", with(with(xterm_shifted(), keypad), {{"Shift+Up", "\x1b[1;2A", k::up},
                                                     {"Shift+Down", "\x1b[1;2B", k::down},
                                                     {"Shift+End", "\x1b[1;2F", k::end},
                                                     {"Shift+PgUp", "\x1b[5;2~", k::page_up},
                                                     {"Ctrl+End", "\x1b[1;5F", k::ctrl_end},
                                                     {"Ctrl+Down", "\x1b[1;5B", pc::ctrl_down},
                                                     {"Shift+F12", "\x1b[24;2~", 0x8800}})},
      {"xterm-256color", with(xterm_shifted(), keypad)},
      {"screen", with(xterm_shifted(), keypad)},
      {"tmux-256color", with(with(xterm_shifted(), keypad),
                             {{"Shift+Down", "\x1b[1;2B", k::down}, {"Home", "\x1b[1~", k::home}})},
      // vt100 names its keypad keys F0 and F5 to F10: they stay the keypad.
      {"vt100", with(keypad, {{"F1", "\x1bOP", k::f1}, {"F5", "\x1b[15~", k::f5}})},
      {"vt220", {{"Shift+F3", "\x1b[25~", 0x5600}, {"F6", "\x1b[17~", k::f6}}},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.term);
    ASSERT_TRUE(terminfo::load(e.term, STDERR_FILENO)) << "terminfo does not know " << e.term;
    // Built inside the loop and after load(), so that each entry is tested with its own table and
    // nothing carries over from the entry before.
    const KeyDecoder d(terminfo::key_table());
    for (const Sent& s : e.keys) {
      // substr(1) drops the leading Esc, which would garble the trace: the row for Esc [25~ prints
      // as "Shift+F [25~". The inner parentheses make a string first, since s.key + " " would add
      // two pointers.
      SCOPED_TRACE(s.key + (" " + s.bytes.substr(1)));
      const Decoded got = d.decode(s.bytes, true);
      EXPECT_EQ(got.kind, Decoded::key);
      EXPECT_EQ(got.word, s.word) << std::hex << got.word;
      // The whole sequence must be consumed. Bytes left over, such as a final ~, would be decoded
      // next as if they had been typed.
      EXPECT_EQ(got.used, s.bytes.size());
    }
    terminfo::unload();
  }
}

// The bytes are the same in all the cases, so a different word can come only from the loaded
// entry's key table.
TEST(TerminfoKeys, EscBracket29TildeIsShiftF6OnlyWithTheVt220Numbering) {
  // xterm sends it for its Menu key, which is no PC key: taken as Shift+F6 (scan code 0x59)
  // it would answer Y at the save question. There it is a key that does nothing.
  const struct {
    const char* term;
    Decoded::Kind kind;
    keystroke word;
  } cases[] = {
      {"xterm", Decoded::key, pc::inert_key},
      {"xterm-256color", Decoded::key, pc::inert_key},
      {"tmux-256color", Decoded::key, pc::inert_key},
      {"rxvt-unicode-256color", Decoded::key, k::shift_f6},
      {"rxvt", Decoded::key, k::shift_f6},
      {"linux", Decoded::key, k::shift_f6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    ASSERT_TRUE(terminfo::load(c.term, STDERR_FILENO));
    const Decoded got = KeyDecoder(terminfo::key_table()).decode("\x1b[29~", true);
    // The inert key still counts as a decoded key. What makes it harmless is its word, not a kind
    // of its own.
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.word, c.word) << std::hex << got.word;
    // Esc [ 2 9 ~ is five bytes, and they are used up for the inert key too, so that no 2, 9 or ~
    // is left to act as an answer.
    EXPECT_EQ(got.used, 5u);
    terminfo::unload();
  }
}

// Terminfo writes a delay into a string as $<5>, for 5 milliseconds. Sent unprocessed, those
// characters would appear on the screen, so the test searches for the opening "$<" whatever number
// follows.
TEST(TerminfoKeys, PaddingNeverReachesTheStrings) {
  for (const char* term : {"vt100", "vt102", "vt220", "xterm"}) {
    SCOPED_TRACE(term);
    ASSERT_TRUE(terminfo::load(term, STDERR_FILENO));
    const TerminalStrings t = terminfo::painter_strings();
    // cup is checked after its row and column are filled in. An empty string passes, as it holds
    // no "$<"; substr(1) would throw on one, but the message is built only after a failure, when
    // the string cannot be empty.
    for (const std::string& s :
         {t.sgr0, t.bold, t.reverse, t.underline, t.clear, t.cup(3, 7),
          terminfo::capability_or_empty("rmcup"), terminfo::capability_or_empty("el")})
      EXPECT_EQ(s.find("$<"), std::string::npos) << s.substr(1);
    terminfo::unload();
  }
}

}  // namespace
}  // namespace pemzo::terminal
