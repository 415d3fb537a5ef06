#include "commands/key_reading.h"

#include "base/keys.h"
#include "commands/data_values.h"
#include "commands/editor.h"

namespace pemzo {

void present(Editor& e) {
  if (e.ui != nullptr) e.ui->present(screen_to_present(e));
}

namespace {

// The code of a key that may not be read by its code: the scan code of the terminal's key that
// does nothing, which no row of the key table, no byte and no answer takes.
constexpr std::uint8_t no_code = 0xFF;

// read_key; with `take_paste`, a paste that comes first gives KeyReader::paste_code. With
// `idle`, the wait wakes every idle_check_ms to call it.
int read_key_or_paste(Editor& e, bool take_paste, idle_check idle) {
  KeyReader& k = e.keys;
  if (k.pending_scan_code) {
    const int code = *k.pending_scan_code;
    k.pending_scan_code.reset();
    return code;
  }
  if (k.input_ended || e.ui == nullptr) {
    k.input_ended = true;
    return -1;
  }
  // The only place the editor waits for a command key: show what was drawn, then block.
  present(e);
  std::optional<keystroke> word;
  bool esc_prefixed = false;
  for (;;) {
    std::optional<InputEvent> in;
    if (idle == nullptr) {
      in = e.ui->take_input();
    } else {
      bool timed_out = false;
      while (!(in = e.ui->take_input_within(idle_check_ms, &timed_out)) && timed_out) {
        idle(e);
        present(e);
      }
    }
    if (!in) break;
    if (in->kind == InputEvent::Kind::paste) {
      if (!take_paste) continue;  // a paste never answers a question or closes a window
      k.paste = std::move(*in);
      return KeyReader::paste_code;
    }
    if (in->kind != InputEvent::Kind::key) continue;
    word = in->key;
    esc_prefixed = in->esc_prefixed;
    if (*word != keys::mouse_report) break;
    // A mouse report never types, answers or closes anything: outside the main loop's wait
    // for a command it is dropped.
    const std::optional<MouseReport> report = e.ui->take_mouse_report();
    if (k.mouse_wanted && report) {
      k.mouse = report;
      break;
    }
    word.reset();
  }
  if (!word) {
    k.input_ended = true;
    return -1;
  }
  k.last_word = *word;
  const int character = *word & 0xFF;
  if (character == 0 || character >= 0x80) {
    // An Alt key that came as Esc and a key may have been Esc, then that key: it acts only by
    // its whole word (an own command such as Alt+P); its code types nothing, answers nothing.
    k.pending_scan_code = esc_prefixed ? no_code : static_cast<std::uint8_t>(*word >> 8);
    return 0;
  }
  return character;
}

int read_command_code(Editor& e, bool take_paste, idle_check idle) {
  int code = read_key_or_paste(e, take_paste, idle);
  if (code == KeyReader::paste_code) {
    e.keys.key_is_ascii = false;
    return code;
  }
  e.keys.key_is_ascii = code >= 0x31;
  if (code != 0) return code;
  code = read_key(e);
  e.keys.key_is_ascii = false;
  return code;
}

}  // namespace

int read_key(Editor& e, idle_check idle) {
  return read_key_or_paste(e, false, idle);
}

int read_command_key(Editor& e, idle_check idle) {
  return read_command_code(e, false, idle);
}

int read_loop_key(Editor& e, idle_check idle) {
  e.keys.mouse.reset();
  e.keys.mouse_wanted = true;
  const int code = read_command_code(e, true, idle);
  e.keys.mouse_wanted = false;
  return code;
}

}  // namespace pemzo
