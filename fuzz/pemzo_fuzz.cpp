// libFuzzer target: the real editor, headless, on a small file built from the input, driven by
// keystrokes taken from the rest of the input. After every key it checks what must hold
// whatever the user types, and traps on the first violation.
//
// Input layout:
//   byte 0      file length code: 0..127 bytes, then steps of 16 up to 1152, then of 64 up to 5184
//   byte 1      k = byte % 33 literal bytes follow; the file repeats them (bytes 0, 1, 2, ... when
//               k is 0), so that searches have something to find
//   k bytes     the literal bytes
//   byte        flags: 1 prompts typed on the terminal, 2 a clock that runs (long-search progress
//               and its Esc), 4 the -b switch
//   byte        m, then m bytes of standard input (the prompts' answers when they are not typed)
//   the rest    keys, two bytes each (see key_from)
//
// What is checked before every key is taken, and once more after the run:
//   - the cursor stands on a byte of the file (at 0 in an empty file) and on the displayed page;
//   - the area state is coherent: ascii_column is 0 or the character cell of the cursor's byte,
//     low_nibble is 0 or 1;
//   - change_count equals the number of live entries, with at most one live entry per offset,
//     each on a byte of the file;
//   - page_buffer holds the file's bytes of the displayed page with the live changes laid over;
//   - the file holds what Ctrl+W wrote and nothing else. After the run it holds, on top of
//     that, exactly the live changes when the user answered Y.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/keys.h"
#include "commands/editor.h"
#include "flow/startup.h"
#include "screen/layout.h"
#include "support/headless.h"

namespace {

using pemzo::Editor;
using pemzo::file_offset;
using pemzo::keystroke;
using pemzo::test::HeadlessHost;

// Named keys, so that most key words do something the editor knows.
constexpr keystroke named_keys[] = {
    pemzo::keys::esc,
    pemzo::keys::f1,
    pemzo::keys::f2,
    pemzo::keys::f3,
    pemzo::keys::f4,
    pemzo::keys::f5,
    pemzo::keys::f6,
    pemzo::keys::f7,
    pemzo::keys::f8,
    pemzo::keys::f9,
    pemzo::keys::f10,
    pemzo::keys::f11,
    pemzo::keys::shift_f5,
    pemzo::keys::shift_f6,
    pemzo::keys::up,
    pemzo::keys::down,
    pemzo::keys::left,
    pemzo::keys::right,
    pemzo::keys::home,
    pemzo::keys::end,
    pemzo::keys::page_up,
    pemzo::keys::page_down,
    pemzo::keys::ctrl_home,
    pemzo::keys::ctrl_end,
    pemzo::keys::ctrl_page_up,
    pemzo::keys::ctrl_page_down,
    pemzo::keys::enter,
    pemzo::keys::backspace,
    pemzo::keys::tab,
    pemzo::keys::keypad_up,
    pemzo::keys::alt_close_bracket,
    pemzo::keys::ctrl_break,
    pemzo::keys::ctrl_g,
    pemzo::keys::ctrl_f,
    pemzo::keys::ctrl_n,
    pemzo::keys::ctrl_p,
    pemzo::keys::ctrl_u,
    pemzo::keys::ctrl_w,
    'Y',
    'y',
    'N',
    'n',
    pemzo::keys::right,
    pemzo::keys::down,
    pemzo::keys::page_down,
};
constexpr char hex_chars[] = "0123456789abcdefABCDEF";

// Two input bytes -> one keystroke word: mostly named keys and hex digits, then printable
// characters, then any scan code or any character code.
keystroke key_from(std::uint8_t a, std::uint8_t b) {
  if (a < 0x80) return named_keys[b % (sizeof named_keys / sizeof named_keys[0])];
  if (a < 0xC0) return pemzo::keys::from_char(static_cast<unsigned char>(hex_chars[b % 22]));
  if (a < 0xF0) return pemzo::keys::from_char(static_cast<unsigned char>(0x20 + b % 95));
  if (a < 0xF8) return static_cast<keystroke>(b << 8);
  return b;
}

std::size_t file_length_from(std::uint8_t code) {
  if (code < 128) return code;
  if (code < 192) return 128 + static_cast<std::size_t>(code - 128) * 16;
  return 1152 + static_cast<std::size_t>(code - 192) * 64;
}

[[noreturn]] void fail(const char* what, const Editor& e) {
  const auto& s = e.st;
  std::fprintf(stderr,
               "pemzo_fuzz: invariant failed: %s\n  cursor %lld low %d ascii %d page_start %lld "
               "bytes_in_page %d last_offset %lld changes %d\n",
               what, static_cast<long long>(s.cursor_offset), s.low_nibble, s.ascii_column,
               static_cast<long long>(s.page_start), s.bytes_in_page,
               static_cast<long long>(s.last_offset), e.journal.change_count);
  __builtin_trap();
}

std::string read_file(int fd) {
  std::string out;
  char buf[8192];
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, buf, sizeof buf, at);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    at += n;
  }
  return out;
}

// The file as it must stand on the disk: the original bytes with every write of Ctrl+W over
// them, in the order written.
std::string on_disk(const std::string& original, const Editor& e) {
  std::string disk = original;
  for (const auto& entry : e.written_earlier)
    if (entry.offset >= 0 && entry.offset < static_cast<file_offset>(disk.size()))
      disk[static_cast<std::size_t>(entry.offset)] = static_cast<char>(entry.new_byte);
  return disk;
}

