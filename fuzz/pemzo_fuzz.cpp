// libFuzzer target: the real editor, headless, on a file built from the input, driven by
// keystrokes taken from the rest of the input. After every key it checks what must hold
// whatever the user types, and traps on the first violation.
//
// Input layout:
//   byte 0      file length code: 0..127 bytes, then steps of 16 up to 1136, then of 64 up to
//               4160; codes 240..255 are sparse files of sizes near 2^32 and 2^63 (2^63 - 1 the
//               largest) on page and search-block boundaries, which hold the pattern in their
//               first and last 4160 bytes and zeros between
//   byte 1      k = byte % 33 literal bytes follow; the file repeats them (bytes 0, 1, 2, ... when
//               k is 0), so that searches have something to find
//   k bytes     the literal bytes
//   byte        flags: 1 prompts typed on the terminal, 2 a clock that runs (long-search progress
//               and its Esc), 4 the -b switch, 8 a journal of 40 changes (--changes=40)
//   byte        m, then m bytes of standard input (the prompts' answers when they are not typed)
//   the rest    keys, two bytes each (see key_from); F9 hh ll is the keystroke word 0xhhll
//               itself, as the seeds name their keys; 0xF8 and three bytes are a mouse report
//               (see mouse_from); a pair F7 n is a paste of the n % 65 bytes after it
//
// What is checked before every key is taken, and once more after the run:
//   - the cursor stands on a byte of the file (at 0 in an empty file) and on the displayed page;
//   - the cursor's cell stands on the data rows and the screen, on its high or low digit;
//   - change_count equals the number of live entries, with at most one live entry per offset,
//     each on a byte of the file, and the steps for undo and redo within their limit;
//   - page_buffer holds the file's bytes of the displayed page with the live changes laid over;
//   - the file holds what Ctrl+W wrote and nothing else. After the run it holds, on top of
//     that, exactly the live changes when the user answered Y. (In a sparse file the bytes compared
//     are its two ends, the bytes of the live changes, and every page the editor loads.)
//
// A search stops after 64 blocks (a stop signal the host reports once), so that a search
// through 2^63 bytes does not outlast the run.

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/keys.h"
#include "commands/editor.h"
#include "editing/document_access.h"
#include "flow/startup.h"
#include "screen/key_table.h"
#include "screen/layout.h"
#include "support/headless.h"

