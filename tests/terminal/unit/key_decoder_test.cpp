#include "key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/keys.h"

namespace pemzo::terminal {
namespace {

namespace k = pemzo::keys;

struct Case {
  const char* what;
  std::string bytes;
  bool more_may_come;
  Decoded::Kind kind;
  keystroke word;
  std::size_t used;
};

// A terminfo entry of the rxvt kind first (its own F1 and Ctrl+PgDn), then the fallbacks.
KeyDecoder decoder() {
  std::vector<KeySequence> table = {{"\x1b[11~", k::f1}, {"\x1b[6^", k::ctrl_page_down}};
  for (KeySequence& s : fallback_sequences()) table.push_back(s);
  return KeyDecoder(table);
}

TEST(KeyDecoder, DecodesTheStartOfTheInput) {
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
      {"NUL is no key", std::string(1, '\0'), true, Decoded::ignored, 0, 1},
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
      {"Esc Esc is Esc first", "\x1b\x1b", true, Decoded::key, k::esc, 1},
      {"Alt+x", "\x1bx", true, Decoded::key, 0x2D00, 2},
      {"Alt+X is Alt+x", "\x1bX", true, Decoded::key, 0x2D00, 2},
      {"Alt+5",
       "\x1b"
       "5",
       true, Decoded::key, 0x0600, 2},
      {"Esc O alone after the delay is Alt+O", "\x1bO", false, Decoded::key, 0x1800, 2},
      {"Alt with punctuation is dropped", "\x1b;", true, Decoded::ignored, 0, 2},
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Decoded got = d.decode(c.bytes, c.more_may_come);
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.word, c.word) << std::hex << got.word;
    EXPECT_EQ(got.used, c.used);
  }
}

TEST(KeyDecoder, AnEarlierEntryWinsOverALaterOneWithTheSameBytes) {
  const KeyDecoder d({{"\x1b[1~", k::f1}, {"\x1b[1~", k::home}});
  EXPECT_EQ(d.decode("\x1b[1~", true).word, k::f1);
}

TEST(KeyDecoder, SettledInputAlwaysMakesProgress) {
  // Whatever the bytes, once nothing more may come each call consumes at least one byte, so
  // the keyboard can never stall on garbage.
  const KeyDecoder d = decoder();
  std::string noise;
  unsigned x = 12345;
  for (int i = 0; i < 4000; ++i) {
    x = x * 1103515245 + 12345;
    const unsigned b = (x >> 16) & 0xFF;
    noise.push_back(static_cast<char>(b % 3 == 0 ? 0x1b : b));
  }
  std::string_view rest = noise;
  while (!rest.empty()) {
    const Decoded got = d.decode(rest.substr(0, 16), false);
    ASSERT_NE(got.kind, Decoded::need_more);
    ASSERT_GE(got.used, 1u);
    ASSERT_LE(got.used, std::min<std::size_t>(16, rest.size()));
    rest.remove_prefix(got.used);
  }
}

}  // namespace
}  // namespace pemzo::terminal
