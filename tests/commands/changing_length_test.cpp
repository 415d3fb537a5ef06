// A file that another program grows or cuts while it is open: the page loads, the searches,
// Ctrl+End, Ctrl+G and F3 read its length again, and so does the wait for a key about once a
// second; the Size field, the last page and the cursor follow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/keys.h"
#include "commands/key_reading.h"
#include "support/harness.h"

namespace pemzo::test {
namespace {

using namespace keys;

// Grow the file at `path` to `length` bytes of '-' with `text` at `at`.
void grow(const std::string& path, std::size_t length, file_offset at, const std::string& text) {
  std::string bytes = read_whole_file(path);
  bytes.resize(length, '-');
  bytes.replace(static_cast<std::size_t>(at), text.size(), text);
  write_whole_file(path, bytes);
}

void cut(const std::string& path, file_offset length) {
  ASSERT_EQ(::truncate(path.c_str(), length), 0);
}

struct Played {
  EditorState st;
  LoadedPage page;
  Console last;  // the screen when the closing Esc was read
  std::vector<int> timeouts;
};

// Runs the editor on `path`: `script` queues keys and pauses, then Esc and N leave.
Played play(const std::string& path, const std::string& input,
            const std::function<void(HeadlessUi&)>& script,
            const std::function<void(int)>& before_key = {}) {
  Session s;
  s.stdin_text(input);
  script(s.host.ui);
  s.keys({esc, from_char('N')});
  Played r;
  s.host.ui.before_key = [&](int n) {
    r.last = s.host.ui.screen;
    if (before_key) before_key(n);
  };
  s.run({path});
  r.st = s.editor.st;
  r.page = s.editor.doc.page();
  r.timeouts = s.host.ui.timeouts;
  return r;
}

struct CommandCase {
  const char* name;
  Keys keys;
  std::string input;
  file_offset cursor;
};

void PrintTo(const CommandCase& c, std::ostream* os) {
  *os << c.name;
}

class GrownBeforeTheKey : public ::testing::TestWithParam<CommandCase> {};

// The file grows from 300 to 2300 bytes just before the first key is read, with no wait for
// the once-a-second look in between: the command itself reads the new length.
TEST_P(GrownBeforeTheKey, CommandFollowsTheNewLength) {
  const CommandCase& c = GetParam();
  TempFile f(std::string(300, '.'));
  const Played r = play(
      f.path(), c.input,
      [&](HeadlessUi& ui) {
        for (keystroke k : c.keys) ui.push_key(k);
      },
      [&](int n) {
        if (n == 0) grow(f.path(), 2300, 2100, "needle");
      });
  EXPECT_EQ(r.st.cursor.offset, c.cursor);
  EXPECT_EQ(r.st.last_offset, 2299);
  EXPECT_EQ(size_field(r.last), size_field_text(2300));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, GrownBeforeTheKey,
    ::testing::Values(CommandCase{"CtrlEnd", {ctrl_end}, "", 0x800},
                      CommandCase{"SearchFindsTextInTheNewBytes", {f5}, "needle\n", 2100},
                      CommandCase{"HexSearch", {f6}, "6E6565646C65\n", 2100},
                      CommandCase{"AnyCaseSearch", {ctrl_f}, "NEEDLE\n", 2100},
                      CommandCase{"GoToOffset", {ctrl_g}, "2200\n", 2200},
                      CommandCase{"GoToPage", {f3}, "8\n", 0x800},
                      CommandCase{"PageLoads", {page_down, page_down}, "", 0x200}),
    [](const auto& info) { return std::string(info.param.name); });

// While the editor waits for a key it looks at the length about once a second.
TEST(WaitingForAKey, GrownFileShowsItsNewBytesAndSize) {
  TempFile f(std::string(0x110, '.'));
  const Played r = play(f.path(), "", [&](HeadlessUi& ui) {
    ui.push_keys({ctrl_end});
    ui.push_pause([&] { grow(f.path(), 0x130, 0x120, "new bytes"); });
  });
  EXPECT_EQ(size_field(r.last), size_field_text(304));
  EXPECT_EQ(row_text(r.last, 5, 1, 8), "00000100");
  EXPECT_EQ(row_text(r.last, 7, 1, 8), "00000120");
  EXPECT_NE(trimmed_row(r.last, 7).find("new bytes"), std::string::npos);
  EXPECT_EQ(r.st.cursor.offset, 0x100);
  // Every wait for a command key wakes about once a second, and only those.
  ASSERT_FALSE(r.timeouts.empty());
  for (int t : r.timeouts) EXPECT_EQ(t, idle_check_ms);
}

TEST(WaitingForAKey, CutFileShowsItsShorterLastPage) {
  TempFile f(std::string(2300, '.'));
  const Played r = play(f.path(), "", [&](HeadlessUi& ui) {
    ui.push_keys({ctrl_end, right, right});
    ui.push_pause([&] { cut(f.path(), 300); });
  });
  EXPECT_EQ(size_field(r.last), size_field_text(300));
  EXPECT_EQ(r.page.start, 0x100);
  EXPECT_EQ(r.st.cursor.offset, 299);
  EXPECT_EQ(r.page.bytes_in_page, 300 - 0x100);
  EXPECT_EQ(row_text(r.last, 7, 1, 8), "00000120");
  EXPECT_EQ(trimmed_row(r.last, 8), "") << "no row past the new end";
}

TEST(WaitingForAKey, EmptyFileThatGrowsTakesMoves) {
  TempFile f("");
  const Played r = play(f.path(), "", [&](HeadlessUi& ui) {
    ui.push_pause([&] { grow(f.path(), 10, 0, "0123456789"); });
    ui.push_keys({right, right});
  });
  EXPECT_EQ(size_field(r.last), size_field_text(10));
  EXPECT_EQ(r.st.cursor.offset, 1);  // the first Right moves to the low digit
}

// A file grown past 4 GiB needs nine digits in the row offsets: the screen is laid out again.
TEST(WaitingForAKey, GrowthPastTheLayoutLaysTheScreenOutAgain) {
  TempFile f(std::string(300, '.'));
  const file_offset big = file_offset{5} << 30;
  const Played r = play(f.path(), "", [&](HeadlessUi& ui) {
    ui.push_pause([&] { ASSERT_TRUE(make_sparse_file(f.path(), big)); });
    ui.push_keys({ctrl_end});
  });
  EXPECT_EQ(r.st.cursor.offset, big - 256);
  EXPECT_EQ(row_text(r.last, 5, 1, 9), "13FFFFF00");
  const std::string title = row_text(r.last, 1);
  EXPECT_NE(title.find(size_field_text(5LL << 30)), std::string::npos) << title;
  EXPECT_NE(title.find(offset_field_text(0x13FFFFF00, 9)), std::string::npos) << title;
  EXPECT_NE(title.find("data.bin"), std::string::npos) << title;
}

// The cursor in the character area moves with the characters when the columns shift.
TEST(WaitingForAKey, CursorInTheCharacterAreaFollowsTheNewLayout) {
  TempFile f(std::string(300, '.'));
  const Played r = play(f.path(), "", [&](HeadlessUi& ui) {
    ui.push_keys({f4, right, right, right});
    ui.push_pause([&] { ASSERT_TRUE(make_sparse_file(f.path(), file_offset{5} << 30)); });
  });
  ASSERT_EQ(row_text(r.last, 5, 1, 9), "000000000") << "laid out for nine digits";
  EXPECT_EQ(r.st.cursor.offset, 3);
  EXPECT_EQ(r.last.cursor_row(), 4);
  EXPECT_EQ(r.last.cursor_column(), 62) << "on the fourth character, one column further right";
}

}  // namespace
}  // namespace pemzo::test
