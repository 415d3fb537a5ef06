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
#include "commands/copy_formats.h"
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
#include "screen/own_text.h"

namespace pemzo {
namespace {

// Terminals cap what one OSC 52 string may carry (tmux drops one over 1 MiB whole): the whole
// string, its start and end included, stays within 1 MiB, which leaves 786,426 bytes of text.
constexpr std::string_view osc52_start = "\x1b]52;c;", osc52_end = "\x07";
constexpr std::size_t osc52_limit = std::size_t{1} << 20;
constexpr std::size_t clipboard_limit =
    (osc52_limit - osc52_start.size() - osc52_end.size()) / 4 * 3;

std::string bytes_text(file_offset n) {
  return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

// A notice that ends before the Page field, so that the Page and Changes fields stay.
void tell(Editor& e, const std::string& text) {
  show_notice(e, text);
}

// Ask a question on the message line and read one key: its character in upper case, or 0 for
// a key that types none (Esc included). The question ends before the Page field.
int ask_key(Editor& e, const std::string& question) {
  show_message(e, 1, 0, attr::prompt, question.substr(0, own_text_room(e)), MessageOwner::prompt);
  const int code = read_command_key(e);
  if (e.keys.input_ended || !e.keys.key_is_ascii) return 0;
  return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
}

// The most bytes whose text in `format` fits one OSC 52 string.
std::uint64_t most_for_clipboard(const CopyFormat& format) {
  std::uint64_t low = 0, high = clipboard_limit;  // a text is never shorter than its bytes
  while (low < high) {
    const std::uint64_t mid = low + (high - low + 1) / 2;
    if (format.length(mid) <= clipboard_limit)
      low = mid;
    else
      high = mid - 1;
  }
  return low;
}

void to_clipboard(Editor& e, const ByteRange& range, const CopyFormat& format) {
  const auto n = static_cast<std::uint64_t>(range.size());
  const std::string too_long = "Clipboard: " + std::to_string(most_for_clipboard(format)) +
                               " bytes at most as " + format.name + "; F file";
  if (n > clipboard_limit || format.length(n) > clipboard_limit) {
    tell(e, too_long);
    return;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(range.size()));
  if (e.doc.read(range.first, bytes.data(), bytes.size()) < bytes.size()) {
    tell(e, "Could not read the bytes: file cut short?");
    return;
  }
  std::string refused;
  const std::optional<std::string> encoded = format.encode(bytes, refused);
  if (!encoded) {
    tell(e, refused);
    return;
  }
  const std::string& text = *encoded;
  if (text.size() > clipboard_limit) {
    tell(e, too_long);
    return;
  }
  const std::vector<std::uint8_t> raw(text.begin(), text.end());
  e.host.write_terminal(std::string(osc52_start) + base64_text(raw) + std::string(osc52_end));
  // The terminal says nothing back: many drop the string (xterm and rxvt-unicode by default),
  // so the notice says it was sent, not that it arrived.
  const std::string what = bytes_text(range.size()) + " as " + format.name;
  tell(e, first_fitting(
              {"Sent to clipboard, unconfirmed: " + what, "To clipboard, unconfirmed: " + what},
              own_text_room(e)));
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// `head` + the name as shown + `tail`, the name cut so that the whole notice ends before the
// Page field.
std::string named(const Editor& e, const std::string& head, const std::string& shown,
                  const std::string& tail) {
  return with_name_cut(head, shown, tail, own_text_room(e));
}

std::string reason(const Editor& e, const std::string& shown, int error) {
  return named(e, "", shown, std::string(": ") + std::strerror(error));
}

void to_file(Editor& e, const ByteRange& range) {
  const std::string question = "Write " + bytes_text(range.size()) + " to file:";
  std::string name;
  name = ask_line(e, question.c_str(), file_name_line);
  put_back_covered(e.console, e.st.message);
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
    tell(e, reason(e, shown, EACCES));
    return;
  }
  struct stat edited {};
  const bool edited_known = ::fstat(e.doc.fd(), &edited) == 0;
  struct stat target {};
  const bool exists = ::stat(name.c_str(), &target) == 0;
  if (!exists && errno != ENOENT) {
    tell(e, reason(e, shown, errno));
    return;
  }
  if (exists) {
    if (edited_known && same_file(target, edited)) {
      tell(e, named(e, "", shown, " is the file being edited"));
      return;
    }
    if (!S_ISREG(target.st_mode)) {
      tell(e, named(e, "", shown, " is not a regular file"));
      return;
    }
    if (ask_key(e, named(e, "", shown, " exists: overwrite (Y/N)?")) != 'Y') {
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
    tell(e, reason(e, shown, errno));
    return;
  }
  struct stat opened {};
  const bool known = ::fstat(fd, &opened) == 0;
  if (!known || (edited_known && same_file(opened, edited)) || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    tell(e, named(e, "", shown,
                  known && S_ISREG(opened.st_mode) ? " is the file being edited"
                                                   : " is not a regular file"));
    return;
  }
  if (exists && ::ftruncate(fd, 0) != 0) {
    const int error = errno;
    ::close(fd);
    tell(e, reason(e, shown, error));
    return;
  }

  e.doc.advise_sequential(range.first, range.size());
  ScanWatch watch(e, range.size(), "Writing");
  watch.begin_pass(range.first, false);
  const ExportResult r = export_bytes(e.doc, range.first, range.size(), fd, std::ref(watch));
  int error = r.outcome == ExportResult::write_failed ? r.error : 0;
  if (::close(fd) != 0 && r.outcome == ExportResult::written) error = errno;

  if (r.outcome == ExportResult::written && error == 0) {
    tell(e, named(e, bytes_text(range.size()) + " written to ", shown, ""));
    return;
  }
  // A partial file is never left behind.
  ::unlink(name.c_str());
  if (r.outcome == ExportResult::cancelled) {
    tell(e, named(e, "Cancelled; ", shown, " removed"));
  } else if (r.outcome == ExportResult::read_short) {
    char at[32];
    std::snprintf(at, sizeof at, "%llX", static_cast<unsigned long long>(range.first + r.done));
    tell(e, named(e, std::string("Unreadable at ") + at + "h; ", shown, " removed"));
  } else {
    tell(e, named(e, "", shown, std::string(": ") + std::strerror(error) + "; removed"));
  }
}

}  // namespace

void copy_bytes(Editor& e) {
  const std::optional<ByteRange> range = bytes_to_copy(e);
  if (!range) {
    tell(e, "The file is empty: nothing to copy");
    return;
  }
  // Each answer's key is its first letter, in capitals; the count gives way when it is long.
  const std::string choices = copy_format_choices() + " or File?";
  const int answer = ask_key(
      e, first_fitting({"Copy " + bytes_text(range->size()) + ": " + choices, "Copy: " + choices},
                       own_text_room(e)));
  if (e.keys.input_ended) return;
  if (answer == 'F') {
    to_file(e, *range);
  } else if (const CopyFormat* format = copy_format_for(answer)) {
    to_clipboard(e, *range, *format);
  } else {
    clear_message(e);
  }
}

}  // namespace pemzo
