// The steps of the edits. The steps done are kept oldest first with rising ids, so a step is
// found by its id with a binary search; `newest_` names, for each byte a step done changed, the
// newest such step and the byte's place in it, and each byte of a step names the step before
// it that changed the same byte. So undoing the top step, taking a typed step's place and F2's
// drop of one byte each follow one byte's chain without a walk over the log. A step whose bytes
// have all been dropped stays in place, empty, until the dead ones are swept out together.

#include "editing/step_log.h"

#include <algorithm>
#include <utility>

namespace pemzo {

const StepByte* Step::first() const {
  for (const StepByte& b : bytes)
    if (!b.dropped) return &b;
  return nullptr;
}

void StepLog::open(bool typed) {
  if (open_) return;
  open_ = true;
  open_typed_ = typed;
  open_started_ = false;
}

void StepLog::close() {
  open_ = false;
  open_started_ = false;
}

Step* StepLog::find(std::uint64_t id) {
  if (id == 0) return nullptr;
  const auto at = std::lower_bound(done_.begin(), done_.end(), id,
                                   [](const Step& s, std::uint64_t k) { return s.id < k; });
  return at != done_.end() && at->id == id ? &*at : nullptr;
}

void StepLog::set_newest(file_offset offset, StepRef ref) {
  if (find(ref.step) == nullptr)
    newest_.erase(offset);
  else
    newest_[offset] = ref;
}

void StepLog::log(file_offset offset, const ByteState& before, const ByteState& after) {
  const bool was_open = open_;
  open(false);
  if (!open_started_) {
    // A change is made: what was undone can no longer be redone.
    for (const Step& s : undone_) bytes_ -= s.bytes.size();
    undone_.clear();
    Step s;
    s.id = ++ids_;
    s.typed = open_typed_;
    done_.push_back(std::move(s));
    open_started_ = true;
  }
  Step& s = done_.back();
  const auto it = newest_.find(offset);
  if (it != newest_.end() && it->second.step == s.id) {
    s.bytes[it->second.index].after = after;  // changed again within the step
  } else {
    StepByte b;
    b.offset = offset;
    b.before = before;
    b.after = after;
    if (it != newest_.end()) b.previous = it->second;
    newest_[offset] = StepRef{s.id, static_cast<std::uint32_t>(s.bytes.size())};
    s.bytes.push_back(b);
    ++s.live;
    ++bytes_;
  }
  if (!was_open) close();
}

void StepLog::kill(Step& step) {
  bytes_ -= step.bytes.size();
  std::vector<StepByte>().swap(step.bytes);
  step.live = 0;
  ++dead_;
}

void StepLog::compact() {
  if (dead_ < 64 || dead_ * 2 < done_.size()) return;
  std::erase_if(done_, [](const Step& s) { return s.live == 0; });
  dead_ = 0;
}

std::optional<ByteState> StepLog::take_typed(file_offset offset) {
  const auto it = newest_.find(offset);
  if (it == newest_.end()) return std::nullopt;
  Step* s = find(it->second.step);
  if (s == nullptr || !s->typed || (open_started_ && s == &done_.back())) return std::nullopt;
  const StepByte& b = s->bytes[it->second.index];
  const ByteState before = b.before;
  set_newest(offset, b.previous);
  kill(*s);
  compact();
  return before;
}

void StepLog::drop_byte(file_offset offset) {
  const auto it = newest_.find(offset);
  if (it == newest_.end()) return;
  StepRef ref = it->second;
  newest_.erase(it);
  while (Step* s = find(ref.step)) {
    StepByte& b = s->bytes[ref.index];
    ref = b.previous;
    b.dropped = true;
    b.previous = StepRef{};
    if (--s->live == 0) kill(*s);
  }
  compact();
}

const Step* StepLog::last_done() {
  while (!done_.empty() && done_.back().live == 0) {
    done_.pop_back();
    --dead_;
  }
  return done_.empty() ? nullptr : &done_.back();
}

Step StepLog::take_done() {
  last_done();
  Step s = std::move(done_.back());
  done_.pop_back();
  bytes_ -= s.bytes.size();
  // Only the bytes it still holds go with it, and no longer name the steps below.
  std::erase_if(s.bytes, [](const StepByte& b) { return b.dropped; });
  for (StepByte& b : s.bytes) {
    set_newest(b.offset, b.previous);
    b.previous = StepRef{};
  }
  return s;
}

Step StepLog::take_undone() {
  Step s = std::move(undone_.back());
  undone_.pop_back();
  bytes_ -= s.bytes.size();
  return s;
}

void StepLog::push_undone(Step step) {
  bytes_ += step.bytes.size();
  undone_.push_back(std::move(step));
}

void StepLog::push_done(Step step) {
  step.id = ++ids_;
  step.live = step.bytes.size();
  bytes_ += step.bytes.size();
  done_.push_back(std::move(step));
  Step& s = done_.back();
  for (std::size_t k = 0; k < s.bytes.size(); ++k) {
    StepByte& b = s.bytes[k];
    const auto it = newest_.find(b.offset);
    b.previous = it != newest_.end() ? it->second : StepRef{};
    newest_[b.offset] = StepRef{s.id, static_cast<std::uint32_t>(k)};
  }
}

void StepLog::drop_oldest_done() {
  Step& s = done_.front();
  if (s.live == 0) {
    --dead_;
  } else {
    for (const StepByte& b : s.bytes) {
      if (b.dropped) continue;
      const auto it = newest_.find(b.offset);
      if (it != newest_.end() && it->second.step == s.id) newest_.erase(it);
    }
  }
  bytes_ -= s.bytes.size();
  done_.pop_front();
}

void StepLog::trim(std::size_t limit) {
  while (bytes_ > limit && done_.size() > 1) drop_oldest_done();
  while (bytes_ > limit && !undone_.empty()) {
    bytes_ -= undone_.front().bytes.size();
    undone_.erase(undone_.begin());
  }
}

void StepLog::clear() {
  done_.clear();
  undone_.clear();
  newest_.clear();
  bytes_ = 0;
  dead_ = 0;
  open_started_ = false;
}

}  // namespace pemzo
