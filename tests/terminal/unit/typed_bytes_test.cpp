// The whole editor fed the bytes a terminal sends, through the terminal layer's key input and
// decoder (xterm's sequences), with the pauses of a typist or a lagging link on a clock of the
// test's own: file bytes, the report, the journal and the screen out. Input that may have been
// an Esc and a key, a sequence or paste cut by the link, an old-style mouse report: none of it
// may write, save or quit where nobody asked.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/keys.h"
#include "commands/editor.h"
#include "flow/startup.h"
#include "support/harness.h"
#include "support/headless.h"
#include "terminal/key_decoder.h"
#include "terminal/key_input.h"

namespace pemzo::terminal {
namespace {

using test::TempFile;

// A terminal that sends scripted bytes: each send() arrives in one burst (as one read), each
// pause() is a time the terminal is looked at and found quiet, and `meanwhile` runs there.
class TypedBytesUi : public UserInterface {
 public:
  TypedBytesUi() : input_(KeyDecoder(fallback_sequences())) {}

  void send(const std::string& bytes) { script_.push_back(Step{bytes, 0, {}}); }
  void pause(int ms, std::function<void()> meanwhile = {}) {
    script_.push_back(Step{{}, ms, std::move(meanwhile)});
  }
  void set_mouse_reports(bool on) { input_.set_mouse_reports(on); }

  void present(Console& console) override {
    beeps += console.pending_beeps;
    console.pending_beeps = 0;
    screen = console;
  }
  bool key_waiting() override {
    while (!script_.empty() && !script_.front().bytes.empty()) feed_front();
    return input_.peek(now_);
  }
  std::optional<keystroke> take_key() override {
    for (;;) {
      std::optional<InputEvent> e = take_input();
      if (!e) return std::nullopt;
      if (e->kind == InputEvent::Kind::key) return e->key;
    }
  }
  std::optional<InputEvent> take_input() override {
    for (;;) {
      int wait_ms = -1;
      if (std::optional<InputEvent> e = input_.next_input(now_, &wait_ms)) {
        seen.push_back(screen);
        return e;
      }
      if (script_.empty()) {
        if (wait_ms < 0) return std::nullopt;  // the script is done: the terminal hung up
        quiet_for(std::max(wait_ms, 1));
        continue;
      }
      Step& step = script_.front();
      if (!step.bytes.empty()) {
        if (!feed_front()) return std::nullopt;
        continue;
      }
      if (step.meanwhile) std::exchange(step.meanwhile, nullptr)();
      const int ms = wait_ms < 0 ? step.pause_ms : std::min(step.pause_ms, std::max(wait_ms, 1));
      quiet_for(ms);
      step.pause_ms -= ms;
      if (step.pause_ms <= 0) script_.pop_front();
    }
  }
  std::string key_text() override { return input_.text(); }
  std::optional<MouseReport> take_mouse_report() override { return input_.take_mouse_report(); }

  Console screen{25, 80};
  int beeps = 0;
  std::vector<Console> seen;  // the screen as each input was taken

 private:
  struct Step {
    std::string bytes;
    int pause_ms = 0;
    std::function<void()> meanwhile;
  };
  // The front step's bytes, as far as the buffer takes them; false when it takes none.
  bool feed_front() {
    Step& step = script_.front();
    const std::size_t n = std::min(step.bytes.size(), input_.room());
    if (n == 0) return false;
    input_.feed(std::string_view(step.bytes).substr(0, n));
    step.bytes.erase(0, n);
    if (step.bytes.empty()) script_.pop_front();
    return true;
  }
  void quiet_for(int ms) {
    input_.nothing_ready(now_);
    now_ += ms;
    input_.nothing_ready(now_);
  }

