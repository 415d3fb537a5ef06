#include "commands/line_input.h"

#include <cstdint>

#include "commands/editor.h"
#include "commands/page_display.h"
#include "screen/layout.h"

namespace pemzo {
namespace {

constexpr std::size_t max_line = 80;

bool printable(int c) {
  return c >= 0x20 && c <= 0x7E;
}

// The line edited on the terminal: keystroke words from the keyboard, echoed into the console
// at the cursor. The echo stops at the screen's right edge, so that a long line never wraps
// onto the row below; the characters are still kept.
void read_line_from_keys(Editor& e, std::string& buffer) {
  std::size_t echoed = 0;  // the first `echoed` characters of the line stand on the screen
  present(e);
  // One character more, echoed while the screen has room for it.
  auto add = [&](int c) {
    if (!printable(c) || buffer.size() >= max_line) return;
    buffer.push_back(static_cast<char>(c));
    if (echoed + 1 == buffer.size() && e.console.wherex() < e.console.columns()) {
      e.console.putch(c);
      ++echoed;
    }
  };
  for (;;) {
    std::optional<InputEvent> input = e.ui->take_input();
    if (!input) return;
    if (input->kind == InputEvent::Kind::paste) {
      // The pasted text up to its first line break, as far as the line has room; it never
      // ends the line.
      for (const char c : input->text) {
        if (c == '\r' || c == '\n') break;
        add(static_cast<unsigned char>(c));
      }
      present(e);
      continue;
    }
    if (input->kind != InputEvent::Kind::key) continue;
    const std::optional<keystroke> key = input->key;
    const int c = *key & 0xFF;
    if (c == '\r' || c == '\n') return;
    if (c == 0x1B) {
      buffer.clear();
      return;
    }
    if (c == '\b') {
      if (buffer.empty()) continue;
      if (buffer.size() == echoed) {
        const int x = e.console.wherex() - 1, y = e.console.wherey();
        e.console.gotoxy(x, y);
        e.console.putch(' ');
        e.console.gotoxy(x, y);
        --echoed;
        present(e);
      }
      buffer.pop_back();
      continue;
    }
    // A character key carries its character in the low byte; Up (0x48E0) and the like do not.
    const std::size_t shown = echoed;
    add(c);
    if (echoed != shown) present(e);
  }
}

// Standard input that is not the terminal: bytes without echo. A carriage return takes the
// next byte with it (the line feed of a CR LF pair, whatever it is); end of input ends the line.
// The prompt is shown first; Esc on the terminal while the line is awaited cancels it.
void read_line_from_stdin(Editor& e, std::string& buffer) {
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
      if (!buffer.empty()) buffer.pop_back();
      continue;
    }
    if (printable(c) && buffer.size() < max_line) buffer.push_back(static_cast<char>(c));
  }
}

}  // namespace

void read_line(Editor& e, std::string& buffer) {
  buffer.clear();
  if (e.host.prompts_from_terminal() && e.ui != nullptr) {
    read_line_from_keys(e, buffer);
  } else {
    read_line_from_stdin(e, buffer);
  }
}

std::string ask_line(Editor& e, const char* prompt) {
  show_message(e, 1, 0, attr::prompt, prompt);
  std::string line;
  read_line(e, line);
  return line;
}

}  // namespace pemzo
