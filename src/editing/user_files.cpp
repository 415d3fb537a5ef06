#include "editing/user_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace pemzo {
namespace {

// `home_must_exist`: the fallback under HOME is given only when HOME is an existing directory,
// so that keeping a file there never creates a HOME that is not there.
std::optional<std::string> under_base(const EnvLookup& env, const char* variable,
                                      std::string_view fallback, std::string_view name,
                                      bool home_must_exist) {
  // A relative or empty value is ignored, as the base directories' rules ask.
  std::optional<std::string> base = env(variable);
  if (!base || !base->starts_with('/')) {
    const std::optional<std::string> home = env("HOME");
    if (!home || !home->starts_with('/')) return std::nullopt;
    struct stat st {};
    if (home_must_exist && (::stat(home->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
      return std::nullopt;
    base = *home + "/" + std::string(fallback);
  }
  return *base + "/pemzo/" + std::string(name);
}

// Whether the character device open at `fd` reads as empty: one byte asked for, none given. A
// terminal is not read, so no key typed ahead is taken from it.
bool reads_as_empty(int fd) {
  if (::isatty(fd)) return false;
  char byte = 0;
  for (;;) {
    const ssize_t n = ::read(fd, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    return n == 0;
  }
}

}  // namespace

std::optional<std::string> config_file_path(const EnvLookup& env, std::string_view name) {
  return under_base(env, "XDG_CONFIG_HOME", ".config", name, false);
}

std::optional<std::string> state_file_path(const EnvLookup& env, std::string_view name) {
  return under_base(env, "XDG_STATE_HOME", ".local/state", name, true);
}

UserFile read_user_file(const std::string& path, std::size_t max_bytes, bool empty_device) {
  UserFile f;
  // O_NONBLOCK: a FIFO put in the file's place does not hang the start.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    f.error = errno;
    return f;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    f.error = errno;
  } else if (S_ISDIR(st.st_mode)) {
    f.error = EISDIR;
  } else if (empty_device && S_ISCHR(st.st_mode)) {
    if (!reads_as_empty(fd)) f.error = EINVAL;
  } else if (!S_ISREG(st.st_mode)) {
    f.error = EINVAL;
  } else {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        f.error = errno;
        break;
      }
      if (n == 0) break;
      if (f.text.size() + static_cast<std::size_t>(n) > max_bytes) {
        f.error = EFBIG;
        break;
      }
      f.text.append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  if (f.error != 0) f.text.clear();
  return f;
}

std::optional<std::string> real_path_of(const std::string& name) {
  char* resolved = ::realpath(name.c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string path(resolved);
  std::free(resolved);
  return path;
}

}  // namespace pemzo
