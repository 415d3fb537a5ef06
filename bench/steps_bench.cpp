// The steps of the largest journal (--changes=1048576): one paste of 1048576 bytes undone and
// redone as one step, then as many typed bytes, each its own step, undone one by one; beside
// each the time per operation, and the memory the steps take over the journal's own.
//
//   pemzo_steps_bench [directory]
//
// The file (2 MiB) is made in `directory` (default /tmp) and removed at the end.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "editing/document.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int changes = pemzo::ChangeJournal::max_capacity;

long max_rss_kib() {
  struct rusage u {};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = std::string(argc > 1 ? argv[1] : "/tmp") + "/pemzo_steps_bench.bin";
  {
    const std::vector<std::uint8_t> zeros(2 * static_cast<std::size_t>(changes), '.');
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::write(fd, zeros.data(), zeros.size()) != static_cast<ssize_t>(zeros.size())) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    ::close(fd);
  }
  pemzo::Document doc;
  int error = 0;
  if (!doc.open(path, true, changes, &error)) return 1;
  const long rss_start = max_rss_kib();
  std::printf("| Operation | Time | Peak RSS |\n|---|---|---|\n");
  const auto row = [&](const char* what, double ms) {
    std::printf("| %s | %.1f ms | %ld MiB |\n", what, ms, (max_rss_kib() - rss_start) / 1024);
  };

  const std::vector<std::uint8_t> pasted(static_cast<std::size_t>(changes), 'P');
  auto t = Clock::now();
  doc.edit(0, pasted);
  row("a paste of 1048576 bytes (journal and step)", ms_since(t));
  t = Clock::now();
  doc.undo_step();
  row("its undo, one Ctrl+U", ms_since(t));
  t = Clock::now();
  doc.redo_step();
  row("its redo, one Ctrl+Y", ms_since(t));
  t = Clock::now();
  doc.undo_step();
  row("undone again", ms_since(t));

  t = Clock::now();
  for (int k = 0; k < changes; ++k) doc.edit_typed(k, 'T');
  row("1048576 typed bytes, each a step (total)", ms_since(t));
  t = Clock::now();
  for (int k = 0; k < changes; ++k) doc.edit_typed(k, 'U');
  row("each typed again (its step replaced; total)", ms_since(t));
  t = Clock::now();
  int undos = 0;
  while (doc.undo_step()) ++undos;
  row("every step undone, one Ctrl+U each (total)", ms_since(t));
  std::printf("\n%d undos; %zu byte records held at the end, limit %zu\n", undos,
              doc.steps().byte_count(), doc.step_limit());
  ::unlink(path.c_str());
  return 0;
}
