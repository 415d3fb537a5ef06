#pragma once
// The steps of the edits, for Ctrl+U (undo the last step) and Ctrl+Y (redo the last undo): each
// step holds, for every byte it changed, the byte's state before the step and after it. A step
// is one typed byte, one paste, one replaced match or one run of replacements; a caller opens a
// step, makes its edits and closes it. Private to the document (editing/document.h), which
// applies the states to its journal; this log only keeps them.
//
// Memory: the log holds at most a number of byte records that the document sets from the
// journal's capacity (trim); the oldest steps go first, and their changes stay in the journal.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/file_offset.h"

namespace pemzo {

// A byte as the user sees it: its change (the value, and the file's byte the change was
// recorded against), or none: the file's own byte.
struct ByteState {
  bool changed = false;
  std::uint8_t value = 0;
  std::uint8_t own = 0;
};

// Where a byte stands in the list of steps done: the step's id and the byte's place in it.
struct StepRef {
  std::uint64_t step = 0;  // 0: none
  std::uint32_t index = 0;
};

// One byte of a step.
struct StepByte {
  file_offset offset = 0;
  ByteState before, after;
  bool dropped = false;  // F2 took the byte's change back since: the step leaves it alone
  StepRef previous;      // the step done before this one that changed the byte, while done
};

struct Step {
  std::uint64_t id = 0;  // rises with each step put on the list of steps done
  bool typed = false;    // one typed byte (or one byte taken back by itself)
  std::vector<StepByte> bytes;
  std::size_t live = 0;  // bytes not dropped
  // The first byte the step changed that it still holds, or nullptr.
  const StepByte* first() const;
};

class StepLog {
 public:
  // Open a step: what is logged until close() is one step. `typed`: a typed byte, which takes
  // the place of the byte's earlier typed step (take_typed). Opening an open step does nothing.
  void open(bool typed = false);
  void close();
  bool is_open() const { return open_; }

  // Log that `offset` went from `before` to `after` in the open step (a byte the step already
  // holds keeps its first `before`). The steps undone are dropped: a change was made.
  void log(file_offset offset, const ByteState& before, const ByteState& after);
  // When the newest step done that changed `offset` is a typed step of that byte, remove it and
  // give its `before`, so that the byte's typing is taken back whole.
  std::optional<ByteState> take_typed(file_offset offset);
  // F2 took `offset`'s change back: no step done changes it any more.
  void drop_byte(file_offset offset);

  // The newest step done with a byte it still holds, or nullptr; take_done removes it.
  const Step* last_done();
  Step take_done();
  // The step the next redo makes, or nullptr; take_undone removes it.
  const Step* next_undone() const { return undone_.empty() ? nullptr : &undone_.back(); }
  Step take_undone();
  // Put a step undone on the list to redo, or a step redone back on the list of steps done.
  void push_undone(Step step);
  void push_done(Step step);

  // Forget every step (the changes were written, or another file was opened).
  void clear();
  // Keep at most `limit` byte records: the oldest steps done go first (the newest stays), then
  // the steps that would be redone last.
  void trim(std::size_t limit);

  std::size_t byte_count() const { return bytes_; }
  std::size_t done_count() const { return done_.size() - dead_; }
  std::size_t undone_count() const { return undone_.size(); }

 private:
  Step* find(std::uint64_t id);
  // `offset`'s newest step done becomes `ref` (none when its step is gone).
  void set_newest(file_offset offset, StepRef ref);
  void link(Step& step);          // newest_ learns the bytes of `step`, now on top
  void unlink(const Step& step);  // newest_ forgets them, from the top step
  void kill(Step& step);          // a step without a live byte keeps no memory
  void drop_oldest_done();
  void compact();

  std::deque<Step> done_;    // oldest first; ids rise
  std::deque<Step> undone_;  // the next redo last
  // For each byte a step done changed: the newest such step and its place there.
  std::unordered_map<file_offset, StepRef> newest_;
  std::uint64_t ids_ = 0;
  std::size_t bytes_ = 0;  // byte records held in done_ and undone_
  std::size_t dead_ = 0;   // steps in done_ without a live byte
  bool open_ = false;
  bool open_typed_ = false;
  bool open_started_ = false;  // the open step is done_.back()
};

}  // namespace pemzo
