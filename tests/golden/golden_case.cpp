/*
 * Turns the text of one test case into a GoldenCase: the files to make, the arguments, the window
 * size, the prompt input and a script of key bursts. read_case goes through the text line by line;
 * split cuts each line into tokens that remember whether they were quoted, and the first word
 * picks the branch that reads the rest. File lines become recipes made of parts, and key words
 * become the byte sequences a terminal would send. Errors in the case's syntax are thrown through
 * fail, which names the place. The key table is the only state kept between calls.
 */
#include "golden/golden_case.h"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "base/utf8.h"

namespace pemzo::golden {

namespace {

// The quoted flag is kept because the same letters mean different things with and without quotes:
// hex is a keyword in a file line, "hex" is three bytes of content.
struct Token {
  std::string text;
  bool quoted = false;
};

// Being noreturn, it lets callers go on as if the check had passed, with no return or break after
// it. The message reads like dir/case:12: unknown key Foo.
[[noreturn]] void fail(const std::string& where, int line, const std::string& why) {
  throw std::runtime_error(where + ":" + std::to_string(line) + ": " + why);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits a line into words and "quoted strings" (with \n \r \t \e \\ \" and \xNN), up to a #
// outside quotes. A word glued to a quoted string ("paste"... needs a blank) is refused.
std::vector<Token> split(const std::string& line, const std::string& where, int n) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // A carriage return counts as a blank, so a case saved with CRLF line ends reads the same.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Looked at only where a token would begin, so a#b is one word of three characters, while a #
    // after a blank ends the line. To type a # as a key, it has to stand in quotes.
    if (c == '#') break;
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      for (;;) {
        if (i >= line.size()) fail(where, n, "a quoted string has no end");
        char d = line[i++];
        if (d == '"') break;
        if (d != '\\') {
          t.text += d;
          continue;
        }
        if (i >= line.size()) fail(where, n, "a backslash ends the line");
        d = line[i++];
        switch (d) {
          case 'n':
            t.text += '\n';
            break;
          case 'r':
            t.text += '\r';
            break;
          case 't':
            t.text += '\t';
            break;
          case 'e':
            t.text += '\x1b';
            break;
          case '\\':
          case '"':
            t.text += d;
            break;
          case 'x': {
            // Both digits are checked against the end of the line before they are read. Exactly
            // two are taken: \x414 gives the byte 0x41 and then the character 4.
            const int hi = i < line.size() ? hex_value(line[i]) : -1;
            const int lo = i + 1 < line.size() ? hex_value(line[i + 1]) : -1;
            if (hi < 0 || lo < 0) fail(where, n, "\\x needs two hex digits");
            t.text += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
          }
          default:
            fail(where, n, std::string("unknown escape \\") + d);
        }
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        if (line[i] == '"') fail(where, n, "a quote inside a word");
        t.text += line[i++];
      }
    }
    out.push_back(std::move(t));
  }
  return out;
}

// Takes decimal, or hex after 0x: 0x10 gives 16, while 010 is decimal and gives 10. Overflow makes
// stoll throw, which is caught and returned as false. On false, *v may already hold a rejected
// value, so callers must not use it.
bool parse_number(const std::string& s, std::int64_t* v) {
  if (s.empty()) return false;
  try {
    std::size_t used = 0;
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    *v = std::stoll(hex ? s.substr(2) : s, &used, hex ? 16 : 10);
    // The used count refuses trailing characters: 12a stops after 2 of 3. For hex the two
    // characters of the prefix are taken off first, as stoll never saw them.
    return used == (hex ? s.size() - 2 : s.size()) && *v >= 0;
  } catch (const std::exception&) {
    return false;
  }
}

bool is_hex_byte(const Token& t) {
  return !t.quoted && t.text.size() == 2 && hex_value(t.text[0]) >= 0 && hex_value(t.text[1]) >= 0;
}

FileRecipe parse_file(const std::vector<Token>& w, const std::string& where, int n) {
  if (w.size() < 2 || w[1].quoted) fail(where, n, "file needs a name");
  FileRecipe r;
  r.name = w[1].text;
  if (r.name.find('/') != std::string::npos) fail(where, n, "a file name has no '/'");
  // Reads the number at a token index and fails if it is missing, quoted or malformed. The message
  // names the token before it, so the index must be at least 1.
  auto number = [&](std::size_t at) {
    std::int64_t v = 0;
    if (at >= w.size() || w[at].quoted || !parse_number(w[at].text, &v))
      fail(where, n, "a number is missing after " + w[at - 1].text);
    return v;
  };
  for (std::size_t i = 2; i < w.size();) {
    const std::string& k = w[i].text;
    FilePart p;
    // Tested before the keywords, so that quoted text which spells a keyword is still content.
    if (w[i].quoted) {
      p.bytes = k;
      ++i;
    } else if (k == "text") {
      if (i + 1 >= w.size() || !w[i + 1].quoted) fail(where, n, "text needs a quoted string");
      p.bytes = w[i + 1].text;
      i += 2;
    } else if (k == "hex") {
      ++i;
      // Takes words as long as they are two hex digits. A following keyword ends the run, even the
      // two-letter at, because t is no hex digit.
      while (i < w.size() && is_hex_byte(w[i])) {
        p.bytes += static_cast<char>(hex_value(w[i].text[0]) * 16 + hex_value(w[i].text[1]));
        ++i;
      }
    } else if (k == "counting") {
      const std::int64_t len = number(i + 1);
      // The values wrap after FF: a length of 258 ends with 00 01.
      for (std::int64_t b = 0; b < len; ++b) p.bytes += static_cast<char>(b & 0xFF);
      i += 2;
    } else if (k == "fill") {
      const std::int64_t len = number(i + 1);
      if (i + 2 >= w.size() || !is_hex_byte(w[i + 2])) fail(where, n, "fill N XX");
      p.bytes.assign(
          static_cast<std::size_t>(len),
          static_cast<char>(hex_value(w[i + 2].text[0]) * 16 + hex_value(w[i + 2].text[1])));
      i += 3;
    } else if (k == "at") {
      // This kind and sparse carry only a number and leave bytes empty.
      p.kind = FilePart::Kind::at;
      p.value = number(i + 1);
      i += 2;
    } else if (k == "sparse") {
      p.kind = FilePart::Kind::sparse;
      p.value = number(i + 1);
      i += 2;
    } else if (k == "empty") {
      // Adds no part, so a file line with only this word gives a recipe with an empty part list.
      ++i;
      continue;
    } else {
      fail(where, n, "unknown file part " + k);
    }
    r.parts.push_back(std::move(p));
  }
  return r;
}

const std::map<std::string, std::string>& key_names() {
  static const std::map<std::string, std::string> names = [] {
    std::map<std::string, std::string> m{
        {"Esc", "\x1b"},          {"Enter", "\r"},         {"Tab", "\t"},
        {"S-Tab", "\x1b[Z"},      {"Backspace", "\x7f"},   {"Space", " "},
        {"Up", "\x1b[A"},         {"Down", "\x1b[B"},      {"Right", "\x1b[C"},
        {"Left", "\x1b[D"},       {"Home", "\x1b[H"},      {"End", "\x1b[F"},
        {"Ins", "\x1b[2~"},       {"Del", "\x1b[3~"},      {"PgUp", "\x1b[5~"},
        {"PgDn", "\x1b[6~"},      {"C-Up", "\x1b[1;5A"},   {"C-Down", "\x1b[1;5B"},
        {"C-Right", "\x1b[1;5C"}, {"C-Left", "\x1b[1;5D"}, {"C-Home", "\x1b[1;5H"},
        {"C-End", "\x1b[1;5F"},   {"C-PgUp", "\x1b[5;5~"}, {"C-PgDn", "\x1b[6;5~"},
    };
    // Function keys as xterm sends them; Shift adds ;2, Ctrl ;5.
    const char* f1_4 = "PQRS";
    // The numbers for F5 to F12, indexed by f - 5; they skip 16 and 22, so they cannot be computed
    // from f. S-F5 becomes ESC [15;2~. F1 to F4 end in a letter instead: F1 is ESC O P, and C-F1
    // is ESC [1;5P.
    const int tilde[] = {15, 17, 18, 19, 20, 21, 23, 24};
    for (int f = 1; f <= 12; ++f) {
      const std::string n = "F" + std::to_string(f);
      for (const auto& [prefix, mod] :
           {std::pair<std::string, std::string>{"", ""}, {"S-", "2"}, {"C-", "5"}}) {
        std::string seq;
        if (f <= 4)
          seq = mod.empty() ? std::string("\x1bO") + f1_4[f - 1]
                            : std::string("\x1b[1;") + mod + f1_4[f - 1];
        else
          seq = "\x1b[" + std::to_string(tilde[f - 5]) + (mod.empty() ? "" : ";" + mod) + "~";
        m[prefix + n] = seq;
      }
    }
    // Ctrl with a letter is the letter's place in the alphabet: C-a is 1 and C-z is 26. C-i
    // therefore sends the same byte as Tab, and C-m the same as Enter.
    for (char c = 'a'; c <= 'z'; ++c)
      m[std::string("C-") + c] = std::string(1, static_cast<char>(c - 'a' + 1));
    return m;
  }();
  return names;
}

// The bursts of one script word: a named key, a single character, bytes:HEX, click:C,R.
bool word_bursts(const std::string& w, std::vector<std::string>* out) {
  std::string bytes;
  if (named_key_bytes(w, &bytes)) {
    out->push_back(bytes);
    return true;
  }
  if (w.size() == 1) {
    out->push_back(w);
    return true;
  }
  if (w.rfind("bytes:", 0) == 0) {
    const std::string h = w.substr(6);
    // An even length also keeps h[i + 1] in range in the loop below. All the bytes go out as one
    // burst, so bytes:1b5b41 is a single item of three bytes.
    if (h.empty() || h.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < h.size(); i += 2) {
      const int hi = hex_value(h[i]), lo = hex_value(h[i + 1]);
      if (hi < 0 || lo < 0) return false;
      bytes += static_cast<char>(hi * 16 + lo);
    }
    out->push_back(bytes);
    return true;
  }
  if (w.rfind("click:", 0) == 0) {
    const std::string at = w.substr(6);
    const std::size_t comma = at.find(',');
    std::int64_t col = 0, row = 0;
    if (comma == std::string::npos || !parse_number(at.substr(0, comma), &col) ||
        !parse_number(at.substr(comma + 1), &row))
      return false;
    // Writing the parsed numbers back makes them decimal even if the script gave hex. click:10,5
    // becomes ESC [<0;10;5M for the press and the same with a small m for the release, as two
    // bursts.
    const std::string cell = std::to_string(col) + ";" + std::to_string(row);
    out->push_back("\x1b[<0;" + cell + "M");
    out->push_back("\x1b[<0;" + cell + "m");
    return true;
  }
  return false;
}

void parse_keys(const std::vector<Token>& w, const std::string& where, int n,
                std::vector<ScriptItem>* script) {
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (w[i].quoted) {
      // Typed text: each character as its own key.
      const std::string& t = w[i].text;
      // Steps by whole UTF-8 characters, so one of several bytes stays in one burst. The loop
      // relies on utf8_extent giving at least 1.
      for (std::size_t at = 0; at < t.size();) {
        const std::size_t len = utf8_extent(t, at);
        script->push_back({ScriptItem::Kind::burst, t.substr(at, len), "\"" + t + "\""});
        at += len;
      }
      continue;
    }
    std::string word = w[i].text;
    std::int64_t times = 1;
    // The last star splits off the count, and a star in first place is not a repeat: * alone is
    // the key itself, and **3 is that key three times. A count of 0 is refused.
    if (const std::size_t star = word.rfind('*'); star != std::string::npos && star > 0) {
      if (!parse_number(word.substr(star + 1), &times) || times < 1)
        fail(where, n, "a repeat needs a count: " + word);
      word = word.substr(0, star);
    }
    if (word == "paste") {
      if (i + 1 >= w.size() || !w[i + 1].quoted) fail(where, n, "paste needs a quoted string");
      // Steps onto the quoted string, so that the outer loop does not type it again as plain text.
      // Each repeat is a separate bracketed paste in one burst.
      ++i;
      for (std::int64_t k = 0; k < times; ++k)
        script->push_back(
            {ScriptItem::Kind::burst, "\x1b[200~" + w[i].text + "\x1b[201~", "paste"});
      continue;
    }
    for (std::int64_t k = 0; k < times; ++k) {
      if (word == "Snap") {
        script->push_back({ScriptItem::Kind::snap, "", word});
      } else if (word == "Pause") {
        script->push_back({ScriptItem::Kind::pause, "", word});
      } else {
        std::vector<std::string> bursts;
        if (!word_bursts(word, &bursts)) fail(where, n, "unknown key " + word);
        for (std::string& b : bursts) script->push_back({ScriptItem::Kind::burst, b, word});
      }
    }
  }
}

}  // namespace

