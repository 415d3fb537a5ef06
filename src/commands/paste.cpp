#include "commands/paste.h"

#include <cstdio>

#include "base/digits.h"
#include "base/utf8.h"
#include "commands/editor.h"
#include "commands/page_display.h"
#include "commands/view_only.h"
#include "screen/own_text.h"

namespace pemzo {
namespace {

bool separator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ':';
}

// How a refused character is named in a notice.
std::string named(unsigned char c) {
  if (c == '\r' || c == '\n') return "a line break";
  if (c == '\t') return "a tab";
  char text[16];
  if (printable(c))
    std::snprintf(text, sizeof text, "\"%c\"", c);
  else
    std::snprintf(text, sizeof text, "byte %02Xh", c);
  return text;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> bytes_of_hex_text(std::string_view text,
                                                           std::string* why) {
  std::vector<std::uint8_t> bytes;
  std::size_t digits = 0;
  bool split = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (separator(c)) {
      ++i;
      continue;
    }
    if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
      i += 2;
      continue;
    }
    const int high = digit_value(static_cast<unsigned char>(c));
    if (high < 0) {
      *why = "Paste refused: " + named(static_cast<unsigned char>(c)) + " is not a hex digit";
      return std::nullopt;
    }
    ++digits;
    const int low = i + 1 < text.size() ? digit_value(static_cast<unsigned char>(text[i + 1])) : -1;
    if (low < 0) {
      split = true;  // a digit without its pair; the count decides how it is told
      ++i;
      continue;
    }
    ++digits;
    bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    i += 2;
  }
  if (digits % 2 != 0) {
    *why = "Paste refused: odd number of hex digits";
    return std::nullopt;
  }
  if (split) {
    *why = "Paste refused: hex digits not in pairs";
    return std::nullopt;
  }
  return bytes;
}

void enter_paste(Editor& e, const InputEvent& paste) {
  EditorState& s = e.st;
  if (paste.unended) {
    // Its end mark never came: what arrived may be any part of it.
    show_notice(e, "Paste refused: its end mark never came");
    return;
  }
  if (paste.text.empty()) return;
  if (paste.cut) {
    show_notice(e, "Paste refused: longer than " +
                       std::to_string(InputEvent::max_paste / (1 << 20)) + " MiB");
    return;
  }
  std::vector<std::uint8_t> bytes;
  if (s.cursor.in_characters()) {
    for (const char c : paste.text) {
      const auto b = static_cast<unsigned char>(c);
      if (!printable(b)) {
        show_notice(e, "Paste refused: " + named(b) + " is not text");
        return;
      }
      bytes.push_back(b);
    }
  } else {
    std::string why;
    std::optional<std::vector<std::uint8_t>> hex = bytes_of_hex_text(paste.text, &why);
    if (!hex) {
      show_notice(e, why);
      return;
    }
    bytes = std::move(*hex);
  }
  if (bytes.empty() || s.cursor.offset > s.last_offset) return;
  if (!e.doc.file_byte_at(s.cursor.offset)) return;  // no byte to change (an empty file)

  // From the cursor's byte up to the file's last byte; what would pass it is left out.
  const file_offset room_in_file = s.last_offset - s.cursor.offset + 1;
  if (static_cast<file_offset>(bytes.size()) > room_in_file)
    bytes.resize(static_cast<std::size_t>(room_in_file));
  // One edit: a byte that already has a change takes no new place in the journal.
  const EditResult edit = e.doc.edit(s.cursor.offset, bytes);
  if (edit.outcome == ChangeResult::journal_full) {
    ++e.console.pending_beeps;
    show_notice(e, "Paste needs " + counted(edit.needed, "change", "changes") + ", " +
                       std::to_string(edit.free) + " free (" + room_key(e) + ")");
    return;
  }
  // A notice standing from before (a paste refused, say) would contradict what was entered.
  if (s.message.shown) clear_message(e);
  // Fewer bytes are set only where the file was cut behind the editor.
  const file_offset at = s.cursor.offset + static_cast<file_offset>(edit.count);
  // The page holding the next byte shows the new values; the cursor stays in its area.
  land_cursor_on(e, at > s.last_offset ? s.last_offset : at);
  tell_view_only_once(e);
}

}  // namespace pemzo
