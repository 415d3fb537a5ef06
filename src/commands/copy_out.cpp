#include "commands/copy_out.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/quoting.h"
#include "commands/editor.h"
#include "commands/key_reading.h"
#include "commands/line_input.h"
#include "commands/page_display.h"
#include "commands/scan_watch.h"
#include "commands/selection.h"
#include "editing/byte_text.h"
#include "editing/export.h"
#include "screen/fields.h"
#include "screen/layout.h"

namespace pemzo {
namespace {

// Terminals cap what one OSC 52 string may carry; more goes to a file.
constexpr std::size_t clipboard_limit = std::size_t{1} << 20;

std::string bytes_text(file_offset n) {
  return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

// A notice within the message line's 42 columns, so that the Page and Changes fields stay.
void tell(Editor& e, const std::string& text) {
  show_notice(e, text.substr(0, layout::message_width));
}

// The cells of row 2 right of the message line, which a long question or a typed name covers
// (the Page and Changes fields): taken when made, put back by restore().
class RowTail {
 public:
  explicit RowTail(Editor& e) : e_(e) {
    for (int column = layout::message_width + 1; column <= e.console.columns(); ++column)
      cells_.push_back(e.console.cell(column, layout::message_row));
  }
  void restore() {
    int column = layout::message_width + 1;
    for (const Cell& c : cells_) e_.console.set_cell(column++, layout::message_row, c);
  }

 private:
  Editor& e_;
  std::vector<Cell> cells_;
};

// Ask a question on the message line and read one key: its character in upper case, or 0 for
// a key that types none (Esc included). The row's far end is given back after the key.
int ask_key(Editor& e, const std::string& question) {
  RowTail tail(e);
  show_message(e, 1, 0, attr::prompt, question);
  const int code = read_command_key(e);
  tail.restore();
  if (e.keys.input_ended || !e.keys.key_is_ascii) return 0;
  return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
}

enum class Format { hex, c_array, base64, text };

// The fewest characters the text of `n` bytes takes in `format`, so that a text sure to be too
// long is refused before anything is read.
std::uint64_t least_length(Format format, std::uint64_t n) {
  switch (format) {
    case Format::hex:
      return 3 * n - 1;
    case Format::c_array:
      return 6 * n;  // "0xDE, " or its like for each byte
    case Format::base64:
      return (n + 2) / 3 * 4;
    case Format::text:
      break;
  }
  return n;
}

void to_clipboard(Editor& e, const ByteRange& range, Format format) {
  const auto n = static_cast<std::uint64_t>(range.size());
  if (n > clipboard_limit || least_length(format, n) > clipboard_limit) {
    tell(e, "Over 1 MiB for the clipboard: use F, file");
    return;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(range.size()));
  if (e.doc.read(range.first, bytes.data(), bytes.size()) < bytes.size()) {
    tell(e, "Could not read the bytes: file cut short?");
    return;
  }
  std::string text;
  const char* as = "";
  switch (format) {
    case Format::hex:
      text = hex_pairs_text(bytes);
      as = "hex";
      break;
    case Format::c_array:
      text = c_array_text(bytes);
      as = "C array";
      break;
    case Format::base64:
      text = base64_text(bytes);
      as = "base64";
      break;
    case Format::text:
      if (!is_utf8_text(bytes)) {
        tell(e, "Not UTF-8 text: use H, C, B or F");
        return;
      }
      text.assign(bytes.begin(), bytes.end());
      as = "text";
      break;
  }
  if (text.size() > clipboard_limit) {
    tell(e, "Over 1 MiB for the clipboard: use F, file");
    return;
  }
  const std::vector<std::uint8_t> raw(text.begin(), text.end());
  e.host.write_terminal("\x1b]52;c;" + base64_text(raw) + "\x07");
  tell(e, "Clipboard: " + bytes_text(range.size()) + " as " + as);
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string reason(const std::string& name, int error) {
  return name + ": " + std::strerror(error);
}

void to_file(Editor& e, const ByteRange& range) {
  const std::string question = "Write " + bytes_text(range.size()) + " to file:";
  std::string name;
  {
    RowTail tail(e);
    name = ask_line(e, question.c_str(), file_name_line);
    tail.restore();
  }
  if (e.keys.input_ended) return;
  if (name.empty()) {
    clear_message(e);
    return;
  }
  // The name as the messages show it: quoted as on standard error, one cell per character,
  // none that the console would act on.
  const bool utf8 = e.st.utf8;
  const std::string shown = message_cells(quote_name(name, utf8), utf8);

  if (e.may_export_to && !e.may_export_to(name)) {
    tell(e, reason(shown, EACCES));
    return;
  }
  struct stat edited {};
  const bool edited_known = ::fstat(e.doc.fd(), &edited) == 0;
  struct stat target {};
  const bool exists = ::stat(name.c_str(), &target) == 0;
  if (!exists && errno != ENOENT) {
    tell(e, reason(shown, errno));
    return;
  }
  if (exists) {
    if (edited_known && same_file(target, edited)) {
      tell(e, shown + " is the file being edited");
      return;
    }
    if (!S_ISREG(target.st_mode)) {
      tell(e, shown + " is not a regular file");
      return;
    }
    if (ask_key(e, shown + " exists: overwrite (Y/N)?") != 'Y') {
      clear_message(e);
      return;
    }
  }

  // A new name is created, never opened: a file that appeared meanwhile is not overwritten
  // unasked. An existing one is cut only once it is known, opened, not to be the edited file
  // (the name may have been moved meanwhile); O_NONBLOCK keeps a FIFO put there from blocking.
  const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (exists ? 0 : O_CREAT | O_EXCL);
  const int fd = ::open(name.c_str(), flags, 0666);
  if (fd < 0) {
    tell(e, reason(shown, errno));
    return;
  }
  struct stat opened {};
  const bool known = ::fstat(fd, &opened) == 0;
  if (!known || (edited_known && same_file(opened, edited)) || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    tell(e, shown + (known && S_ISREG(opened.st_mode) ? " is the file being edited"
                                                      : " is not a regular file"));
    return;
  }
  if (exists && ::ftruncate(fd, 0) != 0) {
    const int error = errno;
    ::close(fd);
    tell(e, reason(shown, error));
    return;
  }

  e.doc.advise_sequential(range.first, range.size());
  ScanWatch watch(e, range.size(), "Writing");
  watch.begin_pass(range.first, false);
  const ExportResult r = export_bytes(e.doc, range.first, range.size(), fd, std::ref(watch));
  int error = r.outcome == ExportResult::write_failed ? r.error : 0;
  if (::close(fd) != 0 && r.outcome == ExportResult::written) error = errno;

  if (r.outcome == ExportResult::written && error == 0) {
    tell(e, bytes_text(range.size()) + " written to " + shown);
    return;
  }
  // A partial file is never left behind.
  ::unlink(name.c_str());
  if (r.outcome == ExportResult::cancelled) {
    tell(e, "Cancelled; " + shown + " removed");
  } else if (r.outcome == ExportResult::read_short) {
    char at[32];
    std::snprintf(at, sizeof at, "%llX", static_cast<unsigned long long>(range.first + r.done));
    tell(e, std::string("Unreadable at ") + at + "h; " + shown + " removed");
  } else {
    tell(e, reason(shown, error) + "; removed");
  }
}

}  // namespace

void copy_bytes(Editor& e) {
  const std::optional<ByteRange> range = bytes_to_copy(e);
  if (!range) {
    tell(e, "The file is empty: nothing to copy");
    return;
  }
  const int answer = ask_key(
      e, "Copy " + bytes_text(range->size()) + " as: H hex, C C array, B base64, T text, F file");
  if (e.keys.input_ended) return;
  switch (answer) {
    case 'H':
      to_clipboard(e, *range, Format::hex);
      break;
    case 'C':
      to_clipboard(e, *range, Format::c_array);
      break;
    case 'B':
      to_clipboard(e, *range, Format::base64);
      break;
    case 'T':
      to_clipboard(e, *range, Format::text);
      break;
    case 'F':
      to_file(e, *range);
      break;
    default:
      clear_message(e);
      break;
  }
}

}  // namespace pemzo
