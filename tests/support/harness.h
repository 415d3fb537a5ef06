#pragma once
// Helpers for behaviour tests: temp files, a fresh editor per case run through the real main
// loop on the headless host, and the screen's cells rendered as text.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/editor.h"
#include "editing/document_access.h"
#include "screen/console.h"
#include "support/headless.h"
#include "support/screen_texts.h"

namespace pemzo::test {

// Keys to press, in order.
using Keys = std::vector<keystroke>;
// The keys of `a`, then those of `b`.
inline Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A file in a private temp directory, removed at the end of the test.
class TempFile {
 public:
  explicit TempFile(const std::string& bytes, const std::string& name = "data.bin");
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }
  const std::string& dir() const { return dir_; }
  std::string contents() const;

 private:
  std::string dir_, path_;
};

std::string read_whole_file(const std::string& path);
// Create or replace the file at `path` with `bytes`.
void write_whole_file(const std::string& path, const std::string& bytes);
// Bytes 0, 1, 2, ... (mod 256) of the given length.
std::string counting_bytes(std::size_t length);
// Creates or replaces the file at `path` as a sparse file of `length` zero bytes, which takes
// no disk space; false when the file system cannot hold a file that large.
bool make_sparse_file(const std::string& path, file_offset length);
// Writes `bytes` at offset `at` of the existing file at `path`; false when not all are written.
bool write_at(const std::string& path, file_offset at, const std::string& bytes);
// `text` with every `mark` in it replaced by `by` (a path or name put into an expected report).
std::string replace_all(std::string text, const std::string& mark, const std::string& by);

// One run of the editor: a headless host, a fresh Editor, scripted keys and standard input.
struct Session {
  HeadlessHost host;
  Editor editor{host};
  int status = -1;

  Session& keys(std::initializer_list<keystroke> ks) {
    host.ui.push_keys(ks);
    return *this;
  }
  Session& type(const std::string& text) {
    host.ui.type(text);
    return *this;
  }
  Session& paste(const std::string& text) {
    host.ui.push_paste(text);
    return *this;
  }
  Session& stdin_text(const std::string& text) {
    host.stdin_text += text;
    return *this;
  }
  // Run with argv = {"pemzo", args...}. Returns the exit status.
  int run(const std::vector<std::string>& args);
  // The last screen the editor presented.
  const Console& screen() const { return host.ui.screen; }
  // The cursor's ascii_column: 0 in the hex area, else the 0-based screen column of its
  // character.
  int ascii_column() const { return pemzo::ascii_column(editor.st.cursor, editor.view.columns); }
};

// How a run that closes with Esc and N (leave without saving) ended.
struct RunResult {
  int status = -1;
  EditorState st;
  file_offset page_start = -1;  // the shown page's, as the run left it
  int ascii_column = 0;         // the cursor's, as the run left it
  Console last;                 // the screen as the last key was read
  std::size_t stdin_left = 0;   // the bytes of standard input not read
};

// Runs the editor on `path` with `input` on standard input and the keys `ks`, then Esc and N.
// `before` (when given) is called before each key is read, with the number read so far.
RunResult run_and_leave(const std::string& path, const std::string& input, const Keys& ks,
                        const std::function<void(const Session&, int)>& before = {});

// A long scan cancelled by Esc.
struct CancelledScan {
  bool progress_seen = false;  // the message line showed the scan's percentage
  EditorState st;
  file_offset page_start = -1;  // the shown page's, as the run left it
  int ascii_column = 0;         // the cursor's, as the run left it
  Console last;                 // the screen as the Esc after the cancel was read
};

// Runs the editor on `path` with `input` on standard input, the clock moving 40 ms at each
// reading, and the keys `ks`, the last of which starts a long scan; then an Esc that is read
// only once the message line shows the scan's progress (a '%' in columns 1 to 42), and Esc
// and N to leave.
CancelledScan cancel_long_scan(const std::string& path, const std::string& input, const Keys& ks);

// Records the screen the user saw at each key press: at_key[k] is the screen presented before
// the key numbered k (from 0) was read.
struct Screens {
  Screens() = default;
  explicit Screens(Session& s) { attach(s); }
  std::vector<Console> at_key;
  void attach(Session& s) {
    s.host.ui.before_key = [this, &s](int) { at_key.push_back(s.host.ui.screen); };
  }
};

// Draw `count` bytes as the page starting at `start`, setting the page state as the page
// display does (for tests of the page view that make up their own bytes).
void draw_page_at(Editor& e, const std::uint8_t* bytes, int count, file_offset start);

// The characters of screen row `row` from column `from` to `to` (1-based, inclusive), as the
// raw character bytes.
std::string row_text(const Console& c, int row, int from = 1, int to = 80);
// The letter of an attribute: . 07, c 30, n 03, r 0C, g 0A, y 0E, p 02, b 06, H 4E, s 1F,
// D 70, S 2F, ' ' 00, ? anything else.
char attr_letter(std::uint8_t attr);
// The same cells' attributes, one letter each (attr_letter).
std::string row_attrs(const Console& c, int row, int from = 1, int to = 80);
// Right-trimmed row text.
std::string trimmed_row(const Console& c, int row);
// The message line: columns 1 to 42 of row 2, right-trimmed.
std::string message_line(const Console& c);
// The message line as Pemzo's own texts take it: row 2 up to column 53, one blank before the
// Page field at column 55, right-trimmed.
std::string notice_line(const Console& c);
// The Offset field's cells for row offsets of `digits` digits: 7 + digits cells of row 1 from
// column 60, or from as far left as lets a wider field end at column 80.
std::string offset_field(const Console& c, int digits = 8);
// The Page field's cells: row 2 from its label (right of the message line) up to the first
// blank, or to the column before the Changes field.
std::string page_field(const Console& c);
// The Size field's cells: row 1 from `column` (31 while the name has room for it) up to and
// including its closing bracket, or to the row's end when there is none.
std::string size_field(const Console& c, int column = 31);

}  // namespace pemzo::test
