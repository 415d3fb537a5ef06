#include "commands/key_reading.h"

#include "base/keys.h"
#include "commands/data_values.h"
#include "commands/editor.h"

namespace pemzo {

void present(Editor& e) {
  if (e.ui != nullptr) e.ui->present(screen_to_present(e));
}

namespace {

// read_key; with `take_paste`, a paste that comes first gives KeyReader::paste_code.
int read_key_or_paste(Editor& e, bool take_paste) {
  KeyReader& k = e.keys;
  if (k.pending_scan_code != KeyReader::nothing_pending) {
    int code = k.pending_scan_code;
    k.pending_scan_code = KeyReader::nothing_pending;
    return code;
  }
  if (k.input_ended || e.ui == nullptr) {
    k.input_ended = true;
    return -1;
  }
  // The only place the editor waits for a command key: show what was drawn, then block.
  present(e);
  std::optional<keystroke> word;
  for (;;) {
    if (take_paste) {
      std::optional<InputEvent> in = e.ui->take_input();
      if (!in) break;
      if (in->kind == InputEvent::Kind::paste) {
        k.paste = std::move(*in);
        return KeyReader::paste_code;
      }
      if (in->kind != InputEvent::Kind::key) continue;
      word = in->key;
    } else {
      word = e.ui->take_key();
    }
    if (!word || *word != keys::mouse_report) break;
    // A mouse report never types, answers or closes anything: outside the main loop's wait
    // for a command it is dropped.
    const std::optional<MouseReport> report = e.ui->take_mouse_report();
    if (k.mouse_wanted && report) {
      k.mouse = report;
      break;
    }
  }
  if (!word) {
    k.input_ended = true;
    return -1;
  }
  k.last_word = *word;
  const int character = *word & 0xFF;
  if (character == 0 || character >= 0x80) {
    k.pending_scan_code = *word >> 8;
    return 0;
  }
  return character;
}

int read_command_code(Editor& e, bool take_paste) {
  int code = read_key_or_paste(e, take_paste);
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

int read_key(Editor& e) {
  return read_key_or_paste(e, false);
}

int read_command_key(Editor& e) {
  return read_command_code(e, false);
}

int read_command_input(Editor& e) {
  return read_command_code(e, true);
}

int read_loop_key(Editor& e) {
  e.keys.mouse.reset();
  e.keys.mouse_wanted = true;
  const int code = read_command_input(e);
  e.keys.mouse_wanted = false;
  return code;
}

}  // namespace pemzo
