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
      input_.feed(rest.substr(0, n), now);
      rest.remove_prefix(n);
      take_all();
    }
  }
  // Lets `ms` pass and settles what waits.
  void pause(int ms) {
    now += ms;
    take_all();
  }
  std::vector<keystroke> keys;
  std::int64_t now = 1000;

 private:
  void take_all() {
    int wait_ms = 0;
    while (std::optional<keystroke> key = input_.next(now, &wait_ms)) keys.push_back(*key);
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

TEST(KeyInput, AStringCutOffByAPauseEndsThere) {
  // A report that stops without its end must not swallow the keys typed later.
  Terminal t;
  t.send("\x1b]11;rgb:00");
  t.pause(KeyInput::sequence_delay_ms + 1);
  t.send("ab");
  EXPECT_EQ(t.keys, (std::vector<keystroke>{0x1E61, 0x3062}));
}

TEST(KeyInput, AnEscInsideAStringEndsItAndCounts) {
  Terminal t;
  t.send("\x1b]11;rgb:00");
  t.send("\x1b");
  t.pause(KeyInput::sequence_delay_ms);
  EXPECT_EQ(t.keys, std::vector<keystroke>{k::esc});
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
      "cd",
      t.now);
  int wait_ms = -1;
  EXPECT_FALSE(t.input().next(t.now, &wait_ms).has_value());
  EXPECT_TRUE(t.input().take_suspend_request());
  EXPECT_EQ(t.input().next(t.now, &wait_ms), std::optional<keystroke>(0x2E63));
  EXPECT_EQ(t.input().next(t.now, &wait_ms), std::optional<keystroke>(0x2064));
}

}  // namespace
}  // namespace pemzo::terminal
