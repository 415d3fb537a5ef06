// The input buffer over time: bytes fed as a terminal delivers them (in pieces, with pauses),
// keys taken out. Reports and sequences longer than the buffer never leave a tail behind.

#include "terminal/key_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/keys.h"

namespace pemzo::terminal {
namespace {

namespace k = pemzo::keys;

std::vector<keystroke> operator+(std::vector<keystroke> a, const std::vector<keystroke>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Feeds `bytes` in pieces of at most `piece` bytes at time `now` (as reads of a terminal that
// sent them at once), taking every key out between reads.
class Terminal {
 public:
  Terminal() : input_(KeyDecoder(fallback_sequences())) {}
  KeyInput& input() { return input_; }

  void send(const std::string& bytes, std::size_t piece = 64) {
    std::string_view rest = bytes;
    while (!rest.empty()) {
      const std::size_t n = std::min({piece, rest.size(), input_.room()});
      ASSERT_GT(n, 0u) << "the buffer stays full";
      input_.feed(rest.substr(0, n));
      rest.remove_prefix(n);
      take_all();
    }
  }
  // As send(), the terminal looked at and found quiet after each piece for `gap_ms` (a slow
  // link, where the next piece is still on its way).
  void send_slowly(const std::string& bytes, std::size_t piece, int gap_ms) {
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      send(bytes.substr(at, piece));
      pause(gap_ms);
    }
  }
  // The terminal is looked at and found quiet, for `ms` (as a wait that nothing ends), and
  // what waits is settled.
  void pause(int ms) {
    input_.nothing_ready(now);
    take_all();
    now += ms;
    input_.nothing_ready(now);
    take_all();
  }
  std::vector<keystroke> keys;
  std::vector<std::string> pastes;
  int unended = 0;  // pastes whose end mark never came
  std::int64_t now = 1000;

 private:
  void take_all() {
    int wait_ms = 0;
    while (std::optional<InputEvent> e = input_.next_input(now, &wait_ms)) {
      if (e->kind == InputEvent::Kind::key) keys.push_back(e->key);
      if (e->kind == InputEvent::Kind::paste) pastes.push_back(e->text);
      if (e->kind == InputEvent::Kind::paste && e->unended) ++unended;
    }
  }
  KeyInput input_;
};

TEST(KeyInput, ReportsAndLongSequencesTypeNothing) {
  const std::string csi_200 = "\x1b[" + std::string(197, '1') + "m";
  ASSERT_EQ(csi_200.size(), 200u);
  std::string long_osc = "\x1b]52;c;";
  while (long_osc.size() < 3000) long_osc += "QUJDREVGR0g=";
  long_osc += "\a";
  const struct {
    const char* what;
    std::string bytes;
    std::size_t piece;
  } cases[] = {
      {"a 200-byte CSI in one write", csi_200, 64},
      {"a 200-byte CSI a byte at a time", csi_200, 1},
      {"a colour-query reply", "\x1b]11;rgb:0000/2b2b/3636\x1b\\", 64},
      {"a colour-query reply a byte at a time", "\x1b]11;rgb:0000/2b2b/3636\x1b\\", 1},
      {"a colour-query reply ended by BEL", "\x1b]11;rgb:ffff/ffff/ffff\a", 7},
      {"a 3000-byte clipboard reply", long_osc, 64},
      {"a DCS reply", "\x1bP1$r48;5;1m\x1b\\", 64},
      {"a DCS reply with ST split", "\x1bP1$r48;5;1m\x1b\\", 13},
      {"an APC reply", "\x1b_Gi=31;OK\x1b\\", 64},
      {"a mouse report", "\x1b[<0;12;5M\x1b[<0;12;5m", 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Terminal t;
    t.send(c.bytes, c.piece);
    t.send("z");  // the key after it comes through, and nothing else
    t.pause(200);
    EXPECT_EQ(t.keys, std::vector<keystroke>{0x2C7A}) << std::hex << t.keys.size();
  }
}

TEST(KeyInput, ABareEscBracketIsAltBracketOnceTheWaitIsOver) {
  Terminal t;
  t.send("\x1b]");
  EXPECT_TRUE(t.keys.empty());
  t.pause(KeyInput::sequence_delay_ms);
  EXPECT_EQ(t.keys, std::vector<keystroke>{k::alt_close_bracket});
}

TEST(KeyInput, EscBracketWithoutAnEndIsAltBracketAndTheKeysAfterIt) {
  // Only a burst that ends in BEL or ST is a terminal's string; Alt+] and keys typed after it
  // stay keys, whether they came at typing pace or in one read.
  const std::vector<keystroke> alt_bracket_then_keys = {k::alt_close_bracket, 0x0231, 0x2827,
                                                        0x1372, 0x1E61};
  Terminal paced;
  paced.send("\x1b]");
  paced.pause(KeyInput::sequence_delay_ms);
  for (const char* key : {"1", "'", "r", "a"}) {
    paced.send(key);
    paced.pause(200);
  }
  EXPECT_EQ(paced.keys, alt_bracket_then_keys);

  Terminal burst;
  burst.send("\x1b]1'ra");
  EXPECT_TRUE(burst.keys.empty());  // it may still end as a string
  burst.pause(KeyInput::sequence_delay_ms);
  EXPECT_EQ(burst.keys, alt_bracket_then_keys);

  // An Esc that starts something else shows at once that it was no string.
  Terminal up;
  up.send("\x1b]1'ra\x1b[A");
  EXPECT_EQ(up.keys, alt_bracket_then_keys + std::vector<keystroke>{k::up});
}

TEST(KeyInput, TheKeysDoNotDependOnHowTheBytesAreRead) {
  // Sequences of every length, a lone Esc only at the very end: however the bytes are cut into
  // reads, and however late each read comes, nothing is split.
  std::string stream;
  std::vector<keystroke> expected;
  for (int i = 0; i < 30; ++i) {
    stream += "\x1b[B";
    expected.push_back(k::down);
  }
  stream += "7\x1b\x1b[A\x1b]0;title\a\x1b[15;2~\x1bOP\xc3\xa9\x1b[1;5H";
  expected.insert(expected.end(), {0x0837, pc_keys::alt_up, k::shift_f5, k::f1, 0, k::ctrl_home});
  stream += "\x1b[200~DE\x1b[A\x1b[201~";  // a paste: no keys
  stream += "\x1bP1$r0m\x1b\\\x1b";
  expected.push_back(k::esc);

  for (std::size_t piece = 1; piece <= 64; ++piece) {
    SCOPED_TRACE(piece);
    Terminal busy;  // reads with no look in between: every byte is there already
    busy.send(stream, piece);
    busy.pause(KeyInput::escape_delay_ms);
    EXPECT_EQ(busy.keys, expected);
    EXPECT_EQ(busy.pastes, std::vector<std::string>{"DE\x1b[A"});

    Terminal slow;  // pieces 20 ms apart: later than the Esc wait, within a sequence's
    slow.send_slowly(stream, piece, 20);
    slow.pause(KeyInput::escape_delay_ms);
    EXPECT_EQ(slow.keys, expected);
    EXPECT_EQ(slow.pastes, std::vector<std::string>{"DE\x1b[A"});
  }

  // A 300-baud line passes a byte every 33 ms: an Esc's next byte must still be in time.
  Terminal serial;
  serial.send_slowly(stream, 1, 33);
  serial.pause(KeyInput::escape_delay_ms);
  EXPECT_EQ(serial.keys, expected);
  EXPECT_EQ(serial.pastes, std::vector<std::string>{"DE\x1b[A"});
}

TEST(KeyInput, ALoneEscWaitsFromTheLookThatFoundNothing) {
  // Bytes copied in long ago are not late bytes: the Esc wait starts when the terminal was
  // last seen to have nothing more.
  Terminal t;
  t.input().feed("\x1b");
  t.now += 500;  // the editor was busy meanwhile
  int wait_ms = -1;
  EXPECT_FALSE(t.input().next(t.now, &wait_ms).has_value());
  EXPECT_EQ(wait_ms, 0);  // look first
  t.input().feed("[B");
  EXPECT_EQ(t.input().next(t.now, &wait_ms), std::optional<keystroke>(k::down));

  t.input().feed("\x1b");
  t.input().nothing_ready(t.now);
  EXPECT_FALSE(t.input().next(t.now + 10, &wait_ms).has_value());
  EXPECT_EQ(wait_ms, KeyInput::escape_delay_ms - 10);
  // The delay over, but not seen to be: one more look settles it.
  const std::int64_t late = t.now + KeyInput::escape_delay_ms + 15;
  EXPECT_FALSE(t.input().next(late, &wait_ms).has_value());
  EXPECT_EQ(wait_ms, 0);
  t.input().nothing_ready(late);
  EXPECT_EQ(t.input().next(late, &wait_ms), std::optional<keystroke>(k::esc));
}

TEST(KeyInput, APasteIsOneInputAndNeverKeys) {
  const std::string big(3000, 'A');
  const struct {
    const char* what;
    std::string bytes;
    std::size_t piece;
    std::string pasted;
  } cases[] = {
      {"text with line breaks", "\x1b[200~abc\rdef\x1b[201~z", 64, "abc\rdef"},
      {"control bytes and Esc inside", "\x1b[200~\x1a\x03\x1b\x1b[A\x1b[201~z", 64,
       "\x1a\x03\x1b\x1b[A"},
      {"end mark split byte by byte", "\x1b[200~x\x1b[201~z", 1, "x"},
      {"a false start of the end mark", "\x1b[200~\x1b[20x\x1b[201~z", 3, "\x1b[20x"},
      {"longer than the buffer", "\x1b[200~" + big + "\x1b[201~z", 64, big},
      {"empty", "\x1b[200~\x1b[201~z", 64, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Terminal t;
    t.input().set_suspend_key(keys::from_char(0x1A));
    t.send(c.bytes, c.piece);
    EXPECT_EQ(t.pastes, std::vector<std::string>{c.pasted});
    EXPECT_EQ(t.keys, std::vector<keystroke>{0x2C7A});
    EXPECT_FALSE(t.input().take_suspend_request());
  }

  // An end mark that never comes: once the terminal has been quiet for the paste's whole
  // delay, the paste comes out empty and marked, and nothing of it is typed.
  Terminal cut;
  cut.send("\x1b[200~12\x1b[2");
  cut.pause(KeyInput::paste_delay_ms - 1);
  EXPECT_TRUE(cut.pastes.empty());
  cut.pause(1);
  EXPECT_EQ(cut.pastes, std::vector<std::string>{""});
  EXPECT_EQ(cut.unended, 1);
  EXPECT_TRUE(cut.keys.empty());

  // Input cleared in the middle of a paste (keys typed at a screen too small to show): the
  // rest of the paste is dropped too, not typed.
  Terminal cleared;
  cleared.send("\x1b[200~41");
  cleared.input().clear();
  cleared.send("42\x1b[201~z");
  EXPECT_TRUE(cleared.pastes.empty());
  EXPECT_EQ(cleared.keys, std::vector<keystroke>{0x2C7A});

  // next() and peek() hand out keys only: the paste before a key is dropped.
  Terminal keys_only;
  keys_only.input().feed("\x1b[200~ab\x1b[201~c");
  EXPECT_TRUE(keys_only.input().peek(keys_only.now));
  int wait_ms = 0;
  EXPECT_EQ(keys_only.input().next(keys_only.now, &wait_ms), std::optional<keystroke>(0x2E63));
}

// Once Esc [ or Esc O has come, the rest of the sequence is waited for as long as a link can
// lag; only after that does the start give way (Alt+[ dropped, Alt+O a key that enters nothing).
TEST(KeyInput, ASequenceSplitByALaggingLinkIsWaitedFor) {
  const keystroke B = keys::from_char('B');
  const struct {
    const char* what;
    std::string start, rest;
    int gap_ms;
    std::vector<keystroke> keys;
  } cases[] = {
      {"Esc [ and B within the lag", "\x1b[", "B", KeyInput::link_lag_ms - 1, {k::down}},
      {"Esc O and B within the lag", "\x1bO", "B", KeyInput::link_lag_ms - 1, {k::down}},
      {"Esc [ 1 ; and 5A", "\x1b[1;", "5A", 150, {0x8DE0}},
      {"an unknown sequence's tail is dropped too", "\x1b[9", "9~B", 150, {B}},
      {"Esc [ alone past the lag gives way", "\x1b[", "B", KeyInput::link_lag_ms, {B}},
      {"Esc O alone past the lag is Alt+O", "\x1bO", "B", KeyInput::link_lag_ms, {0x1800, B}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Terminal t;
    t.send(c.start);
    t.pause(c.gap_ms);
    t.send(c.rest);
    t.pause(KeyInput::link_lag_ms);
    EXPECT_EQ(t.keys, c.keys);
  }
}

TEST(KeyInput, TheSuspendKeyIsNotHandedOutAndStopsTheKeysAfterIt) {
  Terminal t;
  t.input().set_suspend_key(keys::from_char(0x1A));
  t.send("a\x1a");
  EXPECT_EQ(t.keys, std::vector<keystroke>{0x1E61});
  EXPECT_TRUE(t.input().take_suspend_request());
  EXPECT_FALSE(t.input().take_suspend_request());
  t.send("b");
  EXPECT_EQ(t.keys, (std::vector<keystroke>{0x1E61, 0x3062}));

  // Without a suspend key, Ctrl+Z is a key like the others.
  Terminal plain;
  plain.send("\x1a");
  EXPECT_EQ(plain.keys, std::vector<keystroke>{0x2C1A});
  EXPECT_FALSE(plain.input().take_suspend_request());
}

TEST(KeyInput, KeysTypedAfterTheSuspendKeyWaitForTheReturn) {
  Terminal t;
  t.input().set_suspend_key(keys::from_char(0x1A));
  t.input().feed(
      "\x1a"
      "cd");
  int wait_ms = -1;
  EXPECT_FALSE(t.input().next(t.now, &wait_ms).has_value());
  EXPECT_TRUE(t.input().take_suspend_request());
  EXPECT_EQ(t.input().next(t.now, &wait_ms), std::optional<keystroke>(0x2E63));
  EXPECT_EQ(t.input().next(t.now, &wait_ms), std::optional<keystroke>(0x2064));
}

}  // namespace
}  // namespace pemzo::terminal