  KeyInput input_;
  std::deque<Step> script_;
  std::int64_t now_ = 1000;
};

class TypedBytesHost : public test::HeadlessHost {
 public:
  UserInterface* open_screen(int rows, std::string* why) override {
    if (HeadlessHost::open_screen(rows, why) == nullptr) return nullptr;
    terminal.set_mouse_reports(mouse_captured);
    return &terminal;
  }
  TypedBytesUi terminal;
};

struct TypedRun {
  TypedBytesHost host;
  Editor editor{host};
  int status = -1;
  TypedRun& send(const std::string& bytes) {
    host.terminal.send(bytes);
    return *this;
  }
  TypedRun& pause(int ms, std::function<void()> meanwhile = {}) {
    host.terminal.pause(ms, std::move(meanwhile));
    return *this;
  }
  // A lone Esc: the exit, or its question with changes.
  TypedRun& esc() { return send("\x1b").pause(200); }
  int run(std::vector<std::string> args) {
    args.insert(args.begin(), "pemzo");
    status = run_editor(editor, args);
    return status;
  }
};

const std::string f4 = "\x1bOS";  // to the character area
const std::string file_of_zeros(0x40, '\0');

std::string with_bytes(std::string bytes, std::size_t at, const std::string& put) {
  bytes.replace(at, put.size(), put);
  return bytes;
}

// An Esc and a key in one burst are also what the terminal sends for Alt with that key: they
// type nothing, in either area, and the run goes on (the key typed after them lands where it
// would have without them, and is saved).
TEST(TypedBytes, AnEscAndAKeyInOneBurstTypeNothing) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"Esc+F1 (Alt+F1 is h)", "\x1b\x1bOP"},
      {"Esc+F5 (Alt+F5 is l)", "\x1b\x1b[15~"},
      {"Esc+n (Alt+N is 1)", "\x1bn"},
      {"Esc+1 (Alt+1 is x)",
       "\x1b"
       "1"},
      {"Esc+b (Alt+B is 0)",
       "\x1b"
       "b"},
      {"Esc+2 (Alt+2 is y)",
       "\x1b"
       "2"},
      {"Esc+F7 (Alt+F7 is n)", "\x1b\x1b[18~"},
      {"Esc+d (Alt+D is a space)",
       "\x1b"
       "d"},
      {"Esc+x (Alt+X is -)",
       "\x1b"
       "x"},
      {"Esc+F10 (Alt+F10 is q)", "\x1b\x1b[21~"},
      {"Esc+Up (Alt+Up)", "\x1b\x1b[A"},
  };
  for (const bool characters : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (characters ? " in the character area" : ""));
      TempFile f(file_of_zeros);
      TypedRun r;
      if (characters) r.send(f4);
      r.send(c.bytes).pause(1500).send(characters ? "A" : "41").esc().send("y");
      EXPECT_EQ(r.run({f.path()}), 0);
      EXPECT_EQ(f.contents(), with_bytes(file_of_zeros, 0, "A"));
      EXPECT_EQ(r.host.out, "\n1 change written to " + f.path() + ":\n" + change_line(0, 0, 0x41));
    }
  }
}

// At a question an Esc and a key in one burst are any other key: the question goes, nothing
// is written, the run goes on.
TEST(TypedBytes, AnEscAndAKeyInOneBurstAnswerNoQuestion) {
  const std::string answers[] = {
      "\x1b"
      "2",
      "\x1b\x1b[18~",
      "\x1by",
      "\x1bn",
      "\x1b"
      "Y",
      "\x1b\x1b[15~"};
  for (const std::string& answer : answers) {
    SCOPED_TRACE(answer.substr(1));
    {
      SCOPED_TRACE("at the exit question");
      TempFile f(file_of_zeros);
      TypedRun r;
      r.send("41").esc().send(answer).pause(200).send("5").esc().send("y");
      EXPECT_EQ(r.run({f.path()}), 0);
      EXPECT_EQ(f.contents(), with_bytes(file_of_zeros, 0, "\x41\x50"));
    }
    {
      SCOPED_TRACE("at Ctrl+W's question");
      TempFile f(file_of_zeros);
      TypedRun r;
      r.send("41\x17").pause(200).send(answer).pause(200).send("5").esc().send("n");
      EXPECT_EQ(r.run({f.path()}), 0);
      EXPECT_EQ(f.contents(), file_of_zeros);
      EXPECT_EQ(r.editor.doc.change_count(), 2);
      EXPECT_EQ(r.host.out, "\n" + f.path() + " was not changed.\n");
    }
  }
}

// The forms that cannot be an Esc typed ahead keep their keys: xterm's Alt+F1 enters h in the
// character area; Alt+P (Esc P) is still the previous difference, Alt+] (Esc ]) still Esc.
TEST(TypedBytes, UnambiguousAltAndOwnAltCommandsKeepActing) {
  {
    TempFile f(file_of_zeros);
    TypedRun r;
    r.send(f4 + "\x1b[1;3P").pause(200).esc().send("y");
    EXPECT_EQ(r.run({f.path()}), 0);
    EXPECT_EQ(f.contents(), with_bytes(file_of_zeros, 0, "h"));
  }
  {
    TempFile f(file_of_zeros);
    TypedRun r;
    r.send("\x1bP").pause(200).send("\x1b]").pause(200);
    EXPECT_EQ(r.run({f.path()}), 0);
    ASSERT_EQ(r.host.terminal.seen.size(), 2u);
    const std::string said = test::message_line(r.host.terminal.seen[1]);
    EXPECT_NE(said.find("compare"), std::string::npos) << said;
    EXPECT_EQ(r.host.out, "\n" + f.path() + " was not changed.\n");
  }
}

