#include "golden/golden_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "base/keys.h"
#include "screen/glyphs.h"
#include "support/harness.h"
#include "terminal/key_decoder.h"
#include "terminal/key_input.h"

namespace pemzo::golden {

namespace {

using test::HeadlessUi;

// Decodes the script's bursts as the terminal layer does (the fixed table of the known
// terminal families, no terminfo entry, so the host's terminfo plays no part) and queues what
// they make on the headless terminal. Each burst is followed by a quiet moment on a clock of
// our own, long enough to settle a lone Esc or a paste without its end: no real time passes.
// Returns the number of inputs queued before each snap; *total is the number of them all. A
// snap right before a pause is taken by the pause itself (`snap_in_pause`, with the number of
// inputs before it), as the screen then is what the editor shows while it waits.
std::vector<int> queue_script(const GoldenCase& c, HeadlessUi& ui, bool mouse, int* total,
                              const std::function<void(int)>& snap_in_pause) {
  terminal::KeyInput input{terminal::KeyDecoder(terminal::fallback_sequences())};
  input.set_mouse_reports(mouse);
  std::int64_t now = 0;
  int queued = 0;
  std::vector<int> snaps;
  int snaps_waiting = 0;  // snaps not yet bound to the input or pause after them
  const bool any_snap = std::any_of(c.script.begin(), c.script.end(), [](const ScriptItem& i) {
    return i.kind == ScriptItem::Kind::snap;
  });
  auto take = [&](const InputEvent& e) {
    ++queued;
    if (e.kind == InputEvent::Kind::paste) {
      ui.push_paste(e.text, e.cut);
    } else if (e.key == keys::mouse_report) {
      const std::optional<MouseReport> r = input.take_mouse_report();
      ui.push_mouse(r ? *r : MouseReport{});
    } else if (e.key == 0 && !input.text().empty()) {
      ui.type_characters(input.text());  // a character outside ASCII: word 0 and its bytes
    } else {
      ui.push_key(e.key);
    }
  };
  // Takes every input the bytes fed so far make; with `settle`, also what waits for a pause.
  auto drain = [&](bool settle) {
    for (int guard = 0; guard < 100000; ++guard) {
      int wait_ms = -1;
      if (std::optional<InputEvent> e = input.next_input(now, &wait_ms)) {
        take(*e);
        continue;
      }
      if (!settle || wait_ms < 0) return;
      now += std::max(wait_ms, 1);
      input.nothing_ready(now);
    }
    throw std::runtime_error("the key input never settled");
  };
  for (const ScriptItem& item : c.script) {
    switch (item.kind) {
      case ScriptItem::Kind::snap:
        ++snaps_waiting;
        break;
      case ScriptItem::Kind::pause: {
        drain(true);
        const int n = std::exchange(snaps_waiting, 0), before = queued;
        ui.push_pause([n, before, snap_in_pause] {
          for (int k = 0; k < n; ++k) snap_in_pause(before);
        });
        break;
      }
      case ScriptItem::Kind::burst: {
        for (; snaps_waiting > 0; --snaps_waiting) snaps.push_back(queued);
        std::string_view rest = item.bytes;
        while (!rest.empty()) {
          const std::size_t n = std::min(rest.size(), input.room());
          if (n == 0) throw std::runtime_error("the key input takes no more bytes");
          input.feed(rest.substr(0, n));
          rest.remove_prefix(n);
          drain(false);
        }
        now += 1;
        input.nothing_ready(now);
        drain(true);
        break;
      }
    }
  }
  for (; snaps_waiting > 0; --snaps_waiting) snaps.push_back(queued);
  if (snaps.empty() && !any_snap && queued > 0) snaps.push_back(queued - 1);
  *total = queued;
  return snaps;
}

class ScratchDir {
 public:
  ScratchDir() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/pemzo-golden-XXXXXX";
    if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
  }
  ~ScratchDir() {
    const std::string cmd = "rm -rf '" + path_ + "'";
    if (std::system(cmd.c_str()) != 0) {
    }
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void make_file(const std::string& path, const FileRecipe& r) {
  test::write_whole_file(path, "");
  std::int64_t pos = 0;
  for (const FilePart& p : r.parts) {
    switch (p.kind) {
      case FilePart::Kind::at:
        pos = p.value;
        break;
      case FilePart::Kind::sparse: {
        const int fd = ::open(path.c_str(), O_WRONLY);
        const bool ok = fd >= 0 && ::ftruncate(fd, p.value) == 0;
        if (fd >= 0) ::close(fd);
        if (!ok) throw std::runtime_error("cannot size " + r.name);
        break;
      }
      case FilePart::Kind::bytes:
        if (!test::write_at(path, pos, p.bytes)) throw std::runtime_error("cannot write " + r.name);
        pos += static_cast<std::int64_t>(p.bytes.size());
        break;
    }
  }
}

std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.insert(n);
    }
    ::closedir(d);
  }
  return names;
}

