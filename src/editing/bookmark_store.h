#pragma once
// The bookmarks kept between runs: one state file for every file the user has bookmarks in,
// keyed by the file's real path. Several runs may share it, so a change re-reads it under a
// lock, replaces only its own file's entry, writes a new file and renames it over the old one:
// the state file is always whole, the old one or the new one, also when a run is killed
// while it writes.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "base/file_offset.h"

namespace pemzo {

inline constexpr int bookmark_count = 10;  // 0 to 9
// A file's bookmarks by number: the offset, or -1 for none.
using BookmarkSet = std::array<file_offset, bookmark_count>;
inline constexpr BookmarkSet no_bookmarks = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// The state file's contents: every file's bookmarks, by real path. Lines that cannot be read
// are left out and counted: `bad_lines` of them, `first_bad_line` the 1-based number of the
// first (0: none).
struct BookmarkTable {
  std::map<std::string, BookmarkSet> files;
  int first_bad_line = 0;
  int bad_lines = 0;
};
// One line per file: its bookmarks ("3=1A2B", numbers ascending, offsets in hex), a tab, and
// its path with '%', control codes and DEL as %XX; '#' lines are comments.
BookmarkTable parse_bookmarks(std::string_view text);
std::string format_bookmarks(const BookmarkTable& table);

// A damaged state file is kept whole under the first free one of these names: `path`.damaged,
// then `path`.damaged.1 to `path`.damaged.9. None is ever written over or removed.
inline constexpr int damaged_copies = 10;

// What became of a read or a write of the state file.
struct StoreOutcome {
  int error = 0;           // errno of what failed (0: nothing); ENOENT on a read: no file yet
  int first_bad_line = 0;  // the file read had damaged lines, left out (see BookmarkTable)
  int bad_lines = 0;
  bool copies_full = false;  // error EEXIST: every name for a damaged copy is taken
};

// The bookmarks of the file `key` in the state file at `path` (no_bookmarks when it has none,
// or the state file cannot be read).
StoreOutcome load_bookmarks(const std::string& path, const std::string& key, BookmarkSet* out);

// Bookmarks by number, bit n for bookmark n: those a run changed and has not yet saved.
using BookmarkMask = unsigned;

// Apply to `key`'s entry in the state file at `path` the bookmarks of `marks` that `changed`
// names (each set to its offset or, at -1, cleared), keeping the others as the state file has
// them, and every other file's entry: under an exclusive lock on `path`.lock, the state file
// is read again, and a new one is written to `path`.new, synced and renamed over it (and the
// directory synced). So runs on the same file change only their own bookmarks. `merged` (when
// not null) gets `key`'s entry as written, with what other runs saved. A state file that
// cannot be read is left as it is (nothing is written). One with damaged lines is kept whole
// under a free name (see damaged_copies) before its readable lines are written back with the
// new entry; with every name taken it is left as it is (nothing is written, copies_full).
// `midway` (tests) runs once part of the new file has been written.
StoreOutcome save_bookmarks(const std::string& path, const std::string& key,
                            const BookmarkSet& marks, BookmarkMask changed,
                            BookmarkSet* merged = nullptr,
                            const std::function<void()>& midway = {});

}  // namespace pemzo