namespace {

using pemzo::Editor;
using pemzo::file_offset;
using pemzo::keystroke;
using pemzo::test::HeadlessHost;

// Keys beyond the key table's: the keys that enter bytes or answer questions, keys that share a
// code with a command, and a second place for the keys that move furthest.
constexpr keystroke extra_keys[] = {
    pemzo::keys::f7,
    pemzo::keys::f8,
    'F',
    'H',
    pemzo::keys::enter,
    pemzo::keys::backspace,
    pemzo::keys::tab,
    pemzo::keys::keypad_up,
    pemzo::keys::alt_close_bracket,
    pemzo::keys::ctrl_break,
    'Y',
    'y',
    'N',
    'n',
    'A',
    pemzo::keys::right,
    pemzo::keys::down,
    pemzo::keys::page_down,
};

// A key table row the fuzz presses as a key: the terminal's own keys never reach the editor,
// and mouse reports are made whole below.
constexpr bool pressed(const pemzo::KeyRow& r) {
  return r.how != pemzo::key_dispatch::by_terminal && r.key != pemzo::keys::mouse_report;
}

constexpr std::size_t named_key_count() {
  std::size_t n = sizeof extra_keys / sizeof extra_keys[0];
  for (const pemzo::KeyRow& r : pemzo::key_rows) n += pressed(r);
  return n;
}

// Named keys, so that most key words do something the editor knows: every key of the key table
// in its order, then the extra keys. (The seeds name their keys by the word, F9 hh ll, so that
// a key added to the table shifts no seed's keys.)
constexpr std::array<keystroke, named_key_count()> make_named_keys() {
  std::array<keystroke, named_key_count()> t{};
  std::size_t i = 0;
  for (const pemzo::KeyRow& r : pemzo::key_rows)
    if (pressed(r)) t[i++] = r.key;
  for (keystroke k : extra_keys) t[i++] = k;
  return t;
}

constexpr std::array<keystroke, named_key_count()> named_keys = make_named_keys();
constexpr char hex_chars[] = "0123456789abcdefABCDEF";

// Two input bytes -> one keystroke word: mostly named keys and hex digits, then printable
// characters, then any scan code or any character code.
keystroke key_from(std::uint8_t a, std::uint8_t b) {
  if (a < 0x80) return named_keys[b % named_keys.size()];
  if (a < 0xC0) return pemzo::keys::from_char(static_cast<unsigned char>(hex_chars[b % 22]));
  if (a < 0xF0) return pemzo::keys::from_char(static_cast<unsigned char>(0x20 + b % 95));
  if (a < 0xF8) return static_cast<keystroke>(b << 8);
  return b;
}

// Three input bytes -> a mouse report on or around the editor's screen: presses of each
// button, releases, the wheel both ways and other reports.
pemzo::MouseReport mouse_from(std::uint8_t kind, std::uint8_t column, std::uint8_t row) {
  using Kind = pemzo::MouseReport::Kind;
  static constexpr Kind kinds[] = {Kind::press,    Kind::press,      Kind::release,
                                   Kind::wheel_up, Kind::wheel_down, Kind::other};
  return {kinds[kind % 6], kind / 6 % 3, 1 + column % 96, 1 + row % 30};
}

constexpr file_offset window = 4160;  // the bytes at each end of a sparse file that hold data

file_offset file_length_from(std::uint8_t code) {
  constexpr file_offset g4 = file_offset{1} << 32, top = INT64_MAX;
  static constexpr file_offset huge[16] = {g4 - 257,  g4 - 256,  g4 - 1,     g4,
                                           g4 + 1,    g4 + 255,  g4 + 256,   g4 + 257,
                                           top,       top - 1,   top - 254,  top - 255,
                                           top - 256, top - 511, top - 4096, top - (1 << 20) + 1};
  if (code < 128) return code;
  if (code < 192) return 128 + (code - 128) * 16;
  if (code < 240) return 1152 + (code - 192) * 64;
  return huge[code - 240];
}

// The file as it was made: the pattern at both ends (all of a small file), zeros between.
struct Original {
  file_offset length = 0;
  std::string literal;
  std::vector<pemzo::JournalEntry> written;  // what Ctrl+W wrote, in the order written
  bool sparse() const { return length > 2 * window; }
  std::uint8_t at(file_offset i) const {
    for (auto w = written.rbegin(); w != written.rend(); ++w)
      if (w->offset == i) return w->new_byte;
    if (sparse() && i >= window && i < length - window) return 0;
    if (literal.empty()) return static_cast<std::uint8_t>(i & 0xFF);
    return static_cast<std::uint8_t>(literal[static_cast<std::size_t>(i % literal.size())]);
  }
};

// The file's byte at `i` with every live change of the journal laid over it.
std::uint8_t with_live_changes(const Original& original, const Editor& e, file_offset i) {
  for (const auto& entry : pemzo::DocumentAccess::journal(e.doc).entries)
    if (entry.active == 1 && entry.offset == i) return entry.new_byte;
  return original.at(i);
}

// A search that runs for more than 64 blocks is stopped with a stop signal, reported once:
// the search is cancelled and the run goes on.
class FuzzHost : public HeadlessHost {
 public:
  std::int64_t now_ms() override {
    ++clock_reads_;
    return HeadlessHost::now_ms();
  }
  int stop_signal() override {
    if (clock_reads_ > 64) {
      clock_reads_ = 0;
      return SIGTERM;
    }
    return HeadlessHost::stop_signal();
  }
  void key_taken() { clock_reads_ = 0; }

