#include "commands/line_input.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "commands/editor.h"
#include "commands/page_display.h"
#include "screen/fields.h"
#include "screen/layout.h"

namespace pemzo {
namespace {

// The console cell that echoes one typed character: itself in ASCII; outside ASCII its code
// page 437 glyph, as the name field shows it ('?' where there is none, or where the glyph's
// byte is a control code the console would act on).
std::uint8_t echo_cell(const Editor& e, const std::string& character) {
  if (character.size() == 1 && printable(static_cast<unsigned char>(character[0])))
    return static_cast<std::uint8_t>(character[0]);
  const std::string cells = message_cells(character, e.st.utf8);
  return static_cast<std::uint8_t>(cells.empty() ? '?' : cells[0]);
}

// The bytes of the last character of `line`: a whole UTF-8 sequence, or one byte.
std::size_t last_character_size(const std::string& line) {
  std::size_t last = 0;
  for (std::size_t i = 0; i < line.size(); i += last) last = utf8_extent(line, i);
  return last;
}

// The line edited on the terminal: keystroke words from the keyboard, echoed into the console
// at the cursor. The echo stops at the screen's right edge, so that a long line never wraps
// onto the row below; the characters are still kept.
void read_line_from_keys(Editor& e, std::string& buffer, const LineRule& rule) {
  std::vector<std::size_t> sizes;  // the bytes of each character of the line, in order
  std::size_t echoed = 0;          // the first `echoed` characters stand on the screen
  const bool utf8 = rule.any_bytes || rule.non_ascii;
  present(e);
  // One character more (its bytes), echoed while the screen has room for it.
  auto add = [&](const std::string& typed) {
    if (typed.empty() || buffer.size() + typed.size() > rule.max_bytes) return;
    buffer += typed;
    sizes.push_back(typed.size());
    if (echoed + 1 == sizes.size() && e.console.wherex() < e.console.columns()) {
      echo_on_message(e.console, e.st.message, echo_cell(e, typed));
      ++echoed;
    }
  };
  for (;;) {
    std::optional<InputEvent> input = e.ui->take_input();
    if (!input) return;
    if (input->kind == InputEvent::Kind::paste) {
      // The pasted text up to its first line break, as far as the line has room; it never
      // ends the line. Characters are taken as typed ones are: printable ASCII, and where the
      // line takes them, whole UTF-8 characters (a stray byte alone).
      const std::string_view text =
          std::string_view(input->text).substr(0, input->text.find_first_of("\r\n"));
      for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = utf8_extent(text, i);
        if (printable(c) || (utf8 && c >= 0x80)) add(std::string(text.substr(i, n)));
        i += n;
      }
      present(e);
      continue;
    }
    if (input->kind != InputEvent::Kind::key) continue;
    const keystroke key = input->key;
    const int c = key & 0xFF;
    if (c == '\r' || c == '\n') return;
    if (c == 0x1B) {
      buffer.clear();
      return;
    }
    if (c == '\b') {
      if (sizes.empty()) continue;
      if (sizes.size() == echoed) {
        erase_echo(e.console, e.st.message);
        --echoed;
        present(e);
      }
      buffer.resize(buffer.size() - sizes.back());
      sizes.pop_back();
      continue;
    }
    // A character key carries its character in the low byte; Up (0x48E0) and the like do not.
    // A character outside ASCII is the word 0x0000, its bytes as the terminal sent them.
    std::string typed;
    if (printable(c))
      typed.assign(1, static_cast<char>(c));
    else if (utf8 && key == 0)
      typed = e.ui->key_text();
    const std::size_t shown = echoed;
    add(typed);
    if (echoed != shown) present(e);
  }
}

// Standard input that is not the terminal: bytes without echo. A carriage return takes the
// next byte with it (the line feed of a CR LF pair, whatever it is); end of input ends the line.
// The prompt is shown first; Esc on the terminal while the line is awaited cancels it.
void read_line_from_stdin(Editor& e, std::string& buffer, const LineRule& rule) {
  present(e);
  for (;;) {
    const std::optional<std::uint8_t> byte = e.host.read_stdin_byte();
    if (!byte) {
      if (e.host.stdin_cancelled()) buffer.clear();
      return;
    }
    const int c = *byte;
    if (c == '\n') return;
    if (c == '\r') {
      (void)e.host.read_stdin_byte();
      return;
    }
    if (c == '\b') {
      buffer.resize(buffer.size() - (rule.any_bytes || rule.non_ascii
                                         ? last_character_size(buffer)
                                         : std::min<std::size_t>(buffer.size(), 1)));
      continue;
    }
    // A file name takes every byte but NUL; the other prompts printable characters only.
    const bool taken = rule.any_bytes ? c != 0 : printable(c) || (rule.non_ascii && c >= 0x80);
    if (taken && buffer.size() < rule.max_bytes) buffer.push_back(static_cast<char>(c));
  }
}

}  // namespace

void read_line(Editor& e, std::string& buffer, const LineRule& rule) {
  buffer.clear();
  if (e.host.prompts_from_terminal() && e.ui != nullptr) {
    read_line_from_keys(e, buffer, rule);
  } else {
    read_line_from_stdin(e, buffer, rule);
  }
}

std::string ask_line(Editor& e, const char* prompt, const LineRule& rule) {
  show_message(e, 1, 0, attr::prompt, prompt, MessageOwner::prompt);
  std::string line;
  read_line(e, line, rule);
  return line;
}

void show_answered_prompt(Editor& e, const char* prompt, const std::string& answer,
                          const LineRule& rule) {
  show_message(e, 1, 0, attr::prompt, prompt);
  if (!e.host.prompts_from_terminal() || e.ui == nullptr) return;  // read without echo
  const bool utf8 = rule.any_bytes || rule.non_ascii;
  for (std::size_t i = 0; i < answer.size() && e.console.wherex() < e.console.columns();) {
    const auto c = static_cast<unsigned char>(answer[i]);
    std::size_t n = 1;
    if (utf8 && c >= 0xC2) {
      const std::size_t want = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      while (n < want && i + n < answer.size() &&
             (static_cast<unsigned char>(answer[i + n]) & 0xC0) == 0x80)
        ++n;
    }
    e.console.putch(echo_cell(e, answer.substr(i, n)));
    i += n;
  }
}

}  // namespace pemzo
