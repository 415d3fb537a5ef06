// The real binary in tmux, fed as real terminals and links feed it: a slow link that keeps it
// busy while keys pile up, bracketed pastes, the bytes that one terminal family means
// differently from another, and a screen scribbled over by other output.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/screen_texts.h"
#include "terminal/temp_dir.h"
#include "terminal/tmux_session.h"

namespace pemzo::tmux {
namespace {

const std::string pemzo = PEMZO_BINARY;

std::string slow_link() {
  const std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/slow_link.py";
}

// Over a link that passes ~50 kB/s, 300 Downs sent at once pile up while the editor waits to
// write its frames: read 64 bytes at a time, they are cut inside sequences, and none of the
// cuts may become an Esc (which would ask to save, or quit) or typed digits. (Down on a page's
// last row turns a page: 15 rows, then 285 pages of bytes alike, so that little is sent.)
TEST(SlowLink, HeldDownAfterOneChangeMovesAndTypesNothing) {
  TempDir dir;
  std::string bytes(0x20000, '\x11');
  const std::string path = dir.write("data.bin", bytes);
  Session s("python3 " + quote(slow_link()) + " 50000 " + quote(pemzo) + " " + quote(path));
  ASSERT_TRUE(s.wait_text(changes_label + "00")) << s.screen();
  s.keys("4");
  ASSERT_TRUE(s.wait_text(changes_label + "01")) << s.screen();
  s.keys("-N 300 Down");
  ASSERT_TRUE(s.wait_text(offset_field_text(0x11DF0))) << s.screen();
  // Let whatever is still on its way arrive.
  ASSERT_FALSE(Session::wait([&] { return !has(s.screen(), offset_field_text(0x11DF0)); },
                             std::chrono::milliseconds(1500)))
      << s.screen();
  const std::string after = s.screen();
  EXPECT_TRUE(has(after, changes_label + "01")) << after;
  EXPECT_FALSE(has(after, "Save the changes")) << after;
  EXPECT_FALSE(s.dead());
  ASSERT_TRUE(s.answer_save_question("y")) << s.screen();
  ASSERT_TRUE(s.wait_dead()) << s.screen();
  EXPECT_EQ(s.exit_status(), 0);
  EXPECT_EQ(read_file(path), with_byte(bytes, 0, 0x41));
}

// A 300-baud line brings a held key's bytes 33 ms apart: each Esc must wait for its [ B, or
// it asks to save and the B after it is typed as a hex digit.
TEST(SlowLink, HeldDownOverA300BaudLineTypesNothing) {
  TempDir dir;
  std::string bytes(0x20000, '\x11');
  const std::string path = dir.write("data.bin", bytes);
  Session s("python3 " + quote(slow_link()) + " 1000000 --typed 30 " + quote(pemzo) + " " +
            quote(path));
  ASSERT_TRUE(s.wait_text(changes_label + "00")) << s.screen();
  s.keys("4");
  ASSERT_TRUE(s.wait_text(changes_label + "01")) << s.screen();
  s.keys("-N 20 Down");  // 15 rows, then 5 pages
  ASSERT_TRUE(s.wait_text(offset_field_text(0x5F0))) << s.screen();
  ASSERT_FALSE(Session::wait([&] { return !has(s.screen(), offset_field_text(0x5F0)); },
                             std::chrono::milliseconds(500)))
      << s.screen();
  const std::string after = s.screen();
  EXPECT_TRUE(has(after, changes_label + "01")) << after;
  EXPECT_FALSE(has(after, "Save the changes")) << after;
  ASSERT_TRUE(s.answer_save_question("y")) << s.screen();
  ASSERT_TRUE(s.wait_dead()) << s.screen();
  EXPECT_EQ(s.exit_status(), 0);
  EXPECT_EQ(read_file(path), with_byte(bytes, 0, 0x41));
}

// Keys sent at once over the slow link are handled before any frame goes out, and the frame
// sent at the end is the screen the same keys give one at a time, colours and cursor included
// (a file of random bytes, so that every page on the way differs).
TEST(SlowLink, HeldKeysEndOnTheScreenOfTheSameKeysOneAtATime) {
  TempDir dir;
  std::string bytes(0x10000, '\0');
  std::uint32_t x = 12345;
  for (char& c : bytes) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  const std::string path = dir.write("random.bin", bytes);
  // 15 rows down, then a page a key from the last row; pages; a few bytes right; a search
  // typed ahead, whose prompt and echo give way to its message.
  const std::vector<std::pair<std::string, int>> held = {{"Down", 40}, {"PgDn", 20}, {"Right", 3},
                                                         {"F5", 1},    {"z", 2},     {"Enter", 1}};
  // The first two rows (name, size, offset; page, changes) once the keys are handled.
  std::string fields;
  const auto final_screen = [&](const std::string& command, bool at_once) {
    Session s(command);
    EXPECT_TRUE(s.wait_text(changes_label + "00")) << s.screen();
    s.keys("4");
    EXPECT_TRUE(s.wait_text(changes_label + "01")) << s.screen();
    for (const auto& [key, count] : held) {
      if (at_once) {
        s.keys("-N " + std::to_string(count) + " " + key);
        continue;
      }
      // Each key moves the cursor (Right from a high digit to the low one, on the same byte).
      const auto look = [&] { return s.screen() + s.format("#{cursor_x},#{cursor_y}"); };
      for (int k = 0; k < count; ++k) {
        const std::string before = look();
        s.keys(key);
        EXPECT_TRUE(Session::wait([&] { return look() != before; })) << key << " " << k;
      }
    }
    if (at_once) {
      EXPECT_TRUE(s.wait_screen([&](const std::string& now) { return now.starts_with(fields); }))
          << s.screen();
      // Let whatever is still on its way arrive.
      Session::wait([] { return false; }, std::chrono::milliseconds(1000));
    } else {
      const std::string now = s.screen();
      fields = now.substr(0, now.find('\n', now.find('\n') + 1));
    }
    const std::string screen = s.screen(true) + "cursor " + s.format("#{cursor_x},#{cursor_y}");
    EXPECT_TRUE(s.answer_save_question("n")) << s.screen();
    EXPECT_TRUE(s.wait_dead()) << s.screen();
    return screen;
  };
  const std::string one_at_a_time = final_screen(pemzo + " " + quote(path), false);
  ASSERT_TRUE(has(fields, page_field_text(0x2D))) << fields;
  const std::string at_once = final_screen(
      "python3 " + quote(slow_link()) + " 50000 " + quote(pemzo) + " " + quote(path), true);
  EXPECT_EQ(at_once, one_at_a_time);
  EXPECT_EQ(read_file(path), bytes);
}

// tmux's paste-buffer -p marks the text as pasted, as a terminal's bracketed paste does.
class Pasted {
 public:
  explicit Pasted(const Session& s) : s_(s) {}
  void paste(const std::string& text) const {
    s_.tmux("set-buffer -- " + quote(text));
    s_.tmux("paste-buffer -p -t t");
  }
  void paste_unmarked(const std::string& text) const {
    s_.tmux("set-buffer -- " + quote(text));
    s_.tmux("paste-buffer -t t");
  }