bool named_key_bytes(const std::string& name, std::string* bytes) {
  const auto& names = key_names();
  const auto it = names.find(name);
  if (it == names.end()) return false;
  *bytes = it->second;
  return true;
}

GoldenCase read_case(const std::string& dir) {
  GoldenCase c;
  c.dir = dir;
  const std::size_t slash = dir.find_last_of('/');
  c.name = slash == std::string::npos ? dir : dir.substr(slash + 1);
  const std::string where = dir + "/case";
  std::ifstream in(where);
  if (!in) throw std::runtime_error(where + ": cannot be read");
  std::string line;
  int n = 0;
  bool in_keys = false, have_args = false;
  while (std::getline(in, line)) {
    ++n;
    const std::vector<Token> w = split(line, where, n);
    if (w.empty()) continue;
    // Once a keys line is seen, each later line is read as more keys, so the file, args, window
    // and stdin lines must come before it.
    if (in_keys) {
      parse_keys(w, where, n, &c.script);
      continue;
    }
    const std::string& k = w[0].text;
    if (k == "file") {
      c.files.push_back(parse_file(w, where, n));
    } else if (k == "args") {
      // Set even when no words follow, so a bare args line means a run with no arguments rather
      // than the default chosen at the end.
      have_args = true;
      for (std::size_t i = 1; i < w.size(); ++i) c.args.push_back(w[i].text);
    } else if (k == "window") {
      if (w.size() != 3) fail(where, n, "window takes the columns and the rows");
      c.columns = std::stoi(w[1].text);
      c.rows = std::stoi(w[2].text);
      if (c.columns < 1 || c.rows < 1) fail(where, n, "window takes two sizes");
    } else if (k == "stdin") {
      c.prompts_from_stdin = true;
      for (std::size_t i = 1; i < w.size(); ++i) {
        if (!w[i].quoted) fail(where, n, "stdin takes quoted strings");
        // The strings are joined with nothing between them, also across several stdin lines; a
        // line end has to be written as \n.
        c.stdin_text += w[i].text;
      }
    } else if (k == "keys") {
      in_keys = true;
      // Drops the word keys itself; what follows on the same line is already part of the script.
      parse_keys(std::vector<Token>(w.begin() + 1, w.end()), where, n, &c.script);
    } else {
      fail(where, n, "unknown line " + k);
    }
  }
  // Without an args line the run gets the name of the first file listed, so a case that lists no
  // file must give its arguments itself.
  if (!have_args) {
    if (c.files.empty()) fail(where, n, "no args and no file");
    c.args.push_back(c.files.front().name);
  }
  return c;
}

}  // namespace pemzo::golden
