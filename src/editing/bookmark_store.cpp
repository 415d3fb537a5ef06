/*
 * Turns a text file of numbered offsets per path into a table and back, and replaces that file so
 * that a reader finds the old or the new one whole. Loading takes no lock, which works because a
 * save puts its result in place by rename. Saving has a fixed order: make the directory, take the
 * lock, read and parse, set a damaged file aside, merge the changed numbers, format, replace,
 * release the lock. Parsing is strict: a malformed line is dropped and counted. A failure that
 * stops a save comes back as an errno.
 */
#include "editing/bookmark_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>

#include "editing/user_files.h"

namespace pemzo {
namespace {

constexpr std::size_t max_state_bytes = 16 << 20;
// It must begin with '#' and end with a newline, or the parser would count it as a damaged line.
// Other comment lines in the file are lost at the next save, since the table does not hold them.
constexpr const char* header =
    "# Pemzo's bookmarks: N=offset (hex) for each, a tab, the file's real path\n";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Tab and newline separate the fields and lines, and '%' starts an escape, so none of them may
// stand raw in a path. Bytes from 0x80 up pass unchanged; the unsigned type keeps them from
// comparing as negative.
bool needs_escape(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '%';
}

std::string escaped(std::string_view path) {
  std::string out;
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (!needs_escape(c)) {
      out += ch;
      continue;
    }
    // Room for '%', two digits and the terminating NUL: a tab becomes "%09".
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", c);
    out += hex;
  }
  return out;
}

bool unescaped(std::string_view text, std::string* out) {
  out->clear();
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    if (c != '%') {
      if (needs_escape(c)) return false;
      *out += text[k];
      continue;
    }
    // Both digits must be there: in "a%41" k is 1 and k + 2 is 3, below the size 4, while "a%4" is
    // refused.
    if (k + 2 >= text.size()) return false;
    const int hi = hex_value(text[k + 1]), lo = hex_value(text[k + 2]);
    if (hi < 0 || lo < 0) return false;
    *out += static_cast<char>(hi * 16 + lo);
    k += 2;
  }
  return true;
}

// "3=1A2B 7=0": each number once, ascending, the offset at most 16 hex digits below 2^63.
bool marks_of(std::string_view text, BookmarkSet* marks) {
  *marks = no_bookmarks;
  // Starting below 0 lets bookmark 0 come first, and a value still at -1 at the end means that no
  // item was read, so an empty list is refused.
  int last = -1;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view item = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    // A trailing blank is damage; a doubled one yields an empty item, which the length check below
    // refuses.
    if (space != std::string_view::npos && text.empty()) return false;
    // 18 characters are the number, '=' and 16 hex digits, the most that fit in 64 bits, so the
    // sum below cannot overflow.
    if (item.size() < 3 || item[0] < '0' || item[0] > '9' || item[1] != '=' || item.size() > 18)
      return false;
    const int n = item[0] - '0';
    if (n <= last) return false;
    last = n;
    std::uint64_t value = 0;
    for (const char c : item.substr(2)) {
      const int d = hex_value(c);
      if (d < 0) return false;
      value = value * 16 + static_cast<std::uint64_t>(d);
    }
    // A larger value would turn negative as a file_offset and read as "no bookmark".
    if (value > static_cast<std::uint64_t>(INT64_MAX)) return false;
    (*marks)[static_cast<std::size_t>(n)] = static_cast<file_offset>(value);
  }
  return last >= 0;
}

// A write may take part of the text, so the loop goes on with the rest until nothing is left.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// "/a/b" gives "/a" and "/a" gives "/", so the recursion in make_directories ends at the root,
// which exists.
std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

// mkdir -p for the state directory, private to the user.
int make_directories(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (errno != ENOENT) return errno;
  if (const int e = make_directories(directory_of(dir)); e != 0) return e;
  // EEXIST is accepted because another run may have made the directory since the stat above.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  return 0;
}

// An exclusive lock on `path`, waited for up to two seconds (a run holds it only while it
// writes a few kilobytes); the descriptor, or -1 with errno set.
int lock_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  for (int tries = 0;; ++tries) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    // 200 pauses of 10 ms make the two seconds; errno still holds the reason of the last attempt.
    if (tries == 200) break;
    const timespec pause{0, 10'000'000};
    ::nanosleep(&pause, nullptr);
  }
  // close() may change errno, which the caller reads.
  const int error = errno;
  ::close(fd);
  errno = error;
  return -1;
}

