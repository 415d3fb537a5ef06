// Ctrl+C through the real main loop: the question, each clipboard format as the OSC 52 string
// the terminal gets (the unsaved changes laid over), the refusals, and F: the export to a file,
// its overwrite question, the edited file refused under any name, named errors, and Esc.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/keys.h"
#include "editing/byte_text.h"
#include "screen/layout.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

std::string osc52(const std::string& text) {
  return "\x1b]52;c;" + base64_text(std::vector<std::uint8_t>(text.begin(), text.end())) + "\x07";
}

// DE AD BE EF at 0x10, then "Hi\tyou" at 0x20, in a file of 0x400 bytes.
std::string sample() {
  std::string b = counting_bytes(0x400);
  b.replace(0x10, 4, "\xDE\xAD\xBE\xEF");
  b.replace(0x20, 6, "Hi\tyou");
  return b;
}

// The clipboard's notice for `what` ("4 bytes as hex"): sent, not seen to arrive.
std::string sent(const std::string& what) {
  return "Sent to clipboard, unconfirmed: " + what;
}

struct Copied {
  std::string sent;     // what the terminal was sent
  std::string message;  // the message line after the copy
  std::string question;
  std::string row2_before, row2_after;  // row 2 from column 54 before Ctrl+C and after the answer
};

// Run `ks`, which end with Ctrl+C and its answer, on a copy of `bytes`.
Copied copy_with(const std::string& bytes, const Keys& ks, const std::string& input = "") {
  TempFile f(bytes);
  Session s;
  Screens seen(s);
  s.stdin_text(input);
  for (keystroke k : ks) s.keys({k});
  s.keys({esc, from_char('N')});
  s.run({f.path()});
  Copied c;
  c.sent = s.host.terminal_raw;
  const std::size_t n = ks.size();
  c.question = row_text(seen.at_key[n - 1], 2, 1, 80);
  c.message = notice_line(seen.at_key[n]);
  c.row2_before = row_text(seen.at_key[n - 2], 2, 54, 80);
  c.row2_after = row_text(seen.at_key[n], 2, 54, 80);
  return c;
}

const Keys select_dead_beef = {down, ctrl_t, f4, right, right, right, ctrl_c};

TEST(Copy, EachFormatGoesToTheClipboard) {
  const struct {
    keystroke answer;
    std::string text;
    std::string said;
  } cases[] = {
      {from_char('H'), "DE AD BE EF", sent("4 bytes as hex")},
      {from_char('h'), "DE AD BE EF", sent("4 bytes as hex")},
      {from_char('C'), "unsigned char data[4] = { 0xDE, 0xAD, 0xBE, 0xEF };",
       sent("4 bytes as C array")},
      {from_char('b'), "3q2+7w==", sent("4 bytes as base64")},
  };
  for (const auto& c : cases) {
    const Copied got = copy_with(sample(), select_dead_beef + Keys{c.answer});
    EXPECT_EQ(got.sent, osc52(c.text)) << c.said;
    EXPECT_EQ(got.message, c.said);
    EXPECT_EQ(got.question.substr(0, 54), "Copy 4 bytes: Hex, C array, Base64, Text or File?     ")
        << "it ends before the Page field";
    EXPECT_EQ(got.row2_after, got.row2_before) << "the Page and Changes fields come back";
  }
}

TEST(Copy, TheChangesAreLaidOverAndOneByteWithoutAMark) {
  // 12 typed over DE, then the byte under the cursor alone.
  const Copied one =
      copy_with(sample(), {down, from_char('1'), from_char('2'), left, ctrl_c, from_char('H')});
  EXPECT_EQ(one.sent, osc52("12"));
  EXPECT_EQ(one.message, sent("1 byte as hex"));
  EXPECT_EQ(one.question.substr(0, 14), "Copy 1 byte: H");
  const Copied four = copy_with(sample(), {down, from_char('1'), from_char('2'), left, ctrl_t, f4,
                                           right, right, right, ctrl_c, from_char('H')});
  EXPECT_EQ(four.sent, osc52("12 AD BE EF"));
}

TEST(Copy, TextOnlyWhenItIsUtf8Text) {
  const Keys select_text = {down,  down,  ctrl_t, f4,     right,         right,
                            right, right, right,  ctrl_c, from_char('T')};
  const Copied text = copy_with(sample(), select_text);
  EXPECT_EQ(text.sent, osc52("Hi\tyou"));
  EXPECT_EQ(text.message, sent("6 bytes as text"));
  const Copied bytes = copy_with(sample(), select_dead_beef + Keys{from_char('T')});
  EXPECT_EQ(bytes.sent, "");
  EXPECT_EQ(bytes.message, "Not UTF-8 text: use H, C, B or F");
}

