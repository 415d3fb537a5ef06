// The program's entry: the real terminal wired to the editor.

#include <clocale>
#include <exception>
#include <string>
#include <vector>

#include "flow/startup.h"
#include "terminal/standard_descriptors.h"
#include "terminal/terminal_host.h"

namespace {

// Gives the terminal back on every way out of main, also when an exception leaves it.
class ScreenGuard {
 public:
  explicit ScreenGuard(pemzo::Host& host) : host_(host) {}
  ~ScreenGuard() { host_.close_screen(); }
  ScreenGuard(const ScreenGuard&) = delete;
  ScreenGuard& operator=(const ScreenGuard&) = delete;

 private:
  pemzo::Host& host_;
};

}  // namespace

int main(int argc, char** argv) {
  // First of all, before any descriptor is opened: none may take the place of a closed
  // standard one.
  const pemzo::terminal::MissingDescriptors missing =
      pemzo::terminal::open_missing_standard_descriptors();
  // Only the character set matters (UTF-8 glyphs or ASCII stand-ins); numbers, messages and
  // the report stay in the C locale, and loading the other categories costs start-up time.
  std::setlocale(LC_CTYPE, "");
  pemzo::terminal::TerminalHost host(missing);
  int status = 0;
  {
    ScreenGuard guard(host);
    try {
      status = pemzo::pemzo_main(host, std::vector<std::string>(argv, argv + argc));
    } catch (const std::exception& e) {
      host.close_screen();
      host.write_stderr(std::string("Pemzo: internal error: ") + e.what() + "\n");
      status = 70;
    }
  }
  // The status is the editor's: 128 + N after a stop signal, unless the save had begun (it is
  // finished, and its status stands) or a sync failed (6).
  return status;
}
