#include "flow/startup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/quoting.h"
#include "commands/data_values.h"
#include "commands/editor.h"
#include "commands/host.h"
#include "commands/window_fit.h"
#include "flow/config_file.h"
#include "flow/exit_report.h"
#include "flow/main_loop.h"
#include "screen/fields.h"
#include "screen/layout.h"
#include "screen/popup.h"

namespace pemzo {
namespace {

constexpr int exit_not_found = 2;
constexpr int exit_no_terminal = 3;

bool is_help_switch(const std::string& arg) {
  static const char* const switches[] = {"-?", "/?", "-h", "-H", "/h", "/H"};
  if (arg.size() != 2) return false;
  for (const char* s : switches)
    if (arg == s) return true;
  return false;
}

bool is_bios_switch(const std::string& arg) {
  for (const char* s : {"-B", "/B", "-b", "/b"})
    if (arg.find(s) != std::string::npos) return true;
  return false;
}

// Print `text` on standard output; when it cannot go there, say so on standard error and
// return the status for that, else `status`.
int print_or(Host& host, const std::string& text, int status) {
  const int error = host.write_stdout(text);
  if (error == 0) return status;
  host.write_stderr("Pemzo: standard output: " + IoResult{false, error}.message() + "\n");
  return exit_output_lost;
}

// The usage windows do not take the terminal over: the rows the pop-up and its shadow cover
// are printed on standard output and stay there after the program has ended.
int show_usage(Editor& e, help_kind kind) {
  PopupContext c = e.popup_context();
  const int top = kind == help_kind::usage ? 10 : 4;
  // The usage windows always end the program.
  const int status = show_help_screen(c, kind).value_or(1);
  if (!e.popup_stdout.empty()) return print_or(e.host, e.popup_stdout, status);
  const int last_row = std::min(e.windows.last_bottom + 1, e.console.rows());
  return print_or(e.host,
                  render_rows_for_stdout(e.console, top, last_row, e.host.stdout_is_terminal()),
                  status);
}

// Nothing is written before the main loop: a stop signal that arrived meanwhile (during the
// view-only notice's key wait, say) ends the run with 128 + N.
int stopped_or(Host& host, int status) {
  const int sig = host.stop_signal();
  return sig != 0 ? 128 + sig : status;
}

// The lines --help prints after the extended usage window.
constexpr const char* command_line_help =
    "Usage: pemzo [-hH?] filename.ext [-b]\n"
    "       pemzo -- filename.ext [-b]   a file name that looks like a switch\n"
    "       pemzo --help                 this text\n"
    "       pemzo --version              the version\n"
    "       pemzo [options] filename.ext [-b]\n"
    "Options, ahead of the file's name:\n"
    "  --changes=N   room for N unsaved changes, 1 to 1048576 (19 without it)\n"
    "  --view-only   open the file for viewing only: nothing is ever written\n"
    "  --mouse       a click puts the cursor on a byte, the wheel moves three rows\n"
    "                (the terminal's own mouse selection then needs Shift)\n"
    "  --fit         the page fills the window: as many rows as its height allows,\n"
    "                16, 32, 64 or more bytes a row as its width does (16 at 80x25)\n"
    "  --no-view-only, --no-mouse, --no-fit   undo those (of the options file)\n"
    "  --no-config   read no options file\n"
    "The options file, ~/.config/pemzo/config ($XDG_CONFIG_HOME/pemzo/config, or the\n"
    "file PEMZO_CONFIG names), holds options one a line (# starts a comment); they are\n"
    "read before the command line's, which win.\n"
    "Every key is described in the manual: man pemzo\n";

constexpr int exit_bad_option = 1;

// What the options ahead of the file's name ask for.
struct RunOptions {
  int changes = Document::default_capacity;
  bool view_only = false;
  bool mouse = false;
  bool fit = false;
  bool no_config = false;  // the command line's alone: no options file is read
};

// A count of changes: decimal digits only, 1 to the journal's largest capacity.
bool parse_changes(const std::string& text, int* out) {
  if (text.empty() || text.size() > 16) return false;
  long long n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > Document::max_capacity) return false;
  *out = static_cast<int>(n);
  return true;
}

// Take the run's options from the start of `line` (after the program's name); each is a word
// that would otherwise name a file nobody has, and a file of such a name is opened after "--".
// Any other word ends them. False, with the reason in *why, for an option with a bad value.
bool take_options(std::vector<std::string>* line, RunOptions* options, bool utf8,
                  std::string* why) {
  constexpr std::string_view changes = "--changes";
  std::size_t k = 1;
  for (; k < line->size(); ++k) {
    const std::string& arg = (*line)[k];
    // Each option the options file may hold has a form that undoes it, so that the command
    // line can take back what the file asks for.
    if (arg == "--view-only" || arg == "--no-view-only") {
      options->view_only = arg == "--view-only";
    } else if (arg == "--mouse" || arg == "--no-mouse") {
      options->mouse = arg == "--mouse";
    } else if (arg == "--fit" || arg == "--no-fit") {
      options->fit = arg == "--fit";
    } else if (arg == "--no-config") {
      options->no_config = true;
    } else if (arg.starts_with(changes) &&
               (arg.size() == changes.size() || arg[changes.size()] == '=')) {
      const std::string value = arg.size() > changes.size() ? arg.substr(changes.size() + 1) : "";
      if (!parse_changes(value, &options->changes)) {
        // The value as typed, in double quotes while it is plain; one that holds a control
        // code or bytes the character set cannot show is quoted as file names are.
        const std::string quoted = quote_name(value, utf8);
        *why = "--changes takes a whole number from 1 to " +
               std::to_string(Document::max_capacity) + " (--changes=N), not " +
               (quoted == value ? "\"" + value + "\"" : quoted);
        return false;
      }
    } else {
      break;
    }
  }
  line->erase(line->begin() + 1, line->begin() + static_cast<std::ptrdiff_t>(k));
  return true;
}

// Whether `word` is an option the options file may hold: a run option, but not --no-config.
bool option_for_file(const std::string& word, bool utf8, std::string* why) {
  std::vector<std::string> line = {"", word};
  RunOptions ignored;
  if (!take_options(&line, &ignored, utf8, why)) return false;
  if (line.size() == 1 && word != "--no-config") return true;
  *why = quoted_option(word) + " is not an option the options file can hold";
  return false;
}

// The options of the options file, then `given`'s own (the words ahead of the file's name,
// `count` of them), which win. False after the line on standard error for a bad file.
bool take_file_options(Host& host, bool utf8, const std::vector<std::string>& given,
                       std::size_t count, RunOptions* options) {
  std::vector<std::string> line = {given[0]};
  std::string why;
  const EnvLookup env = [&host](const char* name) { return host.environment(name); };
  if (!read_config_file(
          env,
          [utf8](const std::string& word, std::string* why_not) {
            return option_for_file(word, utf8, why_not);
          },
          utf8, &line, &why)) {
    host.write_stderr("Pemzo: " + why + "\n");
    return false;
  }
  line.insert(line.end(), given.begin() + 1,
              given.begin() + 1 + static_cast<std::ptrdiff_t>(count));
  *options = RunOptions{};
  return take_options(&line, options, utf8, &why);  // every word has been taken once already
}

std::string reason_line(int error) {
  return "Reason: " + FileStream::open_failure(error) + "\n";
}

}  // namespace

