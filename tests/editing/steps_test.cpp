// The document's steps on their own: an edit undone and redone gives back exactly the bytes
// before and after it, typed bytes keep one step each, F2 takes one byte out of its steps, a
// write forgets them, and the log stays within its limit whatever is done.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "editing/document.h"
#include "support/harness.h"

namespace pemzo {
namespace {

using test::TempFile;

// The bytes as the user sees them where they have a change.
std::map<file_offset, int> shown(const Document& d) {
  std::map<file_offset, int> m;
  for (const JournalEntry& c : d.changes()) m[c.offset] = c.new_byte;
  return m;
}

struct Opened {
  explicit Opened(const std::string& contents, int capacity) : file(contents) {
    int error = 0;
    EXPECT_TRUE(doc.open(file.path(), true, capacity, &error));
  }
  TempFile file;
  Document doc;
};

TEST(Steps, TypedBytesKeepOneStepEach) {
  Opened o(std::string(16, '.'), 19);
  for (int k = 0; k < 1000; ++k)
    o.doc.edit_typed(k % 2, static_cast<std::uint8_t>(k), k % 4 < 2 ? 0xF0 : 0x0F);
  EXPECT_EQ(o.doc.steps().done_count(), 2u);
  EXPECT_EQ(o.doc.steps().byte_count(), 2u);
  ASSERT_TRUE(o.doc.undo_step());
  ASSERT_TRUE(o.doc.undo_step());
  EXPECT_EQ(o.doc.change_count(), 0) << "each byte's typing went back whole";
  EXPECT_FALSE(o.doc.undo_step());
}

// F2 on one byte of a paste: the paste's undo leaves that byte alone; the redos put back the
// paste, then the byte.
TEST(Steps, F2TakesOneByteOutOfItsStep) {
  Opened o(std::string(16, '.'), 19);
  const std::vector<std::uint8_t> four = {1, 2, 3, 4};
  o.doc.edit(0, four);
  o.doc.undo(2);
  EXPECT_EQ(o.doc.byte_at(2), '.');
  const std::optional<StepResult> undone = o.doc.undo_step();
  ASSERT_TRUE(undone);
  EXPECT_EQ(undone->count, 3u);
  EXPECT_EQ(o.doc.change_count(), 0);
  ASSERT_TRUE(o.doc.redo_step());
  EXPECT_EQ(shown(o.doc), (std::map<file_offset, int>{{0, 1}, {1, 2}, {3, 4}}));
  ASSERT_TRUE(o.doc.redo_step());
  EXPECT_EQ(shown(o.doc), (std::map<file_offset, int>{{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
  EXPECT_FALSE(o.doc.redo_step());
}

TEST(Steps, AWriteForgetsThem) {
  Opened o(std::string(16, '.'), 19);
  o.doc.edit_typed(0, 'a');
  o.doc.edit_typed(1, 'b');
  ASSERT_TRUE(o.doc.undo_step());
  EXPECT_EQ(o.doc.write_now().written.size(), 1u);
  EXPECT_FALSE(o.doc.redo_step());
  EXPECT_FALSE(o.doc.undo_step());
  EXPECT_EQ(o.file.contents(), "a" + std::string(15, '.'));
}

// Pastes over the same bytes again and again: the log keeps the newest steps within its limit,
// and Ctrl+U still gets back to no change at all, through the changes themselves once the
// steps run out.
TEST(Steps, RepeatedPastesStayWithinTheLimit) {
  Opened o(std::string(64, '.'), 10);
  for (int k = 0; k < 1000; ++k) {
    const std::vector<std::uint8_t> eight(8, static_cast<std::uint8_t>(k));
    ASSERT_EQ(o.doc.edit(k % 3, eight).outcome, ChangeResult::made);
    ASSERT_LE(o.doc.steps().byte_count(), o.doc.step_limit());
  }
  EXPECT_EQ(o.doc.step_limit(), 20u);
  // The newest paste goes first: the one before it comes back.
  const std::map<file_offset, int> before_last = [&] {
    std::map<file_offset, int> m;
    for (int b = 0; b < 8; ++b) m[998 % 3 + b] = 998 & 0xFF;
    return m;
  }();
  ASSERT_TRUE(o.doc.undo_step());
  for (const auto& [at, v] : before_last) EXPECT_EQ(shown(o.doc)[at], v) << at;
  int presses = 1;
  while (o.doc.undo_step()) ASSERT_LT(++presses, 40);
  EXPECT_EQ(o.doc.change_count(), 0);
}

// Random edits, typed bytes, F2, undos and redos on a small journal: every undo of a step is
// redone to exactly the bytes before it, every edit undone gives exactly the bytes before it,
// and the log stays within its limit.
TEST(Steps, UndoAndRedoAreExactInverses) {
  Opened o(std::string(32, '.'), 6);
  Document& d = o.doc;
  std::mt19937 random(33);
  for (int step = 0; step < 5000; ++step) {
    const int op = static_cast<int>(random() % 6);
    const auto at = static_cast<file_offset>(random() % 32);
    const auto value = static_cast<std::uint8_t>(random());
    const std::map<file_offset, int> before = shown(d);
    if (op == 0) {
      std::vector<std::uint8_t> bytes(1 + random() % 4, value);
      if (d.edit(at, bytes).outcome == ChangeResult::made) {
        const std::map<file_offset, int> after = shown(d);
        ASSERT_TRUE(d.undo_step());
        ASSERT_EQ(shown(d), before) << step;
        ASSERT_TRUE(d.redo_step());
        ASSERT_EQ(shown(d), after) << step;
      }
    } else if (op == 1) {
      d.edit_typed(at, value, random() % 2 ? 0xF0 : 0x0F);
    } else if (op == 2) {
      d.undo(at);
    } else if (op == 3 || op == 4) {
      if (d.undo_step()) {
        const std::map<file_offset, int> undone = shown(d);
        ASSERT_TRUE(d.redo_step()) << step;
        ASSERT_EQ(shown(d), before) << step;
        ASSERT_TRUE(d.undo_step());
        ASSERT_EQ(shown(d), undone) << step;
      }
    } else {
      if (d.redo_step()) {
        ASSERT_TRUE(d.undo_step()) << step;
        ASSERT_EQ(shown(d), before) << step;
        ASSERT_TRUE(d.redo_step());
      }
    }
    ASSERT_LE(d.steps().byte_count(), d.step_limit()) << step;
    ASSERT_LE(d.change_count(), d.capacity());
  }
  int presses = 0;
  while (d.undo_step()) ASSERT_LT(++presses, 100);
  EXPECT_EQ(d.change_count(), 0);
}

}  // namespace
}  // namespace pemzo
