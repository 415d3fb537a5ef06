// Replace with A over many matches as one long run: its progress counts what it has replaced,
// Esc stops it with every replaced match kept and counted, and a stop signal ends it and the
// run at once, writing nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/keys.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

const keystroke Y = from_char('Y'), A = from_char('A');
constexpr int zeros = 0x10000;  // every byte a match of 00

struct LongRun {
  std::string message;  // the message line once the replace has ended
  int changes = 0;
  bool progress_seen = false;
  int status = 0;
  std::string file, err, path;
};

// F6 00, Ctrl+R FF, A over 64 KiB of zeros with room for every change; `during` is pressed
// (or, for a signal, sent) once the progress shows.
LongRun replace_over_zeros(keystroke during, int signal) {
  TempFile f(std::string(zeros, '\0'));
  Session s;
  s.host.clock_step = 20;  // each look at the clock: 20 ms
  s.stdin_text("00\nFF\n");
  s.keys({f6, ctrl_r, A});
  LongRun r;
  s.host.ui.push_key(during, [&] {
    r.progress_seen = r.progress_seen || message_line(s.screen()).starts_with("Replacing... ");
    if (r.progress_seen && signal != 0) s.host.stop_sig = signal;
    return r.progress_seen && signal == 0;
  });
  s.host.ui.before_key = [&](int n) {
    if (n != 4) return;
    r.message = message_line(s.screen());
    r.changes = s.editor.doc.change_count();
  };
  if (signal == 0) s.keys({esc, Y});
  r.status = s.run({"--changes=1048576", f.path()});
  r.file = f.contents();
  r.err = s.host.err;
  r.path = f.path();
  if (signal != 0) r.changes = s.editor.doc.change_count();
  return r;
}

TEST(ReplaceAll, EscStopsAfterAMatchWithTheCountKept) {
  const LongRun r = replace_over_zeros(esc, 0);
  ASSERT_TRUE(r.progress_seen);
  ASSERT_TRUE(r.message.starts_with("Replace stopped, ")) << r.message;
  const int replaced = std::stoi(r.message.substr(17));
  EXPECT_EQ(r.message, "Replace stopped, " + std::to_string(replaced) + " replaced");
  EXPECT_GT(replaced, 0);
  EXPECT_LT(replaced, zeros) << "the run went on to the end";
  EXPECT_EQ(r.changes, replaced);
  // Saved: the replaced bytes are FF, the rest is as it was.
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.file == std::string(static_cast<std::size_t>(replaced), '\xFF') +
                            std::string(static_cast<std::size_t>(zeros - replaced), '\0'));
}

// Other keys typed during the run are dropped: none of them becomes a byte or a command.
TEST(ReplaceAll, OtherKeysDuringTheRunAreDropped) {
  TempFile f(std::string(zeros, '\0'));
  Session s;
  s.host.clock_step = 20;
  s.stdin_text("00\nFF\n");
  s.keys({f6, ctrl_r, A, from_char('7'), f10});
  std::string message;
  s.host.ui.before_key = [&](int n) {
    if (n == 5) message = message_line(s.screen());
  };
  // Waiting only once the run has ended (a look at the keys never sees them).
  for (const keystroke k : {esc, Y}) s.host.ui.push_key(k, [] { return false; });
  EXPECT_EQ(s.run({"--changes=1048576", f.path()}), 0);
  EXPECT_EQ(message, std::to_string(zeros) + " replaced");
  EXPECT_TRUE(f.contents() == std::string(zeros, '\xFF'));
}

TEST(ReplaceAll, SignalEndsTheRunAtOnceAndWritesNothing) {
  const LongRun r = replace_over_zeros(f9, 15);
  ASSERT_TRUE(r.progress_seen);
  EXPECT_EQ(r.status, 143);
  EXPECT_GT(r.changes, 0);
  EXPECT_LT(r.changes, zeros) << "the run went on to the end";
  EXPECT_TRUE(r.file == std::string(zeros, '\0'));
  EXPECT_EQ(r.err, "Pemzo: stopped by signal 15; " + r.path + " was not changed.\nPemzo: " +
                       std::to_string(r.changes) + " changes were dropped.\n");
}

}  // namespace
}  // namespace pemzo::test

namespace pemzo::test {
namespace {

// The terminal hangs up during the run (SIGHUP blocked or ignored, so only the end of input
// tells): the run stops at its next look at the keys, and the program ends as a lost terminal
// ends it, the one change made dropped, instead of scanning on through 1 GiB.
TEST(ReplaceAll, TheTerminalsEndStopsTheRunAndTheProgram) {
  TempFile f("");
  ASSERT_TRUE(make_sparse_file(f.path(), file_offset{1} << 30));
  ASSERT_TRUE(write_at(f.path(), 0, "\x01"));
  Session s;
  s.host.clock_step = 40;  // each look at the clock: 40 ms
  s.host.ui.hung_up = true;
  s.stdin_text("01\n02\n");
  s.keys({f6, ctrl_r, A});
  EXPECT_EQ(s.run({f.path()}), 129);
  EXPECT_EQ(s.host.err, "Pemzo: the terminal went away; " + f.path() +
                            " was not changed.\nPemzo: 1 change was dropped.\n");
  EXPECT_LT(s.host.clock, 40 * 64) << "the run went on";
  std::ifstream in(f.path(), std::ios::binary);
  EXPECT_EQ(in.get(), 0x01) << "nothing written";
}

}  // namespace
}  // namespace pemzo::test