 private:
  int clock_reads_ = 0;
};

[[noreturn]] void fail(const char* what, const Editor& e) {
  const auto& s = e.st;
  std::fprintf(stderr,
               "pemzo_fuzz: invariant failed: %s\n  cursor %lld low %d area %d page_start %lld "
               "bytes_in_page %d last_offset %lld changes %d\n",
               what, static_cast<long long>(s.cursor.offset), s.cursor.low_nibble(),
               static_cast<int>(s.cursor.area), static_cast<long long>(e.doc.page().start),
               e.doc.page().bytes_in_page, static_cast<long long>(s.last_offset),
               e.doc.change_count());
  __builtin_trap();
}

// Whether the file on disk is `original`, with the live changes when `changed`: its length, its
// two ends (all of a small file) and the bytes of the live changes.
bool file_is(int fd, const Original& original, const Editor& e, bool changed) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_size != original.length) return false;
  auto expected = [&](file_offset i) {
    return changed ? with_live_changes(original, e, i) : original.at(i);
  };
  auto same = [&](file_offset from, file_offset to) {
    std::uint8_t buf[window];
    const auto n = static_cast<std::size_t>(to - from);
    if (n > 0 && pread(fd, buf, n, from) != static_cast<ssize_t>(n)) return false;
    for (std::size_t k = 0; k < n; ++k)
      if (buf[k] != expected(from + static_cast<file_offset>(k))) return false;
    return true;
  };
  const file_offset head = std::min(original.length, window);
  if (!same(0, head) || !same(std::max(head, original.length - window), original.length))
    return false;
  for (const auto& entry : pemzo::DocumentAccess::journal(e.doc).entries)
    if (entry.active == 1 && entry.offset >= 0 && entry.offset < original.length &&
        !same(entry.offset, entry.offset + 1))
      return false;
  for (const auto& entry : original.written)
    if (entry.offset >= 0 && entry.offset < original.length &&
        !same(entry.offset, entry.offset + 1))
      return false;
  return true;
}

void check_state(const Editor& e, const Original& original) {
  const auto& s = e.st;
  const file_offset length = original.length;
  const file_offset page_start = e.doc.page().start;
  // Nothing drawn yet: the run ended before the first screen.
  if (e.view.last_highlighted_start < 0) return;
  if (s.last_offset != length - 1) fail("last_offset is not the file's length - 1", e);

  if (length == 0) {
    if (s.cursor.offset != 0) fail("cursor off 0 in an empty file", e);
  } else {
    if (s.cursor.offset < 0 || s.cursor.offset > s.last_offset) fail("cursor off the file", e);
    if (s.cursor.offset < page_start || s.cursor.offset - page_start >= s.geometry.page_size)
      fail("cursor off the displayed page", e);
  }
  if (s.cursor.digit != pemzo::Digit::high && s.cursor.digit != pemzo::Digit::low)
    fail("the digit is neither the high nor the low one", e);
  // low_nibble is not checked in the character area: a text search keeps it as it was, and
  // only a later hex search reads it there.
  const pemzo::ScreenPos cell = cursor_cell(s.cursor, e.view.columns, s.geometry);
  if (cell.row < pemzo::layout::first_data_row || cell.row > s.geometry.last_page_row() ||
      cell.column < 1 || cell.column > e.console.columns())
    fail("the cursor's cell is off the data rows", e);

  int live = 0;
  std::set<file_offset> offsets;
  for (const auto& entry : pemzo::DocumentAccess::journal(e.doc).entries) {
    if (entry.active != 1) continue;
    ++live;
    if (!offsets.insert(entry.offset).second) fail("two live entries for one offset", e);
    if (entry.offset < 0 || entry.offset >= length) fail("a live entry off the file", e);
    if (original.at(entry.offset) != entry.old_byte)
      fail("a live entry's old byte is not the file's", e);
  }
  if (live != e.doc.change_count()) fail("change_count differs from the live entries", e);
  if (e.doc.steps().byte_count() > e.doc.step_limit()) fail("the steps passed their limit", e);

  // The displayed page in memory: the file's bytes with the live changes over them.
  const file_offset in_page =
      std::min<file_offset>(s.geometry.page_size, std::max<file_offset>(length - page_start, 0));
  if (e.view.last_highlighted_start != page_start)
    fail("the page in memory is not the one drawn", e);
  if (e.doc.page().bytes_in_page != in_page)
    fail("bytes_in_page is not the page's share of the file", e);
  for (int k = 0; k < e.doc.page().bytes_in_page; ++k) {
    if (e.doc.page().page_buffer[static_cast<std::size_t>(k)] !=
        with_live_changes(original, e, page_start + k))
      fail("page_buffer differs from the file with its live changes", e);
  }
}

// One private directory for the whole run (on tmpfs, which takes files of any size, when there
// is one), which is also the working directory, so that the files Ctrl+C writes land there; the
// file is rewritten for every input.
const std::string& work_file() {
  static const std::string path = [] {
    char templ[] = "/dev/shm/pemzo-fuzz-XXXXXX";
    if (access("/dev/shm", W_OK) != 0) std::strcpy(templ, "/tmp/pemzo-fuzz-XXXXXX");
    if (mkdtemp(templ) == nullptr || chdir(templ) != 0) __builtin_trap();
    return std::string(templ) + "/fuzz.bin";
  }();
  return path;
}