// A sequence that a lagging link splits after Esc [ is waited for and read whole.
TEST(TypedBytes, ASequenceSplitByTheLinkIsReadWhole) {
  const struct {
    const char* what;
    std::vector<std::string> pieces;  // sent 150 ms apart
    std::string typed_after;          // then typed, in the hex area
    std::string file;                 // as saved
  } cases[] = {
      {"Ctrl+Up split after Esc [", {"\x1b[", "1;5A"}, "41", with_bytes(file_of_zeros, 0, "A")},
      {"Ctrl+Up split after Esc [ 1 ;", {"\x1b[1;", "5A"}, "41", with_bytes(file_of_zeros, 0, "A")},
      {"Down split after Esc [", {"\x1b[", "B"}, "41", with_bytes(file_of_zeros, 0x10, "A")},
      {"Down and a typed 4", {"\x1b[", "B4"}, "1", with_bytes(file_of_zeros, 0x10, "A")},
      {"Down split after Esc O", {"\x1bO", "B"}, "41", with_bytes(file_of_zeros, 0x10, "A")},
      {"Alt+O, then Down", {"\x1bO", "\x1b[B"}, "41", with_bytes(file_of_zeros, 0x10, "A")},
      {"an unknown sequence split", {"\x1b[9", "9~"}, "41", with_bytes(file_of_zeros, 0, "A")},
      {"Alt+Down split after Esc Esc [",
       {"\x1b\x1b[", "B"},
       "41",
       with_bytes(file_of_zeros, 0, "A")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFile f(file_of_zeros);
    TypedRun r;
    for (const std::string& piece : c.pieces) r.send(piece).pause(150);
    r.send(c.typed_after).esc().send("y");
    EXPECT_EQ(r.run({f.path()}), 0);
    EXPECT_EQ(f.contents(), c.file);
  }
}

// Esc [ 2, 150 ms, 4 ~ is F12: the data inspector opens (and the next key closes it).
TEST(TypedBytes, F12SplitByTheLinkOpensTheInspector) {
  TempFile f(file_of_zeros);
  TypedRun r;
  r.send("\x1b[2").pause(150).send("4~").pause(200).send("x").pause(200);
  EXPECT_EQ(r.run({f.path()}), 129);  // the script ends: the terminal hung up
  EXPECT_EQ(r.editor.doc.change_count(), 0);
  ASSERT_EQ(r.host.terminal.seen.size(), 2u);
  bool shown = false;
  for (int row = 1; row <= 25; ++row)
    shown = shown || test::row_text(r.host.terminal.seen[1], row).find("Data inspector") !=
                         std::string::npos;
  EXPECT_TRUE(shown);
}

// Once a paste's start mark has come, everything up to its end mark is paste, however long the
// link pauses inside it; a paste whose end never comes enters nothing, and says so.
TEST(TypedBytes, APasteThatStallsIsEnteredWholeOrNotAtAll) {
  for (const int gap : {1500, 5000, 9900}) {
    SCOPED_TRACE(gap);
    TempFile f(file_of_zeros);
    TypedRun r;
    r.send("\x1b[200~0xde, 0xad, ").pause(gap).send("0xbe, 0xef\x1b[201~").pause(200);
    r.esc().send("y");
    EXPECT_EQ(r.run({f.path()}), 0);
    EXPECT_EQ(f.contents(), with_bytes(file_of_zeros, 0, "\xde\xad\xbe\xef"));
  }
  {
    SCOPED_TRACE("the end never comes");
    TempFile f(file_of_zeros);
    TypedRun r;
    r.send("\x1b[200~0xde, 0xad, 0xbe").pause(KeyInput::paste_delay_ms + 100);
    r.send("41").esc().send("y");
    EXPECT_EQ(r.run({f.path()}), 0);
    EXPECT_EQ(f.contents(), with_bytes(file_of_zeros, 0, "A"));
    ASSERT_GE(r.host.terminal.seen.size(), 2u);
    EXPECT_EQ(test::message_line(r.host.terminal.seen[1]),
              "Paste refused: its end mark never came");
  }
  {
    SCOPED_TRACE("refused (an odd count of digits), its tail after a pause");
    TempFile f(file_of_zeros);
    TypedRun r;
    r.send("\x1b[200~0xde, 0xa").pause(1500).send("d, 0xb\x1b[201~").pause(200);
    r.send("41").esc().send("y");
    EXPECT_EQ(r.run({f.path()}), 0);
    EXPECT_EQ(f.contents(), with_bytes(file_of_zeros, 0, "A"));
  }
}

// A terminal with mouse mode 1000 but not 1006 sends Esc [ M and three bytes: never typed;
// with --mouse a left click moves the cursor.
TEST(TypedBytes, AnOldMouseReportTypesNothing) {
  // A press and a release on byte 5 of the first row: its high hex digit (column 24) or its
  // character (column 64), row 5; each byte plus 32.
  const std::string on_hex = "\x1b[M 8%\x1b[M#8%", on_character = "\x1b[M `%\x1b[M#`%";
  for (const bool mouse : {false, true}) {
    for (const bool characters : {false, true}) {
      SCOPED_TRACE(std::string(mouse ? "with" : "without") + " --mouse" +
                   (characters ? ", in the character area" : ""));
      TempFile f(file_of_zeros);
      TypedRun r;
      if (characters) r.send(f4);
      r.send(characters ? on_character : on_hex).pause(200);
      r.send(characters ? "A" : "41").esc().send("y");
      std::vector<std::string> args;
      if (mouse) args.push_back("--mouse");
      args.push_back(f.path());
      EXPECT_EQ(r.run(args), 0);
      EXPECT_EQ(f.contents(), with_bytes(file_of_zeros, mouse ? 5 : 0, "A"));
    }
  }
}

// Bytes as the link delivers them: each burst, then the pause after it (ms).
struct Burst {
  std::string bytes;
  int pause_ms;
};

struct LaggedCase {
  const char* what;
  bool mouse;
  std::vector<Burst> bursts;
  std::string file;  // as left at the end
  bool written;      // the exit question answered Y (else N)
};

void expect_lagged_run(const LaggedCase& c) {
  SCOPED_TRACE(c.what);
  TempFile f(file_of_zeros);
  TypedRun r;
  for (const Burst& b : c.bursts) r.send(b.bytes).pause(b.pause_ms);
  std::vector<std::string> args;
  if (c.mouse) args.push_back("--mouse");
  args.push_back(f.path());
  EXPECT_EQ(r.run(args), 0);
  EXPECT_EQ(f.contents(), c.file);
  if (c.written) {
    EXPECT_NE(r.host.out.find("written to " + f.path()), std::string::npos) << r.host.out;
  } else {
    EXPECT_EQ(r.host.out, "\n" + f.path() + " was not changed.\n");
  }
}

// An old mouse report that the link holds back for longer than the wait for it: once the wait
// has dropped its start, the bytes still missing (up to three, each 0x20 or above) that come
// within the link lag are dropped too; after that, or from a control byte on, bytes are keys.
TEST(TypedBytes, AnOldMouseReportSplitPastTheWaitTypesNothing) {
  const std::string a_at_0 = with_bytes(file_of_zeros, 0, "A");
  const LaggedCase cases[] = {
      {"its tail does not answer the exit question",
       true,
       {{"11", 0}, {"\x1b", 200}, {"\x1b[M ", 1200}, {"Y%", 200}, {"n", 0}},
       file_of_zeros,
       false},
      {"its tail is not typed, in the hex area",
       false,
       {{"\x1b[M", 1300}, {" AB", 200}, {"41", 0}, {"\x1b", 200}, {"y", 0}},
       a_at_0,
       true},
      {"with --mouse, its three bytes and a key after them",
       true,
       {{"\x1b[M", 1300}, {" AB41", 200}, {"\x1b", 200}, {"y", 0}},
       a_at_0,
       true},
      {"a control byte ends it",
       false,
       {{"\x1b[M ", 1200}, {"\r41", 200}, {"\x1b", 200}, {"y", 0}},
       a_at_0,
       true},
      {"keys again once the link lag is over",
       false,
       {{"\x1b[M ", 2500}, {"41", 200}, {"\x1b", 200}, {"y", 0}},
       a_at_0,
       true},
  };
  for (const LaggedCase& c : cases) expect_lagged_run(c);
}

// An Esc that arrives alone, its sequence's rest later: the Esc has acted as Esc, and a [ or O
// within the link lag after it is that rest, read to its end and dropped (a paste whole): it
// neither answers a question nor types. Later than that, [ is a key again.
TEST(TypedBytes, ASequenceThatLostItsEscTypesNothing) {
  const std::string a_at_0 = with_bytes(file_of_zeros, 0, "A");
  const LaggedCase cases[] = {
      {"Up after a 100 ms lag, at the exit question",
       false,
       {{"41", 0}, {"\x1b", 100}, {"[A", 200}, {"n", 0}},
       file_of_zeros,
       false},
      {"F4 (SS3) after a lag",
       false,
       {{"41", 0}, {"\x1b", 300}, {"OS", 200}, {"n", 0}},
       file_of_zeros,
       false},
      {"Ctrl+Up in two more pieces",
       false,
       {{"41", 0}, {"\x1b", 100}, {"[1;", 150}, {"5A", 200}, {"n", 0}},
       file_of_zeros,
       false},
      {"an unknown sequence after 900 ms",
       false,
       {{"41", 0}, {"\x1b", 900}, {"[99~", 200}, {"n", 0}},
       file_of_zeros,
       false},
      {"a paste whose start mark lost its Esc is dropped whole",
       false,
       {{"41", 0}, {"\x1b", 100}, {"[200~1234", 300}, {"5678\x1b[201~", 200}, {"y", 0}},
       a_at_0,
       true},
      {"a [ typed 1.5 s after the Esc closes the question as any other key",
       false,
       {{"41", 0}, {"\x1b", 1500}, {"[", 200}, {"42", 0}, {"\x1b", 200}, {"y", 0}},
       with_bytes(file_of_zeros, 0, "AB"),
       true},
      {"another key first: the [ after it is a key",
       false,
       {{"41", 0}, {"\x1b", 100}, {"x", 100}, {"[", 100}, {"42", 0}, {"\x1b", 200}, {"y", 0}},
       with_bytes(file_of_zeros, 0, "AB"),
       true},
  };
  for (const LaggedCase& c : cases) expect_lagged_run(c);
}

// Esc and a non-ASCII character (Alt with it) are taken whole: no byte of the character is
// left over for a prompt's line or the hex area.
TEST(TypedBytes, AnEscAndAUtf8CharacterEnterNothing) {
  const std::string f5 = "\x1b[15~", alt_e_acute = "\x1b\xc3\xa9", alt_euro = "\x1b\xe2\x82\xac";
  // AB at 20h, and C D in UTF-16 (little-endian) at 30h.
  const std::string file =
      with_bytes(with_bytes(file_of_zeros, 0x20, "AB"), 0x30, std::string("C\0D\0", 4));
  const LaggedCase cases[] = {
      {"at F5's prompt (AB is found at 20h, in the character area)",
       false,
       {{f5, 200}, {"A", 100}, {alt_e_acute, 100}, {"B\r", 200}, {"C", 0}, {"\x1b", 200}, {"y", 0}},
       with_bytes(file, 0x20, "C"),
       true},
      {"at Ctrl+R's Replace with: after a UTF-16 search (XY replaces CD)",
       false,
       {{"\x05", 200},
        {"CD\r", 200},
        {"\x12", 200},
        {"X", 100},
        {alt_e_acute, 100},
        {"Y", 100},
        {alt_euro, 100},
        {"\r", 200},
        {"y", 200},
        {"\x1b", 200},
        {"y", 0}},
       with_bytes(file, 0x30, std::string("X\0Y\0", 4)),
       true},
      {"in the hex area",
       false,
       {{alt_e_acute, 200}, {"41", 0}, {"\x1b", 200}, {"y", 0}},
       with_bytes(file, 0, "A"),
       true},
  };
  for (const LaggedCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempFile f(file);
    TypedRun r;
    r.host.prompts_terminal = true;  // the prompts' lines are typed on the terminal
    for (const Burst& b : c.bursts) r.send(b.bytes).pause(b.pause_ms);
    EXPECT_EQ(r.run({f.path()}), 0);
    EXPECT_EQ(f.contents(), c.file);
    EXPECT_NE(r.host.out.find("written to " + f.path()), std::string::npos) << r.host.out;
  }
}

// Another program rewrote a byte after its page was read: typing one digit into it shows the
// byte whole as it now is, the typed digit merged into the file's value.
TEST(TypedBytes, AByteRewrittenOutsideIsShownAsItIs) {
  TempFile f(with_bytes(file_of_zeros, 0, "\x3d"));
  TypedRun r;
  r.pause(100, [&] { test::write_at(f.path(), 0, "\x3a"); });
  r.send("7").pause(200).esc().send("y");
  EXPECT_EQ(r.run({f.path()}), 0);
  EXPECT_EQ(f.contents(), with_bytes(file_of_zeros, 0, "\x7a"));
  ASSERT_EQ(r.host.terminal.seen.size(), 3u);
  const Console& typed = r.host.terminal.seen[1];
  EXPECT_EQ(test::row_text(typed, 5, 9, 10), "7A");
  EXPECT_EQ(test::row_attrs(typed, 5, 9, 10), "HH");
  EXPECT_EQ(test::row_text(typed, 5, 59, 59), "z");
}

}  // namespace
}  // namespace pemzo::terminal