int run_editor(Editor& e, const std::vector<std::string>& given) {
  Host& host = e.host;
  EditorState& s = e.st;
  s.utf8 = host.utf8_locale();

  // The screen height is the terminal's, read once; without a terminal a PC's 25 rows.
  const int rows = host.terminal_rows();
  e.console = Console(rows > 0 ? rows : 25, 80);
  e.console.gettextinfo(&e.saved_screen);
  e.console.directvideo = true;

  // The options go first; the rest of the line counts as it would without them.
  std::vector<std::string> args = given;
  RunOptions options;
  if (std::string why; !take_options(&args, &options, s.utf8, &why)) {
    host.write_stderr("Pemzo: " + why + "\n");
    return stopped_or(host, exit_bad_option);
  }
  if (args.size() <= 1) return stopped_or(host, show_usage(e, help_kind::usage));
  if (args[1] == "--version") {
    return print_or(host, std::string("pemzo ") + pemzo_version + "\n" + pemzo_credit + "\n", 0);
  }
  if (args[1] == "--help") {
    if (show_usage(e, help_kind::extended_usage) == exit_output_lost) return exit_output_lost;
    return print_or(host, command_line_help, 0);
  }
  // "--" takes nothing but the switches away: the argument after it is the file's name, and the
  // rest of the line counts as it would without it. Alone, "--" is itself the name, as any
  // other first argument that is no help switch.
  std::vector<std::string> line = args;
  if (args[1] == "--" && args.size() > 2) {
    line.erase(line.begin() + 1);
  } else if (is_help_switch(args[1])) {
    return stopped_or(host, show_usage(e, help_kind::extended_usage));
  }
  // The options file counts only for a run on a file: usage, help and version need none.
  if (!options.no_config &&
      !take_file_options(host, s.utf8, given, given.size() - args.size(), &options))
    return stopped_or(host, exit_bad_option);
  s.file_name = line[1];
  if (line.size() == 3 && is_bios_switch(line[2])) e.console.directvideo = false;

  int error = 0;
  // Asked to view only, the file is not even opened for writing.
  if (options.view_only || !e.doc.open(s.file_name, true, options.changes, &error)) {
    int ro_error = 0;
    if (!e.doc.open(s.file_name, false, options.changes, &ro_error)) {
      host.write_stderr("File: " + quote_name(s.file_name, s.utf8) + " not found\n" +
                        reason_line(ro_error));
      return stopped_or(host, exit_not_found);
    }
    s.view_only = true;
  }

  // Editing needs a real terminal of at least 80x24; say so before anything is drawn.
  const int term_rows = host.terminal_rows(), term_columns = host.terminal_columns();
  if (term_rows == 0) {
    host.write_stderr("Pemzo: " + quote_name(s.file_name, s.utf8) +
                      ": no terminal to edit it on\n");
    return stopped_or(host, exit_no_terminal);
  }
  if (term_rows < layout::min_rows || term_columns < layout::min_columns) {
    host.write_stderr("Pemzo: the terminal is " + std::to_string(term_columns) + "x" +
                      std::to_string(term_rows) + "; Pemzo needs at least 80x24\n");
    return stopped_or(host, exit_no_terminal);
  }

  if (s.view_only) {
    // Asked for, view-only is no failure: the notice says so, and the key wait stays.
    host.write_notice(options.view_only
                          ? "Viewing only, as --view-only asks: nothing will be written.\n"
                          : "The file cannot be edited only viewed.\n");
    host.write_notice("Press any key to continue.");
    host.wait_any_key();
  }

  s.last_offset = e.doc.length() - 1;
  e.view.columns.offset_digits = layout::offset_digits_for(s.last_offset);
  // --fit: the console and the page take the window's size (at 80x25 the same as without).
  s.fit = options.fit;
  if (s.fit) {
    const WindowLayout w =
        window_layout(true, term_columns, term_rows, e.view.columns.offset_digits);
    const bool directvideo = e.console.directvideo;
    e.console = Console(w.console_rows, w.console_columns);
    e.console.directvideo = directvideo;
    set_page_geometry(e, w.geometry);
  }
  e.fields.title = title_row_for(s.last_offset, e.view.columns);
  e.doc.load_page(0, static_cast<std::size_t>(s.geometry.page_size));  // the journal is still empty

  host.capture_mouse(options.mouse);
  std::string why;
  e.ui = host.open_screen(e.console.rows(), &why);
  if (e.ui == nullptr) {
    host.write_stderr("Pemzo: " + why + "\n");
    return stopped_or(host, exit_no_terminal);
  }

  // After a resize the terminal paints the screen as it is then, laid out for the new size.
  e.ui->set_frame_source([&e]() -> Console& {
    follow_window_while_waiting(e);
    return screen_to_present(e);
  });
  run_main_loop(e);
  return closing_steps(e);
}

int pemzo_main(Host& host, const std::vector<std::string>& args) {
  Editor e(host);
  return run_editor(e, args);
}

}  // namespace pemzo
