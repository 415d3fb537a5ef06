#include "flow/exit_report.h"

#include <cinttypes>
#include <cstdio>
#include <set>
#include <string>

#include "commands/editor.h"
#include "editing/change_journal.h"
#include "screen/layout.h"

namespace pemzo {
namespace {

std::string offset_line(const JournalEntry& entry) {
  char line[96];
  std::snprintf(line, sizeof line, " Offset:%08" PRIX64 " changed from %02XH to %02XH.\n",
                static_cast<std::uint64_t>(entry.offset), entry.old_byte, entry.new_byte);
  return line;
}

bool failed(const Editor& e, const JournalEntry& entry) {
  if (e.close_failure) return true;  // nothing written can be trusted to be on the disk
  for (const WriteFailure& f : e.write_failures)
    if (f.entry.offset == entry.offset) return true;
  return false;
}

// The offset lines, in slot order, of the live changes that did (`failures` set) or did not
// fail to be written; returns how many there are.
int offset_lines(const Editor& e, bool failures, std::string* lines) {
  int count = 0;
  for (const JournalEntry& entry : e.journal.entries) {
    if (entry.active == 1 && failed(e, entry) == failures) {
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

// "\n%d changes written to %s:\n" (or "1 change") and the offset lines.
std::string written_report(const Editor& e, int count, const std::string& lines) {
  char head[64];
  if (count > 1)
    std::snprintf(head, sizeof head, "\n%d changes written to ", count);
  else
    std::snprintf(head, sizeof head, "\n1 change written to ");
  return head + e.st.file_name + ":\n" + lines;
}

// Tell standard error which changes did not reach the file, and why.
void report_failures(Editor& e) {
  std::set<std::string> reasons;
  for (const WriteFailure& f : e.write_failures) reasons.insert(f.reason);
  if (e.close_failure) reasons.insert(e.close_failure->message());
  std::string why;
  for (const std::string& r : reasons) why += (why.empty() ? "" : "; ") + r;
  std::string lines;
  const int count = offset_lines(e, true, &lines);
  char head[64];
  std::snprintf(head, sizeof head, "\n%d change%s not written to ", count, count == 1 ? "" : "s");
  e.host.write_stderr("Pemzo: " + std::string(head + 1) + e.st.file_name + ": " + why + "\n" +
                      lines);
}

}  // namespace

int closing_steps(Editor& e) {
  const bool wrote = e.journal.changes_pending && !e.st.view_only && !e.keys.input_ended;
  if (wrote) {
    IoResult r = e.file.sync_and_close();
    if (!r.ok) e.close_failure = r;
  } else {
    e.file.close();
  }
  e.console.textattr(e.saved_screen.normattr);
  e.console.clrscr();
  e.host.close_screen();
  e.ui = nullptr;

  if (e.keys.input_ended) {
    const int sig = e.host.stop_signal();
    char why[64];
    if (sig != 0)
      std::snprintf(why, sizeof why, "stopped by signal %d", sig);
    else
      std::snprintf(why, sizeof why, "the terminal went away");
    std::string lines;
    if (const int earlier = earlier_lines(e, &lines); earlier > 0) {
      // What Ctrl+W wrote is in the file; only the changes since were dropped.
      e.host.write_stdout(written_report(e, earlier, lines));
      e.host.write_stderr("Pemzo: " + std::string(why) + "; the changes not yet written to " +
                          e.st.file_name + " were dropped.\n");
    } else {
      e.host.write_stderr("Pemzo: " + std::string(why) + "; " + e.st.file_name +
                          " was not changed.\n");
    }
    return 128 + (sig != 0 ? sig : 1);
  }

  std::string lines;
  const int earlier = earlier_lines(e, &lines);
  if (!wrote) {
    if (earlier > 0)
      e.host.write_stdout(written_report(e, earlier, lines));
    else
      e.host.write_stdout("\n" + e.st.file_name + " was not changed.\n");
    return 0;
  }

  const int written = earlier + offset_lines(e, false, &lines);
  const bool any_failed = !e.write_failures.empty() || e.close_failure.has_value();
  if (written > 0) {
    // The header counts what reached the file; with no failure that is saved_count.
    const int shown = any_failed ? written : earlier + e.journal.saved_count;
    e.host.write_stdout(written_report(e, shown, lines));
  } else if (!e.close_failure) {
    e.host.write_stdout("\n" + e.st.file_name + " was not changed.\n");
  }
  if (any_failed) {
    report_failures(e);
    return 4;
  }
  return 0;
}

}  // namespace pemzo