std::string hex2(unsigned char b) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", b);
  return buf;
}

std::string offset8(std::size_t at) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%08zX", at);
  return buf;
}

// Rows of 16 bytes as hex and characters.
std::string hex_dump(const std::string& bytes, std::size_t from = 0) {
  std::string s;
  for (std::size_t row = 0; row < bytes.size(); row += 16) {
    s += "  " + offset8(from + row) + ":";
    std::string chars;
    for (std::size_t i = row; i < row + 16; ++i) {
      if (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        s += " " + hex2(b);
        chars += b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
      } else {
        s += "   ";
      }
    }
    s += "  |" + chars + "|\n";
  }
  return s;
}

// A file as its recipe makes it, without holding its bytes: its length and the bytes written.
struct MadeFile {
  std::int64_t length = 0;
  std::vector<std::pair<std::int64_t, std::string>> writes;  // in order; later ones win

  explicit MadeFile(const FileRecipe& r) {
    std::int64_t pos = 0;
    for (const FilePart& p : r.parts) {
      if (p.kind == FilePart::Kind::at) pos = p.value;
      if (p.kind == FilePart::Kind::sparse) length = std::max(length, p.value);
      if (p.kind != FilePart::Kind::bytes) continue;
      writes.emplace_back(pos, p.bytes);
      pos += static_cast<std::int64_t>(p.bytes.size());
      length = std::max(length, pos);
    }
  }
  // The bytes from `at`, `n` of them (within the length).
  std::string bytes(std::int64_t at, std::int64_t n) const {
    std::string out(static_cast<std::size_t>(n), '\0');
    for (const auto& [from, text] : writes) {
      const std::int64_t lo = std::max(at, from);
      const std::int64_t hi = std::min(at + n, from + static_cast<std::int64_t>(text.size()));
      for (std::int64_t i = lo; i < hi; ++i)
        out[static_cast<std::size_t>(i - at)] = text[static_cast<std::size_t>(i - from)];
    }
    return out;
  }
};

// The ranges of the file at `fd` that may hold data: what the recipe wrote and every extent
// the file system keeps data in (a hole reads as zeros, as the recipe's holes are), merged.
std::vector<std::pair<std::int64_t, std::int64_t>> ranges_to_compare(int fd, const MadeFile& m,
                                                                     std::int64_t length) {
  std::vector<std::pair<std::int64_t, std::int64_t>> r;
  for (const auto& [from, text] : m.writes)
    r.emplace_back(from, from + static_cast<std::int64_t>(text.size()));
  for (off_t at = 0; at < length;) {
    const off_t data = ::lseek(fd, at, SEEK_DATA);
    if (data < 0) break;
    off_t hole = ::lseek(fd, data, SEEK_HOLE);
    if (hole < 0) hole = length;
    r.emplace_back(data, hole);
    at = hole;
  }
  std::sort(r.begin(), r.end());
  std::vector<std::pair<std::int64_t, std::int64_t>> merged;
  for (const auto& [lo, hi] : r) {
    if (!merged.empty() && lo <= merged.back().second)
      merged.back().second = std::max(merged.back().second, hi);
    else
      merged.emplace_back(lo, hi);
  }
  return merged;
}

// What became of a file the case made: its changed bytes, one line each.
std::string compare_file(const std::string& path, const FileRecipe& recipe) {
  constexpr int shown = 64;
  const MadeFile made(recipe);
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return recipe.name + ": gone\n";
  const std::int64_t length = ::lseek(fd, 0, SEEK_END);
  std::string lines, added;
  std::int64_t changed = 0;
  const std::int64_t common = std::min(made.length, length);
  for (const auto& [lo, range_end] : ranges_to_compare(fd, made, length)) {
    for (std::int64_t at = lo; at < range_end; at += 1 << 20) {
      const std::int64_t n = std::min<std::int64_t>(range_end - at, 1 << 20);
      std::string now(static_cast<std::size_t>(n), '\0');
      const ssize_t got = ::pread(fd, now.data(), now.size(), at);
      now.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
      const std::int64_t in_both = std::max<std::int64_t>(0, std::min(n, common - at));
      const std::string was = made.bytes(at, in_both);
      for (std::int64_t i = 0; i < in_both && i < static_cast<std::int64_t>(now.size()); ++i) {
        if (was[i] == now[i]) continue;
        if (++changed <= shown)
          lines += "  " + offset8(static_cast<std::size_t>(at + i)) + ": " +
                   hex2(static_cast<unsigned char>(was[i])) + " -> " +
                   hex2(static_cast<unsigned char>(now[i])) + "\n";
      }
    }
  }
  if (length > made.length) {
    std::string tail(static_cast<std::size_t>(std::min<std::int64_t>(length - made.length, 256)),
                     '\0');
    const ssize_t got = ::pread(fd, tail.data(), tail.size(), made.length);
    tail.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    added = "  added at the end:\n" + hex_dump(tail, static_cast<std::size_t>(made.length));
  }
  ::close(fd);
  if (changed > shown) lines += "  ... and " + std::to_string(changed - shown) + " more\n";
  std::string s = recipe.name + ": ";
  if (made.length == length)
    s += std::to_string(length) + " bytes, ";
  else
    s += std::to_string(made.length) + " -> " + std::to_string(length) + " bytes, ";
  s += changed == 0 ? "no byte changed\n" : std::to_string(changed) + " changed:\n";
  return s + lines + added;
}