TEST(Copy, EscOrAnotherKeySendsNothing) {
  for (keystroke answer : {esc, from_char('x'), f1, ctrl_c}) {
    const Copied got = copy_with(sample(), select_dead_beef + Keys{answer});
    EXPECT_EQ(got.sent, "") << answer;
    EXPECT_EQ(got.message, "4 bytes selected") << answer;
    EXPECT_EQ(got.row2_after, got.row2_before);
  }
}

// tmux drops an OSC 52 string over 1 MiB whole: the string, its start and end included, is
// capped there, and a refusal names the most bytes that fit in the form asked for.
TEST(Copy, TheEncodedStringStaysWithinOneMebibyte) {
  const struct {
    file_offset bytes;
    keystroke format;
    bool sent;
    const char* refusal;
  } cases[] = {
      {786426, from_char('T'), true, ""},  // base64 of 1048568 characters, 8 around them
      {786427, from_char('T'), false, "Clipboard: 786426 bytes at most as text; F file"},
      {262142, from_char('H'), true, ""},  // 3n - 1 = 786425 characters
      {262143, from_char('H'), false, "Clipboard: 262142 bytes at most as hex; F file"},
      {128390, from_char('C'), true, ""},
      {128391, from_char('C'), false, "Clipboard: 128390 bytes at most as C array; F file"},
      {589818, from_char('B'), true, ""},
      {589819, from_char('B'), false, "Clipboard: 589818 bytes at most as base64; F file"},
      {(1 << 20) + 1, from_char('T'), false, "Clipboard: 786426 bytes at most as text; F file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    char last[32];
    std::snprintf(last, sizeof last, "0x%llX\n", static_cast<unsigned long long>(c.bytes - 1));
    const Copied got = copy_with(std::string(static_cast<std::size_t>(c.bytes) + 5, 'a'),
                                 {ctrl_t, ctrl_g, ctrl_c, c.format}, last);
    EXPECT_EQ(!got.sent.empty(), c.sent);
    if (c.sent) {
      EXPECT_LE(got.sent.size(), std::size_t{1} << 20);
      EXPECT_GT(got.sent.size(), (std::size_t{1} << 20) - 8) << "the largest that fits";
    } else {
      EXPECT_EQ(got.message, c.refusal);
    }
  }
}

// A notice about a file as the message line shows it: `head`, the name and `tail` in the 53
// columns before the Page field, the name giving way from its front ("..." and its end).
std::string shown(const std::string& head, const std::string& name, const std::string& tail) {
  const std::size_t room = 53 - head.size() - tail.size();
  return head + (name.size() <= room ? name : "..." + name.substr(name.size() - room + 3)) + tail;
}

// The export: Ctrl+T at 0x100, Ctrl+G to 0x1FF, Ctrl+C, F and a name.
struct Exported {
  std::string message;
  std::string question;  // the line after the name (the overwrite question, when asked)
  std::string row2_before, row2_after;
  int beeps = 0;  // rung over the whole run
};

// `before` runs first, reading its answers from `before_input`.
Exported export_with(const std::string& edited, const std::string& input, const Keys& after_f,
                     const Keys& before = {}, const std::string& before_input = "") {
  Session s;
  Screens seen(s);
  s.stdin_text(before_input + "0x100\n0x1FF\n" + input);
  const Keys ks = before + Keys{ctrl_g, ctrl_t, ctrl_g, ctrl_c, from_char('F')} + after_f;
  for (keystroke k : ks) s.keys({k});
  s.keys({esc, from_char('N')});
  s.run({edited});
  Exported r;
  const std::size_t n = ks.size();
  r.message = notice_line(seen.at_key[n]);
  r.question = row_text(seen.at_key[n - after_f.size()], 2, 1, 80);
  r.row2_before = row_text(seen.at_key[n - after_f.size() - 3], 2, 54, 80);
  r.row2_after = row_text(seen.at_key[n], 2, 54, 80);
  r.beeps = s.host.ui.beeps;
  return r;
}

TEST(CopyToFile, WritesTheSelectionWithTheChangesIntoANewFile) {
  TempFile f(sample());
  const std::string out = f.dir() + "/OUT.BIN";
  // 77 typed at 0x1FF before the selection is made.
  const Exported r =
      export_with(f.path(), out + "\n", {}, {ctrl_g, from_char('7'), from_char('7')}, "0x1FF\n");
  std::string want = sample().substr(0x100, 0x100);
  want[0xFF] = 0x77;
  EXPECT_EQ(read_whole_file(out), want);
  EXPECT_EQ(r.message, shown("256 bytes written to ", out, ""));
  EXPECT_EQ(r.row2_after, r.row2_before);
  EXPECT_EQ(f.contents(), sample()) << "the edited file is untouched";
}

// The name is taken as typed, as the compare's is: a name outside ASCII is the file written,
// and one holding a control code is quoted on the message line as on standard error.
TEST(CopyToFile, TheNameTypedIsTheFileWritten) {
  TempFile f(sample());
  const struct {
    std::string name, message;
  } cases[] = {
      {"donn\xC3\xA9"
       "es.bin",
       "256 bytes written to "},
      {"a\tb", "256 bytes written to "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = f.dir() + "/" + c.name;
    const Exported r = export_with(f.path(), out + "\n", {});
    EXPECT_EQ(read_whole_file(out), sample().substr(0x100, 0x100));
    EXPECT_EQ(r.message.substr(0, c.message.size()), c.message);
    EXPECT_EQ(r.message.find('\t'), std::string::npos) << "the tab is shown quoted";
  }
}

TEST(CopyToFile, AnExistingFileIsOverwrittenOnlyOnY) {
  const struct {
    keystroke answer;
    bool overwritten;
  } cases[] = {
      {from_char('Y'), true}, {from_char('y'), true}, {from_char('N'), false}, {esc, false}};
  for (const auto& c : cases) {
    TempFile f(sample());
    const std::string out = f.dir() + "/old";
    const std::string old(1000, 'x');  // longer than the export: cut to it
    write_whole_file(out, old);
    const Exported r = export_with(f.path(), out + "\n", {c.answer});
    const std::string asked = out + " exists: overwrite (Y/N)?";
    EXPECT_EQ(r.question.substr(0, asked.size()), asked) << c.answer;
    EXPECT_EQ(read_whole_file(out), c.overwritten ? sample().substr(0x100, 0x100) : old);
    if (!c.overwritten) {
      EXPECT_EQ(r.message, "256 bytes selected") << "the question cleared";
    }
  }
}

TEST(CopyToFile, TheEditedFileIsRefusedUnderAnyName) {
  TempFile f(sample(), "edited.bin");
  const std::string link = f.dir() + "/link", hard = f.dir() + "/hard";
  ASSERT_EQ(::symlink(f.path().c_str(), link.c_str()), 0);
  ASSERT_EQ(::link(f.path().c_str(), hard.c_str()), 0);
  for (const std::string& name : {f.path(), link, hard}) {
    const Exported r = export_with(f.path(), name + "\n", {});
    EXPECT_EQ(r.message, shown("", name, " is the file being edited"));
    EXPECT_EQ(f.contents(), sample()) << name;
  }
  ::unlink(link.c_str());
  ::unlink(hard.c_str());
}

TEST(CopyToFile, ErrorsAreNamed) {
  TempFile f(sample());
  const std::string dir = f.dir() + "/d";
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  const std::string fifo = f.dir() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string name;
    std::string shown_name, tail;
  } cases[] = {
      {"/nonexistent-pemzo-dir/x", "/nonexistent-pemzo-dir/x", ": No such file or directory"},
      {dir, dir, " is not a regular file"},
      {"/dev/null", "/dev/null", " is not a regular file"},
      {fifo, fifo, " is not a regular file"},  // and no wait for a reader
      // Glyphs whose code page 437 byte the console acts on (BEL, LF) are shown as '?'.
      {"/nonexistent-\xE2\x80\xA2-\xE2\x97\x99/x", "/nonexistent-?-?/x",
       ": No such file or directory"},
  };
  for (const auto& c : cases) {
    const Exported r = export_with(f.path(), c.name + "\n", {});
    EXPECT_EQ(r.message, shown("", c.shown_name, c.tail)) << c.name;
    EXPECT_EQ(r.beeps, 0) << c.name;
  }
  // An empty name asks nothing and writes nothing.
  const Exported none = export_with(f.path(), "\n", {});
  EXPECT_EQ(none.message, "256 bytes selected");
  ::rmdir(dir.c_str());
  ::unlink(fifo.c_str());
}

TEST(CopyToFile, EscDuringTheWriteRemovesThePartialFile) {
  TempFile f("");
  const file_offset size = file_offset{64} << 20;
  ASSERT_TRUE(make_sparse_file(f.path(), size));
  const std::string out = f.dir() + "/part";
  const CancelledScan r = cancel_long_scan(f.path(), "0x3FFFFFF\n" + out + "\n",
                                           {ctrl_t, ctrl_g, ctrl_c, from_char('F')});
  EXPECT_TRUE(r.progress_seen);
  EXPECT_EQ(notice_line(r.last), shown("Cancelled; ", out, " removed"));
  EXPECT_NE(::access(out.c_str(), F_OK), 0) << "the partial file is gone";
}

}  // namespace
}  // namespace pemzo::test
