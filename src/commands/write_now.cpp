#include "commands/write_now.h"

#include <cstdint>
#include <string>
#include <vector>

#include "commands/editor.h"
#include "commands/key_reading.h"
#include "commands/page_display.h"
#include "screen/layout.h"
#include "screen/own_text.h"

namespace pemzo {
namespace {

// "N changes written", what could not be written and why, or that the disk did not confirm
// what was written, ending before the Page field; the reason gives way when it does not fit.
std::string outcome_text(const Editor& e, int written, const std::vector<WriteFailure>& failures,
                         const IoResult& synced) {
  const int room = own_text_room(e);
  if (!failures.empty()) {
    const std::string count = counted(failures.size(), "change", "changes");
    return first_fitting({count + " not written: " + failures.front().reason,
                          count + " not written, kept in the journal"},
                         room);
  }
  const std::string count = counted(static_cast<std::uint64_t>(written), "change", "changes");
  if (!synced.ok)
    return first_fitting(
        {count + " written, not synced: " + synced.message(), count + " written, not synced"},
        room);
  return count + " written";
}

}  // namespace

void write_now(Editor& e) {
  EditorState& s = e.st;
  if (s.view_only) {
    show_notice(e, "View-only: nothing is written");
    return;
  }
  if (e.doc.change_count() <= 0) {
    show_notice(e, "No changes to write");
    return;
  }
  show_message(e, 1, 0, attr::prompt, "Write the changes now (Y/N)?", MessageOwner::prompt);
  const int answer = read_command_key(e);
  if (e.keys.input_ended) return;
  if (!e.keys.key_is_ascii || (answer != 'Y' && answer != 'y')) {
    clear_message(e);
    return;
  }

  // The journal keeps what failed; the rest goes to the run's record of what was written, in
  // slot order as the report lists a save.
  const WriteOutcome outcome = e.doc.write_now();
  e.written_earlier.insert(e.written_earlier.end(), outcome.written.begin(), outcome.written.end());
  const int written = static_cast<int>(outcome.written.size());
  // A failed sync does not take the bytes back out of the file: they count as written (the
  // file holds them, and a second write would find its old_byte gone), and the run's record
  // keeps that the disk did not confirm them, for the report and the status.
  const IoResult& synced = outcome.synced;
  if (!synced.ok && written > 0 && !e.sync_failure) e.sync_failure = synced;

  show_notice(e, outcome_text(e, written, outcome.failures, synced));
  // The page from the file again: the written bytes are no longer changes.
  land_cursor(e, s.cursor);
}

}  // namespace pemzo
