/*
 * Drives whole editor runs for tests and turns the resulting screen cells into strings a test can
 * compare. A run is scripted first: keys, standard input and hooks go into a session's headless
 * host, then Session::run hands control to the editor until it returns, and the results are copied
 * out before the session is destroyed. The text readers build on row_text, the attribute reader on
 * attr_letter. The file helpers put their input on the real file system.
 */
#include "support/harness.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/keys.h"
#include "flow/startup.h"
#include "screen/page_view.h"

namespace pemzo::test {

void draw_page_at(Editor& e, const std::uint8_t* bytes, int count, file_offset start) {
  // draw_page takes no start offset of its own, so the page's start has to be in the document
  // before the call.
  DocumentAccess::page(e.doc).start = start;
  draw_page(e.console, e.view, e.fields, e.st, e.doc, bytes, count);
}

TempFile::TempFile(const std::string& bytes, const std::string& name) {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/pemzo-test-XXXXXX";
  // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer that ends
  // in a NUL.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = buf.data();
  path_ = dir_ + "/" + name;
  write_whole_file(path_, bytes);
}

TempFile::~TempFile() {
  std::string cmd = "rm -rf '" + dir_ + "'";
  if (std::system(cmd.c_str()) != 0) {
  }
}

std::string TempFile::contents() const {
  return read_whole_file(path_);
}

std::string read_whole_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void write_whole_file(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string counting_bytes(std::size_t length) {
  std::string s(length, '\0');
  for (std::size_t i = 0; i < length; ++i) s[i] = static_cast<char>(i & 0xFF);
  return s;
}

bool make_sparse_file(const std::string& path, file_offset length) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool sized = ::ftruncate(fd, length) == 0;
  // close comes first in the condition so that the descriptor is released even when ftruncate
  // failed.
  return ::close(fd) == 0 && sized;
}

bool write_at(const std::string& path, file_offset at, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0) return false;
  const bool written =
      ::pwrite(fd, bytes.data(), bytes.size(), at) == static_cast<ssize_t>(bytes.size());
  return ::close(fd) == 0 && written;
}

std::string replace_all(std::string text, const std::string& mark, const std::string& by) {
  // The search resumes behind the inserted text, so a `by` that contains `mark` is not replaced
  // again: "a-a" with "a" replaced by "aa" gives "aa-aa". `mark` must not be empty.
  for (std::size_t p = 0; (p = text.find(mark, p)) != std::string::npos; p += by.size())
    text.replace(p, mark.size(), by);
  return text;
}

CancelledScan cancel_long_scan(const std::string& path, const std::string& input, const Keys& ks) {
  CancelledScan r;
  Session s;
  s.host.clock_step = 40;
  s.stdin_text(input);
  for (keystroke k : ks) s.keys({k});
  // The host's key_waiting asks this condition, so the Esc does not count as waiting until a '%'
  // has been presented in the message line.
  s.host.ui.push_key(keys::esc, [&] {
    r.progress_seen = row_text(s.screen(), 2, 1, 42).find('%') != std::string::npos;
    return r.progress_seen;
  });
  // Keys are numbered from 0: with three keys in `ks`, the cancelling Esc is number 3 and the Esc
  // that leaves is number 4.
  const int leaving = static_cast<int>(ks.size()) + 1;
  s.host.ui.before_key = [&](int n) {
    if (n == leaving) r.last = s.host.ui.screen;
  };
  s.keys({keys::esc, keys::from_char('N')});
  s.run({path});
  r.st = s.editor.st;
  r.page_start = s.editor.doc.page().start;
  r.ascii_column = s.ascii_column();
  return r;
}

int Session::run(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"pemzo"};
  argv.insert(argv.end(), args.begin(), args.end());
  status = run_editor(editor, argv);
  return status;
}

RunResult run_and_leave(const std::string& path, const std::string& input, const Keys& ks,
                        const std::function<void(const Session&, int)>& before) {
  Session s;
  s.stdin_text(input);
  for (keystroke k : ks) s.keys({k});
  s.keys({keys::esc, keys::from_char('N')});
  RunResult r;
  // Each key read overwrites `last`, so the screen before the final key is what remains when the
  // run ends.
  s.host.ui.before_key = [&](int n) {
    r.last = s.host.ui.screen;
    if (before) before(s, n);
  };
  r.status = s.run({path});
  r.st = s.editor.st;
  r.page_start = s.editor.doc.page().start;
  r.ascii_column = s.ascii_column();
  r.stdin_left = s.host.stdin_text.size() - s.host.stdin_pos;
  return r;
}

std::string row_text(const Console& c, int row, int from, int to) {
  std::string s;
  for (int col = from; col <= to; ++col) s += static_cast<char>(c.cell(col, row).ch);
  return s;
}

char attr_letter(std::uint8_t attr) {
  switch (attr) {
    case 0x07:
      return '.';
    case 0x30:
      return 'c';
    case 0x03:
      return 'n';
    case 0x0C:
      return 'r';
    case 0x2F:
      return 'S';
    case 0x0A:
      return 'g';
    case 0x0E:
      return 'y';
    case 0x02:
      return 'p';
    case 0x06:
      return 'b';
    case 0x4E:
      return 'H';
    case 0x1F:
      return 's';
    case 0x70:
      return 'D';
    case 0x00:
      return ' ';
    default:
      return '?';
  }
}

std::string row_attrs(const Console& c, int row, int from, int to) {
  std::string s;
  for (int col = from; col <= to; ++col) s += attr_letter(c.cell(col, row).attr);
  return s;
}

std::string message_line(const Console& c) {
  std::string m = row_text(c, 2, 1, 42);
  // On a blank line find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  m.erase(m.find_last_not_of(' ') + 1);
  return m;
}

std::string notice_line(const Console& c) {
  std::string m = row_text(c, 2, 1, 53);
  m.erase(m.find_last_not_of(' ') + 1);
  return m;
}

std::string offset_field(const Console& c, int digits) {
  const int width = static_cast<int>(offset_label.size()) + digits;
  // With a 7-character label, 8 digits make 15 cells starting at column 60; 16 digits make 23,
  // which start at column 58 to end at 80.
  const int from = std::min(60, 80 + 1 - width);
  return row_text(c, 1, from, from + width - 1);
}

std::string page_field(const Console& c) {
  const std::string row = row_text(c, 2, 43, 64);
  const std::size_t at = row.find(page_label);
  if (at == std::string::npos) return "";
  // Without a blank the length is huge and substr stops at the end of `row`, which is column 64.
  return row.substr(at, row.find(' ', at) - at);
}

std::string size_field(const Console& c, int column) {
  const std::string rest = row_text(c, 1, column, c.columns());
  const std::size_t end = rest.find(')');
  return end == std::string::npos ? rest : rest.substr(0, end + 1);
}

std::string trimmed_row(const Console& c, int row) {
  std::string s = row_text(c, row, 1, c.columns());
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

}  // namespace pemzo::test