// Write `text` as the new state file: `path`.new, synced, renamed over `path`, the directory
// synced. 0 or the errno of the step that failed (the old file is then untouched).
int replace_file(const std::string& path, std::string_view text,
                 const std::function<void()>& midway) {
  // The fixed name is free of clashes between runs because the caller holds the lock, and O_TRUNC
  // drops what a killed run left. Being in the same directory, it can be renamed over the old file
  // in one step.
  const std::string fresh = path + ".new";
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  const std::size_t half = text.size() / 2;
  bool ok = write_all(fd, text.substr(0, half));
  if (ok && midway) midway();
  // The data must reach the disk before the rename, or a crash could leave the name on an
  // incomplete file.
  ok = ok && write_all(fd, text.substr(half)) && ::fsync(fd) == 0;
  int error = ok ? 0 : (errno != 0 ? errno : EIO);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(fresh.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(fresh.c_str());
    return error;
  }
  // This makes the rename itself durable. Its failure is not reported, as the new file is already
  // in place.
  if (const int dir = ::open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return 0;
}

// The damaged file stays whole beside the new one, for the user to look at: a second name for
// it, which the rename of the new file leaves in place. link() takes only a free name, so an
// earlier copy is never written over; with every name taken nothing may replace the file.
StoreOutcome keep_damaged(const std::string& path, StoreOutcome outcome) {
  for (int k = 0; k < damaged_copies; ++k) {
    const std::string kept = path + ".damaged" + (k == 0 ? "" : "." + std::to_string(k));
    if (::link(path.c_str(), kept.c_str()) == 0) return outcome;
    // A taken name leads to the next one; another error ends the attempt and, through
    // outcome.error, the save.
    if (errno != EEXIST) {
      outcome.error = errno;
      return outcome;
    }
  }
  outcome.error = EEXIST;
  outcome.copies_full = true;
  return outcome;
}

}  // namespace

BookmarkTable parse_bookmarks(std::string_view text) {
  BookmarkTable table;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    // A last line without its line end was cut short.
    const bool whole = end != std::string_view::npos;
    const std::string_view line = text.substr(0, end);
    text = whole ? text.substr(end + 1) : std::string_view();
    // A comment cut short before its newline is not skipped here but counted as damaged below.
    if (whole && (line.empty() || line.front() == '#')) continue;
    const std::size_t tab = line.find('\t');
    BookmarkSet marks;
    std::string path;
    if (!whole || tab == std::string_view::npos || !marks_of(line.substr(0, tab), &marks) ||
        !unescaped(line.substr(tab + 1), &path) || !path.starts_with('/')) {
      if (table.first_bad_line == 0) table.first_bad_line = number;
      ++table.bad_lines;
      continue;
    }
    // When a path occurs twice, the later line wins and neither counts as bad.
    table.files[path] = marks;
  }
  return table;
}

std::string format_bookmarks(const BookmarkTable& table) {
  std::string out = header;
  for (const auto& [path, marks] : table.files) {
    std::string line;
    for (int n = 0; n < bookmark_count; ++n) {
      const file_offset at = marks[static_cast<std::size_t>(n)];
      if (at < 0) continue;
      // The longest item is a blank, a digit, '=', 16 hex digits and the NUL: 20 bytes.
      char item[24];
      std::snprintf(item, sizeof item, "%s%d=%" PRIX64, line.empty() ? "" : " ", n,
                    static_cast<std::uint64_t>(at));
      line += item;
    }
    // A file whose last bookmark was cleared loses its line here.
    if (line.empty()) continue;
    out += line + "\t" + escaped(path) + "\n";
  }
  return out;
}

StoreOutcome load_bookmarks(const std::string& path, const std::string& key, BookmarkSet* out) {
  *out = no_bookmarks;
  const UserFile file = read_user_file(path, max_state_bytes);
  if (file.error != 0) return StoreOutcome{file.error, 0};
  const BookmarkTable table = parse_bookmarks(file.text);
  if (const auto it = table.files.find(key); it != table.files.end()) *out = it->second;
  return StoreOutcome{0, table.first_bad_line, table.bad_lines, false};
}

StoreOutcome save_bookmarks(const std::string& path, const std::string& key,
                            const BookmarkSet& marks, BookmarkMask changed, BookmarkSet* merged,
                            const std::function<void()>& midway) {
  StoreOutcome outcome;
  if (const int e = make_directories(directory_of(path)); e != 0) return StoreOutcome{e};
  // The lock is on a file of its own because the rename gives the state file's name to a new file,
  // and a lock on the old one would no longer keep other runs out.
  const int lock = lock_file(path + ".lock");
  if (lock < 0) return StoreOutcome{errno};
  const UserFile file = read_user_file(path, max_state_bytes);
  BookmarkTable table;
  // A missing file is no failure here: the first save creates it.
  if (file.error != 0 && file.error != ENOENT) {
    outcome.error = file.error;  // what cannot be read is not replaced
  } else {
    table = parse_bookmarks(file.text);
    outcome.first_bad_line = table.first_bad_line;
    outcome.bad_lines = table.bad_lines;
    // The counts are set before this call because keep_damaged returns the outcome it was given,
    // with an error added if it fails.
    if (table.first_bad_line != 0) outcome = keep_damaged(path, outcome);
  }
  if (outcome.error == 0) {
    // With `changed` at 10 (binary 1010), bookmarks 1 and 3 come from `marks` and the other eight
    // stay as just read.
    const auto found = table.files.find(key);
    BookmarkSet entry = found == table.files.end() ? no_bookmarks : found->second;
    for (int n = 0; n < bookmark_count; ++n)
      if ((changed >> n) & 1u)
        entry[static_cast<std::size_t>(n)] = marks[static_cast<std::size_t>(n)];
    table.files[key] = entry;
    outcome.error = replace_file(path, format_bookmarks(table), midway);
    // After a failure `merged` is untouched, so the caller does not take unsaved marks for saved
    // ones.
    if (outcome.error == 0 && merged != nullptr) *merged = entry;
  }
  ::close(lock);  // and the lock with it
  return outcome;
}

}  // namespace pemzo
