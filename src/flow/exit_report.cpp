#include "flow/exit_report.h"

#include <cinttypes>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>

#include "base/quoting.h"
#include "commands/editor.h"
#include "screen/layout.h"

namespace pemzo {
namespace {

constexpr int exit_not_written = 4;    // some changes did not reach the file
constexpr int exit_not_confirmed = 6;  // written, but the disk did not confirm every byte

// The file's name as the report and the messages show it.
std::string file_name(const Editor& e) {
  return quote_name(e.st.file_name, e.st.utf8);
}

std::string offset_line(const JournalEntry& entry) {
  char line[96];
  std::snprintf(line, sizeof line, " Offset:%08" PRIX64 " changed from %02XH to %02XH.\n",
                static_cast<std::uint64_t>(entry.offset), entry.old_byte, entry.new_byte);
  return line;
}

// Why each change that did not reach the file failed, by offset: built once for the report of
// what was written and the list of what was not.
class FailureReasons {
 public:
  explicit FailureReasons(const Editor& e) {
    for (const WriteFailure& f : e.write_failures) by_offset_.emplace(f.entry.offset, &f.reason);
  }
  // Why `entry` did not reach the file, or "" when it did.
  std::string of(const JournalEntry& entry) const {
    if (const auto it = by_offset_.find(entry.offset); it != by_offset_.end()) return *it->second;
    return {};
  }

 private:
  std::unordered_map<file_offset, const std::string*> by_offset_;  // the first failure of each
};

// The offset lines, in slot order, of the live changes that reached the file; returns how
// many there are.
int written_lines(const Editor& e, const FailureReasons& failure_reason, std::string* lines) {
  int count = 0;
  for (const JournalEntry& entry : e.doc.changes()) {
    if (failure_reason.of(entry).empty()) {
      ++count;
      *lines += offset_line(entry);
    }
  }
  return count;
}

// The offset lines of the changes written before the exit (Ctrl+W), in the order written.
int earlier_lines(const Editor& e, std::string* lines) {
  for (const JournalEntry& entry : e.written_earlier) *lines += offset_line(entry);
  return static_cast<int>(e.written_earlier.size());
}

// The report when nothing reached the file.
std::string not_changed_report(const Editor& e) {
  return "\n" + file_name(e) + " was not changed.\n";
}

// "\n%d changes written to %s:\n" (or "1 change") and the offset lines.
std::string written_report(const Editor& e, int count, const std::string& lines) {
  char head[64];
  if (count > 1)
    std::snprintf(head, sizeof head, "\n%d changes written to ", count);
  else
    std::snprintf(head, sizeof head, "\n1 change written to ");
  return head + file_name(e) + ":\n" + lines;
}

// Tell standard error which changes did not reach the file: each in the report's offset-line
// form with its reason after it.
void report_failures(Editor& e, const FailureReasons& failure_reason) {
  std::string lines;
  int count = 0;
  for (const JournalEntry& entry : e.doc.changes()) {
    const std::string why = failure_reason.of(entry);
    if (why.empty()) continue;
    ++count;
    std::string line = offset_line(entry);
    line.pop_back();
    lines += line + " (" + why + ")\n";
  }
  char head[64];
  std::snprintf(head, sizeof head, "%d change%s not written to ", count, count == 1 ? "" : "s");
  e.host.write_stderr("Pemzo: " + std::string(head) + file_name(e) + ":\n" + lines);
}

// Put the report on standard output. When it cannot go there (a full device, a closed
// descriptor, a reader that has gone away) say so on standard error and give the report
// there, so that what was written is still known. Returns whether it reached standard output.
bool print_report(Editor& e, const std::string& report) {
  if (report.empty()) return true;
  const int error = e.host.write_stdout(report);
  if (error == 0) return true;
  e.host.write_stderr("Pemzo: the report could not be written to standard output: " +
                      IoResult{false, error}.message() + "; here it is:" + report);
  return false;
}

// When a sync failed: the bytes are in the file, but the disk did not confirm them.
void report_unconfirmed(Editor& e) {
  if (!e.sync_failure) return;
  e.host.write_stderr(
      "Pemzo: the changes written to " + file_name(e) +
      " are in the file, but the disk did not confirm them: " + e.sync_failure->message() + "\n");
}

}  // namespace

int closing_steps(Editor& e) {
  const bool wrote = e.st.saved_on_exit && !e.st.view_only && !e.keys.input_ended;
  IoResult synced;
  if (wrote) {
    // The save: every live change written, made durable, the file closed.
    SaveOutcome saved = e.doc.save();
    e.write_failures = std::move(saved.failures);
    synced = saved.synced;
  } else {
    e.doc.close();
  }
  e.console.textattr(e.saved_screen.normattr);
  e.console.clrscr();
  e.host.close_screen();
  e.ui = nullptr;

  const int sig = e.host.stop_signal();
  std::string lines;
  const int earlier = earlier_lines(e, &lines);
  if (e.keys.input_ended) {
    const std::string why =
        sig != 0 ? "stopped by signal " + std::to_string(sig) : "the terminal went away";
    if (earlier == 0) {
      e.host.write_stderr("Pemzo: " + why + "; " + file_name(e) + " was not changed.\n");
      // Nothing was written, and the changes made are lost: say how many.
      if (const int dropped = e.doc.change_count(); dropped > 0)
        e.host.write_stderr("Pemzo: " + std::to_string(dropped) +
                            (dropped == 1 ? " change was" : " changes were") + " dropped.\n");
    } else {
      // What Ctrl+W wrote is in the file and is listed; the live changes since are dropped.
      print_report(e, written_report(e, earlier, lines));
      if (e.doc.change_count() > 0)
        e.host.write_stderr("Pemzo: " + why + "; the changes not yet written to " + file_name(e) +
                            " were dropped.\n");
      else
        e.host.write_stderr("Pemzo: " + why + ".\n");
    }
    report_unconfirmed(e);
    if (e.sync_failure) return exit_not_confirmed;
    return 128 + (sig != 0 ? sig : 1);
  }

  if (!wrote) {
    const bool printed =
        print_report(e, earlier > 0 ? written_report(e, earlier, lines) : not_changed_report(e));
    report_unconfirmed(e);
    if (e.sync_failure) return exit_not_confirmed;
    if (sig != 0) return 128 + sig;
    return printed ? 0 : exit_output_lost;
  }

  std::string report;
  const FailureReasons failure_reason(e);
  const int written_now = written_lines(e, failure_reason, &lines);
  const int written = earlier + written_now;
  if (!synced.ok && written_now > 0 && !e.sync_failure) e.sync_failure = synced;
  const bool any_failed = !e.write_failures.empty();
  if (written > 0) {
    // The header counts what reached the file; with no failure that is saved_count.
    const int shown = any_failed ? written : earlier + e.doc.saved_count();
    report = written_report(e, shown, lines);
  } else {
    report = not_changed_report(e);
  }
  const bool printed = print_report(e, report);
  if (any_failed) report_failures(e, failure_reason);
  report_unconfirmed(e);
  // A stop signal that came once the save had begun let it finish: the status says what was
  // written, not that the run was stopped.
  if (sig != 0) {
    char note[96];
    std::snprintf(note, sizeof note,
                  "Pemzo: signal %d arrived during the save; the save was finished.\n", sig);
    e.host.write_stderr(note);
  }
  if (any_failed) return exit_not_written;
  if (e.sync_failure) return exit_not_confirmed;
  return printed ? 0 : exit_output_lost;
}

}  // namespace pemzo