 private:
  const Session& s_;
};

TEST(BracketedPaste, HexAtTheCursorALineIntoAPromptAndTooManyForTheJournal) {
  TempDir dir;
  const std::string bytes(0x40, '.');
  const std::string path = dir.write("data.bin", bytes);
  Session s(pemzo + " " + quote(path));
  const Pasted p(s);
  ASSERT_TRUE(s.wait_text(changes_label + "00")) << s.screen();

  // 40 bytes with 19 free: nothing, and why.
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "00 ";
  p.paste(forty);
  ASSERT_TRUE(s.wait_text(paste_needs_notice(40, 19))) << s.screen();
  EXPECT_TRUE(has(s.screen(), changes_label + "00")) << s.screen();

  // DE AD BE EF at 0x0E: bytes 0E to 11, and the cursor stays in the hex area.
  s.keys("-N 28 Right");
  ASSERT_TRUE(s.wait_text(offset_field_text(0xE))) << s.screen();
  p.paste("DE AD BE EF");
  ASSERT_TRUE(s.wait_text(changes_label + "04")) << s.screen();
  ASSERT_TRUE(s.wait_text(offset_field_text(0x12))) << s.screen();
  EXPECT_TRUE(has(s.screen(), "2E 2E DE AD")) << s.screen();
  EXPECT_TRUE(has(s.screen(), "BE EF 2E")) << s.screen();
  EXPECT_LT(std::stoi(s.format("#{cursor_x}")), 56) << "the cursor left the hex area";

  // Unmarked, a paste is typed keys as before: 7 and 1 into byte 0x12.
  p.paste_unmarked("71");
  ASSERT_TRUE(s.wait_text(changes_label + "05")) << s.screen();

  // Of abc, a line break and defg into F5: the prompt takes abc, the file nothing.
  s.keys("F5");
  ASSERT_TRUE(s.wait_text(text_search_prompt)) << s.screen();
  p.paste("abc\ndefg");
  ASSERT_TRUE(s.wait_text(text_search_prompt + "abc")) << s.screen();
  EXPECT_FALSE(has(s.screen(), "defg")) << s.screen();
  s.keys("Enter");
  ASSERT_TRUE(s.wait_text("abc: not found")) << s.screen();
  EXPECT_TRUE(has(s.screen(), changes_label + "05")) << s.screen();

  ASSERT_TRUE(s.answer_save_question("y")) << s.screen();
  ASSERT_TRUE(s.wait_dead()) << s.screen();
  EXPECT_EQ(s.exit_status(), 0);
  std::string expected = bytes;
  expected.replace(0x0E, 5, "\xDE\xAD\xBE\xEF\x71");
  EXPECT_EQ(read_file(path), expected);
}

// Bracketed paste goes off with the editor's screen, whether the run ends by a key or by a
// signal: a paste into the program after it is plain text again.
TEST(BracketedPaste, OffOnceTheTerminalIsGivenBack) {
  for (const bool by_signal : {false, true}) {
    SCOPED_TRACE(by_signal ? "SIGTERM" : "Esc");
    TempDir dir;
    const std::string path = dir.write("data.bin", std::string(0x40, '.'));
    Session s(pemzo + " " + quote(path) + "; exec cat -v");
    ASSERT_TRUE(s.wait_text(changes_label + "00")) << s.screen();
    if (by_signal)
      shell("kill -TERM " + std::to_string(s.pid()));
    else
      s.keys("Escape");
    ASSERT_TRUE(Session::wait([&] { return !s.alternate_screen(); })) << s.screen();
    Pasted(s).paste("after-the-run");
    ASSERT_TRUE(s.wait_text("after-the-run")) << s.screen();
    EXPECT_FALSE(has(s.screen(), "200~")) << s.screen();
  }
}

TEST(FamilyBytes, XtermMenuKeyAtTheSaveQuestionNeitherSavesNorQuits) {
  TempDir dir;
  const std::string bytes(0x40, '.');
  const std::string path = dir.write("data.bin", bytes);
  Session s(pemzo + " " + quote(path), "xterm-256color");
  ASSERT_TRUE(s.wait_text(changes_label + "00")) << s.screen();
  s.keys("4");
  ASSERT_TRUE(s.wait_text(changes_label + "01")) << s.screen();
  s.keys("Escape");
  ASSERT_TRUE(s.wait_text(save_question)) << s.screen();
  s.hex("1b 5b 32 39 7e");  // Esc [ 2 9 ~
  ASSERT_TRUE(s.wait_gone(save_question)) << s.screen();
  EXPECT_FALSE(s.dead());
  EXPECT_EQ(read_file(path), bytes);
  ASSERT_TRUE(s.answer_save_question("n")) << s.screen();
  ASSERT_TRUE(s.wait_dead()) << s.screen();
  EXPECT_EQ(read_file(path), bytes);
}

TEST(FamilyBytes, RxvtKeypadMovesAndAltUpDoesNotQuit) {
  TempDir dir;
  const std::string bytes(0x100, '.');
  const std::string path = dir.write("data.bin", bytes);
  Session s(pemzo + " " + quote(path), "rxvt-unicode-256color");
  ASSERT_TRUE(s.wait_text(changes_label + "00")) << s.screen();
  s.hex("1b 4f 72 1b 4f 72");  // the keypad's Down twice, NumLock off
  ASSERT_TRUE(s.wait_text(offset_field_text(0x20))) << s.screen();
  s.hex("1b 4f 78");  // its Up
  ASSERT_TRUE(s.wait_text(offset_field_text(0x10))) << s.screen();
  s.hex("1b 1b 5b 41");  // Alt+Up: no key of Pemzo's
  s.hex("1b 4f 72");
  ASSERT_TRUE(s.wait_text(offset_field_text(0x20))) << s.screen();
  EXPECT_FALSE(s.dead());
  EXPECT_TRUE(has(s.screen(), changes_label + "00")) << s.screen();
  s.keys("Escape");
  ASSERT_TRUE(s.wait_dead()) << s.screen();
  EXPECT_EQ(s.exit_status(), 0);
  EXPECT_EQ(read_file(path), bytes);
}

// Other output written over the editor's screen stays until Ctrl+L paints it all anew.
TEST(Repaint, CtrlLPaintsOverOtherOutput) {
  TempDir dir;
  const std::string path = dir.write("data.bin", std::string(0x40, '.'));
  Session s(pemzo + " " + quote(path));
  ASSERT_TRUE(s.wait_text(changes_label + "00")) << s.screen();
  const std::string clean = s.screen();
  shell("printf '\\033[5;1HSCRIBBLED OVER' > " +
        quote(s.format("#{pane_tty}").substr(0, s.format("#{pane_tty}").size() - 1)));
  ASSERT_TRUE(s.wait_text("SCRIBBLED OVER")) << s.screen();
  s.keys("C-l");
  ASSERT_TRUE(s.wait_gone("SCRIBBLED OVER")) << s.screen();
  EXPECT_EQ(s.screen(), clean);
  s.keys("Escape");
  ASSERT_TRUE(s.wait_dead()) << s.screen();
}

}  // namespace
}  // namespace pemzo::tmux
