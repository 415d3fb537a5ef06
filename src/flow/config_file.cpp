#include "flow/config_file.h"

#include <cerrno>
#include <cstring>

#include "base/quoting.h"

namespace pemzo {
namespace {

// Larger than any list of options; a bigger file is no config file.
constexpr std::size_t max_config_bytes = 64 * 1024;

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string quoted_option(const std::string& word) {
  const std::string q = quote_name(word, false);
  return q == word ? "\"" + word + "\"" : q;
}

std::optional<ConfigSource> config_source(const EnvLookup& env) {
  if (const std::optional<std::string> named = env("PEMZO_CONFIG"); named && !named->empty())
    return ConfigSource{*named, true};
  if (const std::optional<std::string> path = config_file_path(env, "config"))
    return ConfigSource{*path, false};
  return std::nullopt;
}

bool config_options(std::string_view text, const OptionCheck& check,
                    std::vector<std::string>* options, int* bad_line, std::string* why) {
  int number = 0;
  while (!text.empty() || number == 0) {
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // A comment: the whole line from a '#' at its start or after a blank.
    for (std::size_t k = 0; k < line.size(); ++k) {
      if (line[k] == '#' && (k == 0 || is_blank(line[k - 1]))) {
        line = line.substr(0, k);
        break;
      }
    }
    line = trimmed(line);
    if (line.empty()) continue;
    const std::string word(line);
    bool one_word = true;
    for (const char c : line) one_word = one_word && !is_blank(c);
    if (!one_word) {
      *bad_line = number;
      *why = "one option a line, not " + quoted_option(word);
      return false;
    }
    if (!check(word, why)) {
      *bad_line = number;
      return false;
    }
    options->push_back(word);
  }
  return true;
}

bool read_config_file(const EnvLookup& env, const OptionCheck& check, bool utf8,
                      std::vector<std::string>* options, std::string* error) {
  const std::optional<ConfigSource> source = config_source(env);
  if (!source) return true;
  // /dev/null (or another device that reads as empty) is an empty file: no options.
  const UserFile file = read_user_file(source->path, max_config_bytes, true);
  const std::string shown = quote_name(source->path, utf8);
  // At the usual place a file that is not there (also under a HOME that is not a directory)
  // is no error; a file named by PEMZO_CONFIG must be there.
  if ((file.error == ENOENT || file.error == ENOTDIR) && !source->named) return true;
  if (file.error != 0) {
    *error = shown + ": the options file cannot be read: " +
             (file.error == EFBIG    ? std::string("larger than 64 KiB")
              : file.error == EINVAL ? std::string("not a regular file")
                                     : std::string(std::strerror(file.error)));
    return false;
  }
  int line = 0;
  std::string why;
  if (!config_options(file.text, check, options, &line, &why)) {
    *error = shown + ":" + std::to_string(line) + ": " + why;
    return false;
  }
  return true;
}

}  // namespace pemzo
