// The key table against the user's documents: each of Pemzo's own keys has an entry of its own
// in the README's key table and in the manual's list of keys, so that a new key cannot be
// bound and listed in the keys window while the documents stay silent about it.
#include "screen/key_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace pemzo::test {
namespace {

std::string read_source_file(const std::string& name) {
  const char* dir = std::getenv("PEMZO_SOURCE_DIR");
  if (dir == nullptr) return {};
  std::ifstream in(std::string(dir) + "/" + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The words of a key list ("Ctrl+D; Alt+P or Ctrl+B", `.BR Ctrl+N ", " Ctrl+P`), without the
// punctuation between them.
void add_words(std::set<std::string>& words, const std::string& list) {
  std::string word;
  for (char c : list + " ") {
    if (c == ' ' || c == ',' || c == ';' || c == '"') {
      if (!word.empty()) words.insert(word);
      word.clear();
    } else {
      word += c;
    }
  }
}

// The keys in the first column of the README's tables.
std::set<std::string> readme_keys(const std::string& text) {
  std::set<std::string> keys;
  for (const std::string& line : lines_of(text))
    if (line.starts_with("| ")) add_words(keys, line.substr(2, line.find(" |", 1) - 2));
  return keys;
}

// The keys that head an entry of the manual (".TP", then ".B Key" or ".BR Key ", " Key").
std::set<std::string> manual_keys(const std::string& text) {
  std::set<std::string> keys;
  const std::vector<std::string> lines = lines_of(text);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (!lines[i - 1].starts_with(".TP")) continue;
    if (lines[i].starts_with(".B ")) add_words(keys, lines[i].substr(3));
    if (lines[i].starts_with(".BR ")) add_words(keys, lines[i].substr(4));
  }
  return keys;
}

TEST(KeyTable, ReadmeAndManualListEveryOwnKey) {
  const std::string readme = read_source_file("README.md");
  const std::string manual = read_source_file("docs/pemzo.1");
  ASSERT_FALSE(readme.empty()) << "PEMZO_SOURCE_DIR must name the source tree";
  ASSERT_FALSE(manual.empty());
  const std::set<std::string> in_readme = readme_keys(readme);
  const std::set<std::string> in_manual = manual_keys(manual);
  // The readers see the entries as they are written, a shared row included.
  for (const char* key : {"F1", "Ctrl+N", "Ctrl+P", "Alt+P", "Ctrl+B"}) {
    EXPECT_TRUE(in_readme.contains(key)) << key;
    EXPECT_TRUE(in_manual.contains(key) || std::string(key) == "F1") << key;
  }
  int named = 0;
  for (const KeyRow& r : key_rows) {
    if (r.name == nullptr) continue;
    ++named;
    EXPECT_TRUE(in_readme.contains(r.name)) << r.name << " has no entry in the README's keys";
    EXPECT_TRUE(in_manual.contains(r.name)) << r.name << " has no entry in the manual's keys";
  }
  EXPECT_GT(named, 0);
}

// A key the window lists is a named own key, and a key on an earlier row has that row's text.
TEST(KeyTable, WindowRowsBelongToNamedKeys) {
  bool first = true;
  for (const KeyRow& r : key_rows) {
    if (r.how == key_dispatch::by_code) {
      EXPECT_EQ(r.name, nullptr);
      EXPECT_EQ(r.shown, nullptr);
      continue;
    }
    EXPECT_EQ(r.shown == nullptr, r.what == nullptr) << std::hex << r.key;
    if (r.shown != nullptr) {
      EXPECT_NE(r.name, nullptr) << r.shown;
    }
    if (first) {
      EXPECT_NE(r.shown, nullptr) << "the first own key opens a row";
    }
    first = false;
  }
}

}  // namespace
}  // namespace pemzo::test
