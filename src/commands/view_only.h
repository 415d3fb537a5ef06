#pragma once
// What view-only mode says while the user edits: changes are shown and kept in the journal,
// but nothing is ever written.

#include <string>

namespace pemzo {

struct Editor;

// In view-only mode, at the first change of the run: a notice that changes are shown and
// never written. Nothing otherwise, and nothing after the first time.
void tell_view_only_once(Editor& e);

// What frees room in a full journal: Ctrl+W's write, or in view-only mode, where nothing is
// written, Ctrl+U taking a change back.
std::string room_key(const Editor& e);

}  // namespace pemzo
