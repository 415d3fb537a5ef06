// Pemzo's own texts on the message line, each in its longest form (the largest counts, the
// longest names cut as they are cut), through the real main loop on files whose last page has
// a page number of five digits (the Page field at column 55) and of six (moved left to column
// 53): each ends one blank before the Page field, says all it has to say there, and leaves the
// Page and Changes fields as they were, while it stands and after it goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/keys.h"
#include "support/harness.h"
#include "support/screen_texts.h"

namespace pemzo::test {
namespace {

using namespace keys;

// One file size of the table: its length and where the Page field stands on its last page.
struct Size {
  const char* name;
  file_offset length;
  int page_column;
};
const Size sizes[] = {
    {"FivePageDigits", (file_offset{1} << 28) - 1, 55},  // last page FFFFF
    {"SixPageDigits", (file_offset{1} << 32) - 1, 53},   // last page FFFFFF
};

// What a row's expected text is worked out from: the columns own texts have (one blank before
// the Page field) and the file.
struct Context {
  int room;
  file_offset length;
  std::string dir;  // the file's directory, for names made in it
};

// A step: a key, or (with `paste`) text pasted as the terminal's bracketed paste gives it.
struct Step {
  keystroke key = 0;
  std::string paste;
};
using Steps = std::vector<Step>;
Steps keys_of(std::initializer_list<keystroke> ks) {
  Steps out;
  for (const keystroke k : ks) out.push_back({k, ""});
  return out;
}
Steps operator+(Steps a, const Steps& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Steps paste(const std::string& text) {
  return {{0, text}};
}

struct Row {
  const char* name;
  std::vector<std::string> options;                  // before the file's name
  std::function<std::string(const Context&)> input;  // standard input
  Steps before;  // on the last page, up to the step that brings the text
  Steps brings;  // the one step whose outcome is the text
  Steps gone;    // what takes it away again
  std::function<std::string(const Context&)> text;
  bool prompts_on_terminal = false;  // the prompts typed on the terminal, not read from stdin
};

std::function<std::string(const Context&)> fixed(std::string t) {
  return [t](const Context&) { return t; };
}

// `head` + `name` + `tail` as own texts cut a name: it gives way from its front to "..." and
// its end, so that the whole text fits the room.
std::string cut_name(const std::string& head, const std::string& name, const std::string& tail,
                     int room) {
  const std::size_t left = static_cast<std::size_t>(room) - head.size() - tail.size();
  return head + (name.size() <= left ? name : "..." + name.substr(name.size() - left + 3)) + tail;
}

std::string hex(file_offset v) {
  char t[32];
  std::snprintf(t, sizeof t, "0x%llX", static_cast<unsigned long long>(v));
  return t;
}

const std::string long_dir = "/a-directory-that-is-not-there-with-a-long-name";
const std::string long_name = "an-export-with-a-name-long-enough-to-be-cut.bin";
const std::string other_name = "a-second-file-with-a-name-long-enough-to-be-cut.bin";

// The start of the last page.
file_offset last_page(const Context& c) {
  return (c.length - 1) / 256 * 256;
}
// Ctrl+G's answer for a place 1 MiB and a byte before the file's end.
std::string mebibyte_before_the_end(const Context& c) {
  return hex(c.length - 0x100001) + "\n";
}

const Row rows[] = {
    {"CopyQuestionWithTheWholeFileSelected",
     {},
     fixed(""),
     keys_of({ctrl_home, ctrl_t, ctrl_end}),
     keys_of({ctrl_c}),
     keys_of({esc}),
     fixed("Copy: Hex, C array, Base64, Text or File?")},
    {"CopyQuestionForOneByte",
     {},
     fixed(""),
     {},
     keys_of({ctrl_c}),
     keys_of({esc}),
     fixed("Copy 1 byte: Hex, C array, Base64, Text or File?")},
    {"ClipboardRefusalNamesTheMostThatFits",
     {},
     fixed(""),
     keys_of({ctrl_home, ctrl_t, ctrl_end, ctrl_c}),
     keys_of({from_char('C')}),
     keys_of({down}),
     fixed("Clipboard: 128390 bytes at most as C array; F file")},
    {"ClipboardSentTheMostThatFits",
     {},
     [](const Context& c) { return hex(last_page(c) - 128389) + "\n" + hex(last_page(c)) + "\n"; },
     keys_of({ctrl_g, ctrl_t, ctrl_g, ctrl_c}),
     keys_of({from_char('C')}),
     keys_of({down}),
     fixed("To clipboard, unconfirmed: 128390 bytes as C array")},
    {"ExportPrompt",
     {},
     fixed(""),
     keys_of({ctrl_home, ctrl_t, ctrl_end, ctrl_c}),
     keys_of({from_char('F')}),
     keys_of({enter}),
     [](const Context& c) {
       return "Write " + std::to_string(last_page(c) + 1) + " bytes to file:";
     },
     true},
    {"ExportFailureKeepsItsReason",
     {},
     fixed(long_dir + "/" + long_name + "\n"),
     keys_of({ctrl_c}),
     keys_of({from_char('F')}),
     keys_of({down}),
     [](const Context& c) {
       return cut_name("", long_dir + "/" + long_name, ": No such file or directory", c.room);
     }},
    {"ExportDoneNamesTheFile",
     {},
     [](const Context& c) { return c.dir + "/" + long_name + "\n"; },
     keys_of({ctrl_c}),
     keys_of({from_char('F')}),
     keys_of({down}),
     [](const Context& c) {
       return cut_name("1 byte written to ", c.dir + "/" + long_name, "", c.room);
     }},
    {"OverwriteQuestion",
     {},
     [](const Context& c) { return c.dir + "/data.bin.old\n"; },
     keys_of({ctrl_c}),
     keys_of({from_char('F')}),
     keys_of({from_char('N')}),
     [](const Context& c) {
       return cut_name("", c.dir + "/data.bin.old", " exists: overwrite (Y/N)?", c.room);
     }},
    {"JournalFullOfOne",
     {"--changes=1"},
     fixed(""),
     keys_of({from_char('4'), from_char('1')}),
     keys_of({from_char('4')}),
     keys_of({down}),
     fixed("Journal full: 1 change; Ctrl+W writes")},
    // A paste of 1 MiB fills the largest journal, on a page of the case's digits.
    {"JournalFullAtTheLargestCapacity",
     {"--changes=1048576"},
     mebibyte_before_the_end,
     keys_of({ctrl_g, f4}) + paste(std::string(1 << 20, 'x')),
     keys_of({from_char('y')}),
     keys_of({up}),
     fixed("Journal full: 1048576 changes; Ctrl+W writes")},
    {"PasteNeedsMoreThanTheLargestCapacityHas",
     {"--changes=1048576"},
     mebibyte_before_the_end,
     // The change stands before the pasted bytes, so that each of them needs a place.
     keys_of({ctrl_g, f4, left, from_char('x')}),
     paste(std::string(1 << 20, 'x')),
     keys_of({up}),
     fixed("Paste needs 1048576 changes, 1048575 free (Ctrl+W)")},
    {"ViewOnlyFirstChange",
     {"--view-only"},
     fixed(""),
     {},
     keys_of({from_char('4')}),
     keys_of({down}),
     fixed("View-only: changes are shown, never written")},
    {"ViewOnlyJournalFull",
     {"--view-only", "--changes=1048576"},
     mebibyte_before_the_end,
     keys_of({ctrl_g, f4}) + paste(std::string(1 << 20, 'x')),
     keys_of({from_char('y')}),
     keys_of({up}),
     fixed("Journal full: 1048576 changes; Ctrl+U frees one")},
    {"ViewOnlyWrite",
     {"--view-only"},
     fixed(""),
     {},
     keys_of({ctrl_w}),
     keys_of({down}),
     fixed("View-only: nothing is written")},
    {"WriteQuestion",
     {},
     fixed(""),
     keys_of({from_char('4')}),
     keys_of({ctrl_w}),
     keys_of({from_char('N')}),
     fixed("Write the changes now (Y/N)?")},
    {"WriteOutcome",
     {},
     fixed(""),
     keys_of({from_char('4'), ctrl_w}),
     keys_of({from_char('Y')}),
     keys_of({down}),
     fixed("1 change written")},
    {"NoChangesToWrite",
     {},
     fixed(""),
     {},
     keys_of({ctrl_w}),
     keys_of({down}),
     fixed("No changes to write")},
    {"SelectionOfTheWholeFile",
     {},
     fixed(""),
     keys_of({ctrl_home, ctrl_t}),
     keys_of({ctrl_end}),
     keys_of({ctrl_t}),
     [](const Context& c) { return std::to_string(last_page(c) + 1) + " bytes selected"; }},
    // The pattern of 80 characters is found before the last page (so that F5's not-found text,
    // which may cover the fields, never shows), then not found after it.
    {"ReplaceNotFoundWithTheLongestPattern",
     {},
     [](const Context& c) {
       return hex(c.length - 0x10100) + "\n" + std::string(80, 'q') + "\n" + std::string(80, 'r') +
              "\n";
     },
     keys_of({ctrl_g, f5, ctrl_end}),
     keys_of({ctrl_r}),
     keys_of({down}),
     [](const Context& c) {
       return std::string(static_cast<std::size_t>(c.room) - 23, 'q') + ": not found, 0 replaced";
     }},
    {"ReplacementOfTheWrongLength",
     {},
     fixed("a\n" + std::string(80, 'r') + "\n"),
     keys_of({f5}),
     keys_of({ctrl_r}),
     keys_of({down}),
     fixed("The replacement needs 1 character, not 80")},
    {"HexRefused",
     {},
     fixed("zz\n"),
     {},
     keys_of({f6}),
     keys_of({down}),
     fixed("Hex digits only (0-9, A-F), ?? any byte")},
    {"WildcardsAloneReplaceNothing",
     {},
     fixed("00\n??\n"),
     keys_of({f6}),
     keys_of({ctrl_r}),
     keys_of({down}),
     fixed("?? alone changes no byte: give one or more")},
    {"NotAnOffset",
     {},
     fixed("1F0\n"),
     {},
     keys_of({ctrl_g}),
     keys_of({down}),
     fixed("Not an offset (0x1F0, 1F0h, 496, +N, -N)")},
    {"PastTheEnd",
     {},
     fixed("+0x1000\n"),
     {},
     keys_of({ctrl_g}),
     keys_of({down}),
     fixed("Past the end: on the last byte")},
    {"NoSearchToRepeat",
     {},
     fixed(""),
     {},
     keys_of({ctrl_n}),
     keys_of({down}),
     fixed("No search to repeat")},
    {"NoFileToCompareWith",
     {},
     fixed(""),
     {},
     keys_of({ctrl_d}),
     keys_of({down}),
     fixed("No file to compare with (Ctrl+O names one)")},
    // The second file, of one byte, ends before the cursor on the last page.
    {"ComparingWithAShorterFile",
     {},
     [](const Context& c) { return c.dir + "/" + other_name + "\n"; },
     {},
     keys_of({ctrl_o}),
     keys_of({down}),
     fixed("Other file: ends before this byte")},
    {"UndoInTheCharacterArea",
     {},
     fixed(""),
     keys_of({f4}),
     keys_of({f2}),
     keys_of({down}),
     fixed("F2 disabled in ASCII mode!")},
    {"NoChangesToUndo",
     {},
     fixed(""),
     {},
     keys_of({ctrl_u}),
     keys_of({down}),
     fixed("No changes to undo")},
    {"PasteOfALineBreakInTheCharacterArea",
     {},
     fixed(""),
     keys_of({f4}),
     paste("a\nb"),
     keys_of({down}),
     fixed("Paste refused: a line break is not text")},
    {"PasteOfAnOddCount",
     {},
     fixed(""),
     {},
     paste("ABC"),
     keys_of({down}),
     fixed("Paste refused: odd number of hex digits")},
    {"ByteClassLegend",
     {},
     fixed(""),
     {},
     keys_of({ctrl_k}),
     keys_of({ctrl_k}),
     fixed("Bytes: 00 text space control 80-FE FF")},
};

void PrintTo(const Row& r, std::ostream* os) {
  *os << r.name;
}

class OwnTexts : public ::testing::TestWithParam<std::tuple<Size, Row>> {};

TEST_P(OwnTexts, EndBeforeThePageFieldAndPutItBack) {
  const Size& size = std::get<0>(GetParam());
  const Row& row = std::get<1>(GetParam());
  TempFile f("");
  if (!make_sparse_file(f.path(), size.length)) GTEST_SKIP() << "no room for a sparse file";
  write_whole_file(f.dir() + "/data.bin.old", "old");
  write_whole_file(f.dir() + "/" + other_name, "x");
  ASSERT_TRUE(write_at(f.path(), size.length - 0x10000, std::string(80, 'q')));
  const Context ctx{size.page_column - 2, size.length, f.dir()};

  Session s;
  // The screen before each key, and what the Page and Changes fields are to read then.
  std::vector<Console> seen;
  std::vector<std::string> fields_then;
  s.host.ui.before_key = [&](int) {
    seen.push_back(s.host.ui.screen);
    char changes[32];
    std::snprintf(changes, sizeof changes, "%02d", s.editor.doc.change_count());
    const std::string page = " " + page_field_text(s.editor.doc.page().start / 256);
    // The Changes field stands at column 65 whatever the Page field does.
    const int gap = 65 - (size.page_column - 1) - static_cast<int>(page.size());
    fields_then.push_back(page + std::string(static_cast<std::size_t>(std::max(gap, 0)), ' ') +
                          changes_label + changes);
  };
  s.host.prompts_terminal = row.prompts_on_terminal;
  s.stdin_text(row.input(ctx));
  // The last page first, whose number has the digits of the case.
  const Steps steps = keys_of({ctrl_end}) + row.before + row.brings + row.gone;
  for (const Step& step : steps) {
    if (step.paste.empty())
      s.keys({step.key});
    else
      s.paste(step.paste);
  }
  s.keys({esc, from_char('N')});  // N answers the save question where there is one
  std::vector<std::string> args = row.options;
  args.push_back(f.path());
  s.run(args);
  const std::size_t stands = 2 + row.before.size();  // the screen after the step that brings it
  const std::size_t went = stands + row.gone.size();
  ASSERT_GT(seen.size(), went);

  // The Page and Changes fields, with the blank before them, as far as the Changes field goes.
  const auto fields = [&](std::size_t k) {
    return row_text(seen[k], 2, size.page_column - 1,
                    size.page_column - 1 + static_cast<int>(fields_then[k].size()) - 1);
  };
  // The page shown has a number of the case's digits.
  const std::string& then = fields_then[stands];
  std::string number = then.substr(6, then.find(changes_label) - 6);
  number.erase(number.find_last_not_of(' ') + 1);
  ASSERT_EQ(number.size(), size.page_column == 55 ? 5u : 6u) << then;

  const Console& shown = seen[stands];
  const std::string want = row.text(ctx);
  EXPECT_LE(static_cast<int>(want.size()), ctx.room) << want;
  std::string line = row_text(shown, 2, 1, ctx.room);
  line.erase(line.find_last_not_of(' ') + 1);
  EXPECT_EQ(line, want);
  EXPECT_EQ(fields(stands), fields_then[stands]) << "while it stands";
  if (!row.gone.empty()) {
    EXPECT_EQ(row_text(seen[went], 2, 43, size.page_column - 2),
              std::string(static_cast<std::size_t>(size.page_column - 44), ' '))
        << "what it took right of the message line is blank again";
    EXPECT_EQ(fields(went), fields_then[went]) << "after it goes";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, OwnTexts,
                         ::testing::Combine(::testing::ValuesIn(sizes), ::testing::ValuesIn(rows)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace pemzo::test
