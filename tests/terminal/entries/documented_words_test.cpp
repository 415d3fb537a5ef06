// The keystroke words that the README and the manuals give as examples of what pemzo-keys
// shows, checked against what the decoder makes of the bytes each terminal family sends, with
// the family's own terminfo entry loaded. The examples are read from the documents themselves,
// so that a wrong word there fails here.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "terminal/key_decoder.h"
#include "terminal/terminfo.h"

namespace pemzo::terminal {
namespace {

std::string read_doc(const std::string& name) {
  std::ifstream in(std::string(PEMZO_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A terminal family: the terminfo entries it is run under and the bytes it sends for each key
// that the documents name (the cursor keys in application mode, as Pemzo sets it).
struct Family {
  std::vector<const char*> terms;
  std::map<std::string, std::string> sends;
};

const std::map<std::string, Family>& families() {
  static const std::map<std::string, Family> all = {
      {"xterm",
       {{"xterm", "xterm-256color"},
        {{"F1", "\x1bOP"},
         {"Up", "\x1bOA"},
         {"Shift+F5", "\x1b[15;2~"},
         {"keypad 4, NumLock on", "4"},
         {"Ctrl+End", "\x1b[1;5F"},
         {"Shift+F1", "\x1b[1;2P"},
         {"Ctrl+Left", "\x1b[1;5D"},
         {"keypad 4, NumLock off", "\x1bOD"}}}},
      {"rxvt",
       {{"rxvt", "rxvt-unicode", "rxvt-unicode-256color"},
        {{"F1", "\x1b[11~"},
         {"Up", "\x1bOA"},
         {"Shift+F5", "\x1b[28~"},
         {"keypad 4, NumLock on", "4"},
         {"Ctrl+End", "\x1b[8^"},
         {"Shift+F1", "\x1b[23~"},
         {"Shift+F3", "\x1b[25~"},
         {"keypad 4, NumLock off", "\x1bOt"}}}},
      {"linux",
       {{"linux"},
        {{"F1", "\x1b[[A"},
         {"Up", "\x1b[A"},
         {"Shift+F5", "\x1b[28~"},
         {"keypad 4, NumLock on", "4"},
         {"Ctrl+End", "\x1b[4~"},
         {"Shift+F1", "\x1b[23~"},
         {"Shift+F3", "\x1b[25~"},
         {"keypad 4, NumLock off", "\x1b[D"}}}},
  };
  return all;
}

// The words the documents write in brackets after a word that is another key's.
const std::map<std::string, keystroke> names = {
    {"Left", 0x4BE0}, {"End", 0x4FE0}, {"F11", 0x8500}, {"Keypad 4", 0x4B34}};

// Checks that `family` decodes the bytes of `key` to `word` under each of its entries.
void expect_word(const std::string& family, const std::string& key, keystroke word) {
  SCOPED_TRACE(family + ", " + key);
  const Family& f = families().at(family);
  const auto sent = f.sends.find(key);
  ASSERT_NE(sent, f.sends.end()) << "no bytes known for the key";
  for (const char* term : f.terms) {
    SCOPED_TRACE(term);
    ASSERT_TRUE(terminfo::load(term, STDERR_FILENO)) << "terminfo does not know " << term;
    const Decoded got = KeyDecoder(terminfo::key_table()).decode(sent->second, true);
    terminfo::unload();
    EXPECT_EQ(got.kind, Decoded::key);
    EXPECT_EQ(got.used, sent->second.size());
    EXPECT_EQ(got.word, word) << std::hex << "decoded 0x" << got.word << ", documented 0x" << word;
  }
}

keystroke word_of(const std::string& hex) {
  return static_cast<keystroke>(std::stoul(hex, nullptr, 16));
}

// A bracketed name after a word names the key that word is.
void expect_named(const std::string& name, keystroke word) {
  if (name.empty()) return;
  ASSERT_EQ(names.count(name), 1u) << name;
  EXPECT_EQ(names.at(name), word) << name;
}

// "Every terminal gives 0x3B00 for F1, 0x48E0 for Up and 0x5800 for Shift+F5": each such word
// for every family. Returns how many were checked.
int expect_every_family(const std::string& text) {
  const std::regex every(R"((0x[0-9A-F]{4}) for (F1|Up|Shift\+F5))");
  int checked = 0;
  for (std::sregex_iterator m(text.begin(), text.end(), every), end; m != end; ++m, ++checked)
    for (const auto& [family, f] : families()) expect_word(family, (*m)[2], word_of((*m)[1]));
  return checked;
}

TEST(DocumentedWords, ReadmeTableAndText) {
  const std::string readme = read_doc("README.md");
  ASSERT_FALSE(readme.empty()) << "README.md not found";
  const std::size_t tool = readme.find("run `build/pemzo-keys`");
  ASSERT_NE(tool, std::string::npos);
  const std::string part =
      readme.substr(tool, readme.find("\n\n", readme.find("| Terminal |")) - tool);
  std::string flowing = part;
  for (char& c : flowing)
    if (c == '\n') c = ' ';
  EXPECT_EQ(expect_every_family(flowing), 3);
  // ... and for the keypad's 4 with NumLock on 0x0534 ...
  const std::smatch kp = [&] {
    std::smatch m;
    std::regex_search(flowing, m, std::regex(R"(keypad's 4 with NumLock on (0x[0-9A-F]{4}))"));
    return m;
  }();
  ASSERT_FALSE(kp.empty()) << part;
  for (const auto& [family, f] : families())
    expect_word(family, "keypad 4, NumLock on", word_of(kp[1]));

  // | Terminal | Ctrl+End | Shift+F1 | Keypad 4, NumLock off |
  const std::vector<std::string> columns = {"Ctrl+End", "Shift+F1", "keypad 4, NumLock off"};
  const std::regex row(R"(\n\| (xterm|rxvt|the Linux console)[^|]*\|([^|]*)\|([^|]*)\|([^|]*)\|)");
  const std::regex cell(R"( (0x[0-9A-F]{4})(?: \(([^)]*)\))? )");
  int rows = 0;
  for (std::sregex_iterator m(part.begin(), part.end(), row), end; m != end; ++m, ++rows) {
    const std::string family = (*m)[1] == "the Linux console" ? "linux" : std::string((*m)[1]);
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const std::string text = (*m)[k + 2];
      std::smatch c;
      ASSERT_TRUE(std::regex_match(text, c, cell)) << text;
      expect_word(family, columns[k], word_of(c[1]));
      expect_named(c[2], word_of(c[1]));
    }
  }
  EXPECT_EQ(rows, 3);
}

TEST(DocumentedWords, ManualList) {
  std::string manual = read_doc("docs/pemzo.1");
  ASSERT_FALSE(manual.empty()) << "docs/pemzo.1 not found";
  const std::size_t from = manual.find("Every family gives");
  ASSERT_NE(from, std::string::npos);
  std::string part = manual.substr(from, manual.find(".RE", from) - from);
  for (char& c : part)
    if (c == '\n') c = ' ';
  part = std::regex_replace(part, std::regex(R"(\\-)"), "-");
  EXPECT_EQ(expect_every_family(part), 3);
  std::smatch kp;
  ASSERT_TRUE(std::regex_search(part, kp, std::regex(R"(the keypad's 4 gives (0x[0-9A-F]{4}))")));
  for (const auto& [family, f] : families())
    expect_word(family, "keypad 4, NumLock on", word_of(kp[1]));

  // .TP, the family, then "KEY 0xNNNN (NAME)" items up to the next .TP.
  const std::regex item(
      R"((Ctrl\+End|Shift\+F1|Shift\+F3|Ctrl\+Left|keypad's 4 with +NumLock off) (0x[0-9A-F]{4})(?: \(([A-Za-z0-9 ]*)[,)]?)?)");
  int families_seen = 0, items = 0;
  for (std::size_t at = part.find(".TP"); at != std::string::npos;) {
    const std::size_t next = part.find(".TP", at + 3);
    const std::string block = part.substr(at, next == std::string::npos ? next : next - at);
    at = next;
    const std::string family = block.find("xterm") != std::string::npos   ? "xterm"
                               : block.find("rxvt") != std::string::npos  ? "rxvt"
                               : block.find("Linux") != std::string::npos ? "linux"
                                                                          : "";
    ASSERT_FALSE(family.empty()) << block;
    ++families_seen;
    for (std::sregex_iterator m(block.begin(), block.end(), item), end; m != end; ++m, ++items) {
      std::string key = (*m)[1];
      if (key.starts_with("keypad")) key = "keypad 4, NumLock off";
      expect_word(family, key, word_of((*m)[2]));
      std::string name = (*m)[3];
      if (name.starts_with("End")) name = "End";  // "(End, as the console sends End for it)"
      expect_named(name, word_of((*m)[2]));
    }
  }
  EXPECT_EQ(families_seen, 3);
  EXPECT_EQ(items, 12);
}

// pemzo-keys' own manual shows lines as the tool prints them: words every family gives.
TEST(DocumentedWords, KeysToolManualExample) {
  const std::string page = read_doc("docs/pemzo-keys.1");
  const std::size_t from = page.find(".EX\n"), to = page.find(".EE\n");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  std::istringstream lines(page.substr(from + 4, to - from - 4));
  int seen = 0;
  for (std::string line; std::getline(lines, line); ++seen) {
    const std::size_t blank = line.find(' ');
    ASSERT_NE(blank, std::string::npos) << line;
    for (const auto& [family, f] : families())
      expect_word(family, line.substr(blank + 1), word_of(line.substr(0, blank)));
  }
  EXPECT_EQ(seen, 3);
}

}  // namespace
}  // namespace pemzo::terminal
