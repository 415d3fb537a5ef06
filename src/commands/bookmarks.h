#pragma once
// Ctrl+X: ten bookmarks, 0 to 9, kept for each file between runs in the state file
// ($XDG_STATE_HOME/pemzo/bookmarks).

#include <string>

#include "editing/bookmark_store.h"

namespace pemzo {

struct Editor;

struct BookmarkState {
  BookmarkSet at = no_bookmarks;
  // Those changed in this run that the state file does not have yet (a save failed): the next
  // save applies them too.
  BookmarkMask unsaved = 0;
  std::string key;    // the file's real path, its entry in the state file; empty: none
  std::string store;  // the state file; empty when there is no place for one (no HOME)
};

// At the start: the bookmarks the state file holds for this file and their marks on the page;
// a state file that cannot be read, or has damaged lines, is one notice on the message line.
void start_bookmarks(Editor& e);
// Ctrl+X: the window of the ten bookmarks (number, offset, the bytes there in hex and as
// characters). A digit goes to that bookmark; S and a digit sets it at the cursor, C and a digit
// clears it; Esc (or any other key) closes the window. Each change is saved at once.
void bookmarks_window(Editor& e);
// The marks of the bookmarks on the shown page, beside their rows.
void draw_bookmark_marks(Editor& e);

}  // namespace pemzo
