#pragma once
// The texts the screen shows that many tests read, spelled once: the status fields' labels,
// each field's text for a value, and the prompts and messages that several tests wait for. A
// test writes offset_field_text(0x1F3) or page_label + "0003", so that a new text is one
// change here. Header-only, so that the tmux tests build their texts from the same words.

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

namespace pemzo {

inline const std::string page_label = "Page:";
inline const std::string changes_label = "Changes:";
inline const std::string offset_label = "Offset:";
inline const std::string size_label = "Size:";

// The Offset field with the cursor at `offset`: the label and the offset in hex, as many
// digits as the row offsets have (8 for files up to 4 GiB, 9 up to 64 GiB, and so on).
inline std::string offset_field_text(std::int64_t offset, int digits = 8) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*" PRIX64, digits, static_cast<std::uint64_t>(offset));
  return offset_label + text;
}

// The Page field on page `page` (counted from 0): the label and the number in hex, four digits
// or more.
inline std::string page_field_text(std::int64_t page) {
  char text[32];
  std::snprintf(text, sizeof text, "%04" PRIX64, static_cast<std::uint64_t>(page));
  return page_label + text;
}

// The Size field of a file of `length` bytes: the label, the last offset in hex with 8 digits
// or more (FFFFFFFF for an empty file) and the length in decimal in brackets.
inline std::string size_field_text(std::int64_t length) {
  const std::uint64_t last = length == 0 ? 0xFFFFFFFFu : static_cast<std::uint64_t>(length - 1);
  char text[64];
  std::snprintf(text, sizeof text, "%08" PRIX64 "(%" PRId64 " bytes)", last, length);
  return size_label + text;
}

// Prompts and messages of the message line.
inline const std::string text_search_prompt = "Search for:";
inline const std::string hex_search_prompt = "Search for HEX:";
inline const std::string page_prompt = "Enter HEX Page Number:";
inline const std::string offset_prompt = "Go to offset:";
inline const std::string save_question = "Save the changes (Y/N)?";
inline const std::string search_wrapped = "Search wrapped";
inline const std::string search_cancelled = "Search cancelled";
inline const std::string undo_in_ascii_notice = "F2 disabled in ASCII mode!";
inline const std::string no_search_to_repeat = "No search to repeat";
inline const std::string found_as_utf16le = "Found as UTF-16LE";
inline const std::string found_as_utf16be = "Found as UTF-16BE";
inline const std::string no_changes_to_undo = "No changes to undo";
inline const std::string write_now_question = "Write the changes now (Y/N)?";
inline const std::string no_changes_to_write = "No changes to write";
inline const std::string view_only_no_write = "View-only: nothing is written";

// The refusals of a hex pattern.
inline const std::string blank_in_pair = "A blank inside a pair: DE AD, not D EAD";
inline const std::string lone_question_mark = "A lone ?: ?? stands for any byte";
inline const std::string hex_digits_only = "Hex digits only (0-9, A-F), ?? any byte";
inline const std::string wildcards_alone = "Wildcards alone: give one byte or more";

// The notices of a full journal: a refused digit or character, and a refused paste.
inline std::string journal_full_notice(int capacity = 19) {
  return "Journal full: " + std::to_string(capacity) + " changes; Ctrl+W writes";
}
inline std::string paste_needs_notice(int needed, int free) {
  return "Paste needs " + std::to_string(needed) + " changes, " + std::to_string(free) +
         " free (Ctrl+W)";
}

// The two lines shown, before the editor's screen, for a file that can only be viewed.
inline const std::string view_only_notice = "The file cannot be edited only viewed.";
inline const std::string press_any_key = "Press any key to continue.";
// The notice, in place of the first of those lines, when --view-only asked for the mode.
inline const std::string view_only_asked_notice =
    "Viewing only, as --view-only asks: nothing will be written.";
// What the first change in view-only mode says on the message line.
inline const std::string view_only_change_notice = "View-only: changes are shown, never written";

// One change in the exit report, without the line's end: " Offset:" the offset in hex (8
// digits or more), then the old and the new byte.
inline std::string change_text(std::int64_t offset, int from, int to) {
  char text[80];
  std::snprintf(text, sizeof text, " Offset:%08" PRIX64 " changed from %02XH to %02XH.",
                static_cast<std::uint64_t>(offset), from, to);
  return text;
}

// The report when nothing reached the file `name`.
inline std::string not_changed_report(const std::string& name) {
  return "\n" + name + " was not changed.\n";
}
// The report's head: "\nN changes written to NAME:\n" ("1 change" for one).
inline std::string written_report_head(int count, const std::string& name) {
  return "\n" + std::to_string(count) + (count == 1 ? " change" : " changes") + " written to " +
         name + ":\n";
}

// The report's whole line for that change: with " (reason)" after it when `reason` is given,
// as a change that did not reach the file is told.
inline std::string change_line(std::int64_t offset, int from, int to,
                               const std::string& reason = "") {
  return change_text(offset, from, to) + (reason.empty() ? "" : " (" + reason + ")") + "\n";
}

}  // namespace pemzo
