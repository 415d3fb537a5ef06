#include "commands/key_reading.h"

#include "commands/data_values.h"
#include "commands/editor.h"

namespace pemzo {

void present(Editor& e) {
  if (e.ui != nullptr) e.ui->present(screen_to_present(e));
}

int read_key(Editor& e, idle_check idle) {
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
  if (idle == nullptr) {
    word = e.ui->take_key();
  } else {
    bool timed_out = true;
    while (!(word = e.ui->take_key_within(idle_check_ms, &timed_out)) && timed_out) {
      idle(e);
      present(e);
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

int read_command_key(Editor& e, idle_check idle) {
  int code = read_key(e, idle);
  e.keys.key_is_ascii = code >= 0x31;
  if (code != 0) return code;
  code = read_key(e);
  e.keys.key_is_ascii = false;
  return code;
}

}  // namespace pemzo
