#include "commands/bookmarks.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/editor.h"
#include "commands/key_reading.h"
#include "commands/page_display.h"
#include "editing/user_files.h"
#include "screen/bookmark_marks.h"
#include "screen/own_text.h"
#include "screen/page_view.h"
#include "screen/popup.h"

namespace pemzo {
namespace {

constexpr int shown_bytes = 8;  // of each bookmark in the window
constexpr int window_lines = 1 + bookmark_count + 1;
constexpr int line_width = 76;  // inside the frame, one short of its width: nothing scrolls

std::string offset_text(const Editor& e, file_offset at) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*" PRIX64, e.view.columns.offset_digits,
                static_cast<std::uint64_t>(at));
  return text;
}

std::string reason(int error) {
  return std::strerror(error);
}

// `text` on the message line when it fits the room of an own text, else `shorter` (which does).
void notice_within(Editor& e, const std::string& text, const std::string& shorter) {
  show_notice(e, first_fitting({text, shorter}, own_text_room(e)));
}

// The window's line for bookmark `n`.
std::string bookmark_line(const Editor& e, int n) {
  const file_offset at = e.bookmarks.at[static_cast<std::size_t>(n)];
  std::string line = " " + std::to_string(n) + "  ";
  if (at < 0) return line + "-";
  line += offset_text(e, at) + "  ";
  std::uint8_t bytes[shown_bytes];
  const int got = static_cast<int>(e.doc.read(at, bytes, sizeof bytes));
  if (got == 0) return line + "past the end of the file";
  std::string characters;
  for (int k = 0; k < shown_bytes; ++k) {
    char hex[4];
    std::snprintf(hex, sizeof hex, k < got ? "%02X " : "   ", bytes[k]);
    line += hex;
    if (k < got) characters += static_cast<char>(page_glyph(bytes[k], false));
  }
  return line + " " + characters;
}

void write_line(Editor& e, int line, std::string text) {
  text.resize(line_width, ' ');
  e.console.gotoxy(1, line);
  e.console.cputs(text.c_str());
}

// The digit of the key read last, or -1 for any other key.
int digit_of_key(const Editor& e) {
  const int ch = e.keys.last_word & 0xFF;
  return ch >= '0' && ch <= '9' ? ch - '0' : -1;
}

char letter_of_key(const Editor& e) {
  const int ch = e.keys.last_word & 0xFF;
  return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : static_cast<char>(ch);
}

// Save bookmark `n` after it was set or cleared (`done`), with any change an earlier save could
// not keep, and say so: `kept` when saved, else for how long it lasts, and why when it could
// not be saved. Saved, the run takes this file's bookmarks as the state file now has them, so
// it shows those that another run on the same file set or cleared meanwhile.
void save_and_tell(Editor& e, int n, const std::string& done, const std::string& kept) {
  BookmarkState& b = e.bookmarks;
  b.unsaved |= 1u << n;
  const std::string name = "Bookmark " + std::to_string(n) + " " + done;
  if (b.store.empty() || b.key.empty()) {
    show_notice(e, name + " for this run only");
    return;
  }
  BookmarkSet merged = b.at;
  const StoreOutcome saved = save_bookmarks(b.store, b.key, b.at, b.unsaved, &merged);
  if (saved.error == 0) {
    b.at = merged;
    b.unsaved = 0;
    draw_bookmark_marks(e);
    show_notice(e, name + kept);
    return;
  }
  const std::string why = saved.copies_full ? "too many damaged copies" : reason(saved.error);
  notice_within(e, name + ", not saved: " + why, name + ", not saved");
}

void go_to_bookmark(Editor& e, int n) {
  const file_offset at = e.bookmarks.at[static_cast<std::size_t>(n)];
  const std::string name = "Bookmark " + std::to_string(n);
  if (at < 0) {
    show_notice(e, name + " is not set");
    return;
  }
  follow_file_length(e);
  if (at > e.st.last_offset) {
    show_notice(e, name + " lies past the end of the file");
    return;
  }
  show_notice(e, "At bookmark " + std::to_string(n));
  land_cursor_on(e, at);
}

void set_bookmark(Editor& e, int n) {
  if (e.st.last_offset < 0) {
    show_notice(e, "The file is empty: no byte to mark");
    return;
  }
  e.bookmarks.at[static_cast<std::size_t>(n)] = e.st.cursor.offset;
  draw_bookmark_marks(e);
  save_and_tell(e, n, "set", " at " + offset_text(e, e.st.cursor.offset));
}

void clear_bookmark(Editor& e, int n) {
  file_offset& at = e.bookmarks.at[static_cast<std::size_t>(n)];
  if (at < 0) {
    show_notice(e, "Bookmark " + std::to_string(n) + " is not set");
    return;
  }
  at = -1;
  draw_bookmark_marks(e);
  save_and_tell(e, n, "cleared", "");
}

}  // namespace

void draw_bookmark_marks(Editor& e) {
  draw_bookmark_marks(e.console, e.view.columns, e.st.geometry, e.doc.page().start,
                      e.doc.page().bytes_in_page, e.bookmarks.at);
}

void start_bookmarks(Editor& e) {
  BookmarkState& b = e.bookmarks;
  const EnvLookup env = [&e](const char* name) { return e.host.environment(name); };
  b.store = state_file_path(env, "bookmarks").value_or("");
  b.key = real_path_of(e.st.file_name).value_or("");
  if (b.store.empty() || b.key.empty()) return;
  const StoreOutcome loaded = load_bookmarks(b.store, b.key, &b.at);
  if (loaded.error != 0 && loaded.error != ENOENT)
    notice_within(e, "Bookmarks file unreadable: " + reason(loaded.error),
                  "Bookmarks file unreadable");
  else if (loaded.bad_lines == 1)
    notice_within(
        e, "Bookmarks file: damaged line " + std::to_string(loaded.first_bad_line) + " left out",
        "Bookmarks file: damaged line left out");
  else if (loaded.bad_lines > 1)
    notice_within(e,
                  "Bookmarks file: " + std::to_string(loaded.bad_lines) + " damaged lines left out",
                  "Bookmarks file: damaged lines left out");
  draw_bookmark_marks(e);
}

void bookmarks_window(Editor& e) {
  PopupContext c = e.popup_context();
  const int bottom = help_window_top + window_lines + 1;
  if (!open_text_window(c, help_window_left, help_window_top, help_window_right, bottom)) return;
  write_line(e, 1, "Bookmarks: a digit goes there; S and a digit sets one here; C clears one");
  for (int n = 0; n < bookmark_count; ++n) write_line(e, 2 + n, bookmark_line(e, n));
  write_line(e, window_lines, " Esc closes this window.");

  read_command_key(e);
  int digit = digit_of_key(e);
  const char action = digit >= 0 ? 'G' : letter_of_key(e);
  if (action == 'S' || action == 'C') {
    write_line(e, window_lines,
               action == 'S' ? " Set which bookmark at " + offset_text(e, e.st.cursor.offset) +
                                   "? 0 to 9, Esc: none"
                             : " Clear which bookmark? 0 to 9, Esc: none");
    read_command_key(e);
    digit = digit_of_key(e);
  }
  close_popup(c);
  if (digit < 0 || e.keys.input_ended) return;
  if (action == 'G') go_to_bookmark(e, digit);
  if (action == 'S') set_bookmark(e, digit);
  if (action == 'C') clear_bookmark(e, digit);
}

}  // namespace pemzo