// The text's lines, each after a bar; control codes and backslashes escaped.
std::string quote_lines(const std::string& t) {
  if (t.empty()) return "  (nothing)\n";
  std::string s = "|";
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c == '\n') {
      s += "\n";
      if (i + 1 < t.size()) s += "|";
    } else if (c < 0x20 || c == 0x7F || c == '\\') {
      s += c == '\\' ? "\\\\" : "\\x" + hex2(c);
    } else {
      s += static_cast<char>(c);
    }
  }
  if (t.back() != '\n') s += "\n(no newline at the end)\n";
  return s;
}

const char* colour_name(int n) {
  static const char* const names[] = {"black",     "blue",          "green",       "cyan",
                                      "red",       "magenta",       "brown",       "light grey",
                                      "dark grey", "light blue",    "light green", "light cyan",
                                      "light red", "light magenta", "yellow",      "white"};
  return names[n & 15];
}

}  // namespace

Outcome play(const GoldenCase& c) {
  ScratchDir dir;
  std::set<std::string> made;
  for (const FileRecipe& r : c.files) {
    make_file(dir.path() + "/" + r.name, r);
    made.insert(r.name);
  }
  const bool mouse = std::find(c.args.begin(), c.args.end(), "--mouse") != c.args.end();

  Outcome o;
  {
    test::Session s;
    s.host.prompts_terminal = !c.prompts_from_stdin;
    s.host.stdin_text = c.stdin_text;
    s.host.columns = c.columns;
    s.host.rows = c.rows;
    int total = 0;
    std::vector<int> snaps = queue_script(c, s.host.ui, mouse, &total, [&](int before) {
      o.screens.push_back({"in a wait after input " + std::to_string(before), s.screen()});
    });
    std::size_t next = 0;
    s.host.ui.before_key = [&](int taken) {
      while (next < snaps.size() && snaps[next] <= taken) {
        o.screens.push_back({"before input " + std::to_string(snaps[next] + 1), s.screen()});
        ++next;
      }
    };
    char here[4096];
    if (::getcwd(here, sizeof here) == nullptr) throw std::runtime_error("getcwd failed");
    if (::chdir(dir.path().c_str()) != 0) throw std::runtime_error("chdir failed");
    o.status = s.run(c.args);
    if (::chdir(here) != 0) throw std::runtime_error("chdir back failed");
    for (; next < snaps.size(); ++next) o.screens.push_back({"at the end", s.screen()});
    o.unread = total - s.host.ui.keys_taken;
    o.out = s.host.out;
    o.err = s.host.err;
  }
  for (const FileRecipe& r : c.files) o.files += compare_file(dir.path() + "/" + r.name, r);
  for (const std::string& n : names_in(dir.path())) {
    if (made.count(n) != 0) continue;
    const std::string bytes = test::read_whole_file(dir.path() + "/" + n);
    o.files += n + ": new, " + std::to_string(bytes.size()) + " bytes:\n" +
               hex_dump(bytes.substr(0, 1024));
  }
  // Names on the screen and in the texts are the case's own; a full path would not be.
  o.out = test::replace_all(o.out, dir.path(), "$DIR");
  o.err = test::replace_all(o.err, dir.path(), "$DIR");
  return o;
}