// The original bytes with every live change of the journal laid over them.
std::string with_live_changes(const std::string& original, const Editor& e) {
  std::string expected = original;
  for (const auto& entry : e.journal.entries)
    if (entry.active == 1 && entry.offset >= 0 &&
        entry.offset < static_cast<file_offset>(expected.size()))
      expected[static_cast<std::size_t>(entry.offset)] = static_cast<char>(entry.new_byte);
  return expected;
}

void check_state(const Editor& e, const std::string& original) {
  const auto& s = e.st;
  const auto length = static_cast<file_offset>(original.size());
  if (s.page_start < 0) return;  // nothing drawn yet: the run ended before the first screen
  if (s.last_offset != length - 1) fail("last_offset is not the file's length - 1", e);

  if (length == 0) {
    if (s.cursor_offset != 0) fail("cursor off 0 in an empty file", e);
  } else {
    if (s.cursor_offset < 0 || s.cursor_offset > s.last_offset) fail("cursor off the file", e);
    if (s.cursor_offset < s.page_start || s.cursor_offset >= s.page_start + s.page_size)
      fail("cursor off the displayed page", e);
  }
  if (s.low_nibble != 0 && s.low_nibble != 1) fail("low_nibble is neither 0 nor 1", e);
  // low_nibble is not checked in the character area: a text search keeps it as it was, and
  // only a later hex search reads it there.
  if (s.ascii_column != 0 &&
      s.ascii_column != e.view.columns.ascii_first() + static_cast<int>(s.cursor_offset % 16))
    fail("ascii_column is not the cursor byte's character cell", e);

  int live = 0;
  std::set<file_offset> offsets;
  for (const auto& entry : e.journal.entries) {
    if (entry.active != 1) continue;
    ++live;
    if (!offsets.insert(entry.offset).second) fail("two live entries for one offset", e);
    if (entry.offset < 0 || entry.offset >= length) fail("a live entry off the file", e);
    if (static_cast<std::uint8_t>(original[static_cast<std::size_t>(entry.offset)]) !=
        entry.old_byte)
      fail("a live entry's old byte is not the file's", e);
  }
  if (live != e.journal.change_count) fail("change_count differs from the live entries", e);

  // The displayed page in memory: the file's bytes with the live changes over them.
  const file_offset in_page =
      std::min<file_offset>(s.page_size, std::max<file_offset>(length - s.page_start, 0));
  if (s.bytes_in_page != in_page) fail("bytes_in_page is not the page's share of the file", e);
  const std::string expected = with_live_changes(original, e);
  for (int k = 0; k < s.bytes_in_page; ++k) {
    if (s.page_buffer[static_cast<std::size_t>(k)] !=
        static_cast<std::uint8_t>(expected[static_cast<std::size_t>(s.page_start + k)]))
      fail("page_buffer differs from the file with its live changes", e);
  }
}

// One private directory for the whole run; the file is rewritten for every input.
const std::string& work_file() {
  static const std::string path = [] {
    char templ[] = "/tmp/pemzo-fuzz-XXXXXX";
    if (mkdtemp(templ) == nullptr) __builtin_trap();
    return std::string(templ) + "/fuzz.bin";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };

  const std::size_t length = file_length_from(next());
  const std::size_t k = next() % 33;
  std::string literal;
  for (std::size_t i = 0; i < k && at < size; ++i) literal += static_cast<char>(next());
  std::string original(length, '\0');
  for (std::size_t i = 0; i < length; ++i)
    original[i] = literal.empty() ? static_cast<char>(i & 0xFF) : literal[i % literal.size()];
  const std::uint8_t flags = next();
  const std::size_t m = next();
  std::string stdin_text;
  for (std::size_t i = 0; i < m && at < size; ++i) stdin_text += static_cast<char>(next());

  const std::string& path = work_file();
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) __builtin_trap();
  if (!original.empty() &&
      write(fd, original.data(), original.size()) != static_cast<ssize_t>(original.size()))
    __builtin_trap();

  HeadlessHost host;
  host.prompts_terminal = (flags & 1) != 0;
  host.clock_step = (flags & 2) != 0 ? 40 : 0;
  host.stdin_text = stdin_text;
  for (; at + 1 < size; at += 2) host.ui.push_key(key_from(data[at], data[at + 1]));

  Editor e(host);
  host.ui.before_key = [&](int) {
    const std::string disk = on_disk(original, e);
    check_state(e, disk);
    // Nothing but Ctrl+W's writes reaches the file before the user answers Y, and after Y no
    // key is read.
    if (read_file(fd) != disk) fail("the file changed before Y other than by Ctrl+W", e);
  };
  std::vector<std::string> args{"pemzo", path};
  if ((flags & 4) != 0) args.push_back("-b");
  const int status = pemzo::run_editor(e, args);

  const std::string disk = on_disk(original, e);
  check_state(e, disk);
  const bool saved =
      e.st.quit_requested && e.journal.changes_pending && !e.st.view_only && !e.keys.input_ended;
  const std::string now = read_file(fd);
  if (now != (saved ? with_live_changes(disk, e) : disk))
    fail(saved ? "the save did not write exactly the live changes" : "the file changed without Y",
         e);
  if (status != 0 && status != 129) fail("unexpected exit status", e);
  close(fd);
  return 0;
}