// Remove what the input's Ctrl+C wrote into the working directory.
void remove_exports() {
  DIR* dir = opendir(".");
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && name != "fuzz.bin") unlink(name.c_str());
  }
  closedir(dir);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };

  Original original;
  original.length = file_length_from(next());
  const std::size_t k = next() % 33;
  for (std::size_t i = 0; i < k && at < size; ++i) original.literal += static_cast<char>(next());
  const std::uint8_t flags = next();
  const std::size_t m = next();
  std::string stdin_text;
  for (std::size_t i = 0; i < m && at < size; ++i) stdin_text += static_cast<char>(next());

  const std::string& path = work_file();
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) __builtin_trap();
  if (ftruncate(fd, original.length) != 0) {
    close(fd);  // a file system that cannot hold this size: nothing to try
    return 0;
  }
  // The two ends (all of a small file) hold the pattern.
  const file_offset head = std::min(original.length, window);
  const file_offset tail = std::max(head, original.length - window);
  for (const auto& [from, to] :
       {std::pair{file_offset{0}, head}, std::pair{tail, original.length}}) {
    std::string bytes;
    for (file_offset i = from; i < to; ++i) bytes += static_cast<char>(original.at(i));
    if (pwrite(fd, bytes.data(), bytes.size(), from) != static_cast<ssize_t>(bytes.size()))
      __builtin_trap();
  }

  FuzzHost host;
  host.prompts_terminal = (flags & 1) != 0;
  host.clock_step = (flags & 2) != 0 ? 40 : 0;
  host.stdin_text = stdin_text;
  while (at + 1 < size) {
    if (data[at] == 0xF8 && at + 3 < size) {
      host.ui.push_mouse(mouse_from(data[at + 1], data[at + 2], data[at + 3]));
      at += 4;
      continue;
    }
    if (data[at] == 0xF9 && at + 2 < size) {
      host.ui.push_key(static_cast<keystroke>(data[at + 1] << 8 | data[at + 2]));
      at += 3;
      continue;
    }
    if (data[at] == 0xF7) {
      const std::size_t n = std::min<std::size_t>(data[at + 1] % 65, size - at - 2);
      host.ui.push_paste(std::string(reinterpret_cast<const char*>(data + at + 2), n));
      at += 2 + n;
      continue;
    }
    host.ui.push_key(key_from(data[at], data[at + 1]));
    at += 2;
  }

  // The bookmarks (Ctrl+X) are kept in the private directory, and each input starts without any:
  // the run never reads or writes the user's state, and inputs do not depend on each other.
  const std::string state_home = work_file().substr(0, work_file().rfind('/')) + "/state";
  host.env["XDG_STATE_HOME"] = state_home;
  unlink((state_home + "/pemzo/bookmarks").c_str());
  unlink((state_home + "/pemzo/bookmarks.damaged").c_str());

  Editor e(host);
  // Ctrl+C writes only into the working directory.
  e.may_export_to = [](const std::string& name) { return name.find('/') == std::string::npos; };
  host.ui.before_key = [&](int) {
    host.key_taken();
    original.written = e.written_earlier;
    check_state(e, original);
    // Nothing but Ctrl+W's writes reaches the file before the user answers Y, and after Y no
    // key is read.
    if (!file_is(fd, original, e, false)) fail("the file changed before Y other than by Ctrl+W", e);
  };
  std::vector<std::string> args{"pemzo", path};
  if ((flags & 8) != 0) args.insert(args.begin() + 1, "--changes=40");
  if ((flags & 4) != 0) args.push_back("-b");
  const int status = pemzo::run_editor(e, args);

  original.written = e.written_earlier;
  check_state(e, original);
  const bool saved =
      e.st.quit_requested && e.st.saved_on_exit && !e.st.view_only && !e.keys.input_ended;
  if (!file_is(fd, original, e, saved))
    fail(saved ? "the save did not write exactly the live changes" : "the file changed without Y",
         e);
  // 4: the input ended after Ctrl+W had written, with changes since then dropped.
  const bool dropped = e.keys.input_ended && !e.written_earlier.empty();
  if (status != 0 && status != 129 && !(dropped && status == 4)) fail("unexpected exit status", e);
  close(fd);
  remove_exports();
  return 0;
}