std::string screens_text(const std::vector<Snapshot>& screens) {
  // Letters of their own for attributes the harness names none for, in order of appearance.
  const std::string spare = "ABCEFGIJKLMNOPQRTUVWXYZadefhijklmoqtuvwxz0123456789";
  std::string s;
  for (std::size_t k = 0; k < screens.size(); ++k) {
    const Console& c = screens[k].screen;
    std::string ruler = "    ";
    for (int col = 1; col <= c.columns(); ++col)
      ruler += col % 10 == 0 ? static_cast<char>('0' + col / 10 % 10) : col % 5 == 0 ? '+' : '-';
    std::map<std::uint8_t, char> letters;
    std::size_t spare_used = 0;
    auto letter = [&](std::uint8_t attr) {
      if (const auto it = letters.find(attr); it != letters.end()) return it->second;
      char l = test::attr_letter(attr);
      if (l == ' ') l = '_';  // a blank letter would read as no cell
      if (l == '?') l = spare_used < spare.size() ? spare[spare_used++] : '?';
      letters[attr] = l;
      return l;
    };
    if (k > 0) s += "\n";
    s += "screen " + std::to_string(k + 1) + ", " + screens[k].label + "\n";
    s += "cursor column " + std::to_string(c.cursor_column() + 1) + " row " +
         std::to_string(c.cursor_row() + 1) + (c.cursor_visible ? "" : " hidden") + "\n";
    s += ruler + "\n";
    for (int row = 1; row <= c.rows(); ++row) {
      char num[16];
      std::snprintf(num, sizeof num, "%2d |", row);
      s += num;
      for (int col = 1; col <= c.columns(); ++col) {
        const std::uint8_t ch = c.cell(col, row).ch;
        // The two blanks of the glyph table get marks of their own, so that every cell's byte
        // can be told from the text.
        s += ch == 0x00 ? "\u2400" : ch == 0xFF ? "\u237D" : cp437_utf8(ch);
      }
      s += "|\n";
    }
    s += "attributes\n";
    for (int row = 1; row <= c.rows(); ++row) {
      char num[16];
      std::snprintf(num, sizeof num, "%2d |", row);
      s += num;
      for (int col = 1; col <= c.columns(); ++col) s += letter(c.cell(col, row).attr);
      s += "|\n";
    }
    s += "legend\n";
    std::vector<std::pair<char, std::uint8_t>> used;
    for (const auto& [attr, l] : letters) used.emplace_back(l, attr);
    std::sort(used.begin(), used.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [l, attr] : used)
      s += std::string("  ") + l + " " + hex2(attr) + " " + colour_name(attr & 15) + " on " +
           colour_name((attr >> 4) & 7) + ((attr & 0x80) != 0 ? ", blinking" : "") + "\n";
  }
  return s;
}

std::string result_text(const Outcome& o) {
  std::string s = "status " + std::to_string(o.status) + "\n";
  if (o.unread > 0) s += "inputs left unread " + std::to_string(o.unread) + "\n";
  s += "stdout\n" + quote_lines(o.out);
  s += "stderr\n" + quote_lines(o.err);
  s += "files\n" + o.files;
  return s;
}

std::string line_diff(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  auto lines = [](const std::string& t) {
    std::vector<std::string> v;
    std::size_t at = 0;
    while (at < t.size()) {
      const std::size_t nl = t.find('\n', at);
      const std::size_t end = nl == std::string::npos ? t.size() : nl;
      v.push_back(t.substr(at, end - at));
      at = end + 1;
    }
    return v;
  };
  const std::vector<std::string> a = lines(expected), b = lines(actual);
  const std::size_t n = a.size(), m = b.size();
  // Longest common subsequence from the ends, then a walk that marks each line.
  std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
  std::vector<std::pair<char, std::string>> marked;
  std::size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && a[i] == b[j]) {
      marked.emplace_back(' ', a[i]);
      ++i;
      ++j;
    } else if (j < m && (i == n || lcs[i][j + 1] > lcs[i + 1][j])) {
      marked.emplace_back('+', b[j++]);
    } else {
      marked.emplace_back('-', a[i++]);
    }
  }
  constexpr std::size_t context = 2;
  std::string s = "--- expected\n+++ actual\n";
  std::size_t last_shown = 0;
  bool any = false;
  // The section a piece of the diff lies in: the last line before it that starts with a
  // letter ("screen 2, ...", "attributes", "stdout", "files").
  std::string section;
  bool section_shown = false;
  for (std::size_t k = 0; k < marked.size(); ++k) {
    const std::string& text = marked[k].second;
    const bool heading = !text.empty() && std::isalpha(static_cast<unsigned char>(text[0]));
    bool near = false;
    for (std::size_t d = k >= context ? k - context : 0; d <= k + context && d < marked.size(); ++d)
      near = near || marked[d].first != ' ';
    if (!near) {
      if (heading && marked[k].first != '+') {
        section = text;
        section_shown = false;
      }
      continue;
    }
    const bool new_piece = !any || k > last_shown + 1;
    if (any && new_piece) s += "...\n";
    if (new_piece && !heading && !section.empty() && !section_shown) s += "@ " + section + "\n";
    if (heading) {
      section = text;
      section_shown = true;
    }
    if (new_piece) section_shown = true;
    s += marked[k].first + marked[k].second + "\n";
    last_shown = k;
    any = true;
  }
  if (expected.empty() != actual.empty() || (!expected.empty() && !actual.empty() &&
                                             (expected.back() == '\n') != (actual.back() == '\n')))
    s += "(the files differ at their ends)\n";
  return s;
}

}  // namespace pemzo::golden
