/*
 * Walks a KeyScript in order and decides when each step falls due on the run's clock, handing keys
 * to ScriptActions::TypeKey and every other step (a checkpoint) to RunCheckpoint. A wait consumes
 * nothing from the program. It only sets a not-before time, counted from when the previous step
 * ran. A key with at_ms >= 0 is due at that time, and checkpoints ahead of it share it. Other keys
 * and checkpoints are due only while the program waits for input. RunDue drives all this,
 * NextDueNs tells the caller when to come back, and StopNs gives the end of a closing wait.
 */
#include "platform/script_runner.h"

#include <algorithm>
#include <utility>

#include "platform/frame_clock.h"

namespace pc {
namespace {

// A checkpoint is any step that is neither a key nor a wait.
bool IsCheckpoint(KeyScriptStep::Kind kind) {
  return kind != KeyScriptStep::Kind::kKey && kind != KeyScriptStep::Kind::kWait;
}

// The first key or wait at or after position, or the end.
KeyScript::Position FindTerminator(const KeyScript& script, KeyScript::Position position) {
  while (position < script.end() && IsCheckpoint(script.KindAt(position))) {
    position = script.After(position);
  }
  return position;
}

}  // namespace

ScriptRunner::ScriptRunner(KeyScript script)
    : script_(std::move(script)), terminator_(FindTerminator(script_, 0)) {}

void ScriptRunner::Advance(KeyScriptStep::Kind head_kind) {
  // Only keys and waits change after_wait_, so every checkpoint in a run that follows a wait keeps
  // seeing it as set.
  if (!IsCheckpoint(head_kind)) after_wait_ = head_kind == KeyScriptStep::Kind::kWait;
  next_ = script_.After(next_);
  // terminator_ is searched again only once next_ has moved past it, so each stretch of
  // checkpoints is scanned once.
  if (next_ > terminator_) terminator_ = FindTerminator(script_, next_);
}

std::optional<int64_t> ScriptRunner::HeadTimeNs(bool program_waiting) const {
  if (used_up()) return std::nullopt;
  const KeyScriptStep::Kind head = script_.KindAt(next_);
  if (head == KeyScriptStep::Kind::kWait) return previous_end_ns_;
  // A checkpoint right after a wait runs when the wait has passed, wherever the program is.
  if (IsCheckpoint(head) && after_wait_) return not_before_ns_;
  // Checkpoints in front of a timed key run at that key's time, but never before the last wait has
  // passed.
  if (terminator_ < script_.end() && script_.KindAt(terminator_) == KeyScriptStep::Kind::kKey) {
    const int64_t at_ms = script_.StepAt(terminator_).at_ms;
    if (at_ms >= 0) return std::max(not_before_ns_, at_ms * kNsPerMs);
  }
  // An untimed key, and checkpoints leading up to one, are due only while the program is waiting
  // for input.
  if (!program_waiting) return std::nullopt;
  return not_before_ns_;
}

bool ScriptRunner::RunDue(int64_t now_ns, bool program_waiting, ScriptActions& actions) {
  bool typed = false;
  while (!used_up()) {
    const KeyScriptStep::Kind kind = script_.KindAt(next_);
    if (kind == KeyScriptStep::Kind::kWait) {
      // Waits are consumed at once and chain from the previous step's end: a key run at 5 ms
      // followed by a 100 ms wait gives not_before_ns_ = 105 ms.
      not_before_ns_ = previous_end_ns_ + script_.StepAt(next_).milliseconds * kNsPerMs;
      previous_end_ns_ = not_before_ns_;
      Advance(kind);
      continue;
    }
    // One key per wait: after a key, what is left waits for the program to wait again.
    const std::optional<int64_t> due = HeadTimeNs(program_waiting && !typed);
    if (!due || *due > now_ns) break;
    const KeyScriptStep head = script_.StepAt(next_);
    Advance(kind);
    // Set after Advance, so a wait that follows is measured from when this step actually ran, not
    // from when it was due.
    previous_end_ns_ = now_ns;
    if (kind == KeyScriptStep::Kind::kKey) {
      actions.TypeKey(head.key);
      if (head.at_ms < 0) typed = true;
    } else {
      actions.RunCheckpoint(head);
    }
  }
  return typed;
}

std::optional<int64_t> ScriptRunner::NextDueNs(bool program_waiting) const {
  return HeadTimeNs(program_waiting);
}

std::optional<int64_t> ScriptRunner::StopNs() const {
  if (!used_up() || !script_.ends_with_wait()) return std::nullopt;
  return not_before_ns_;
}

}  // namespace pc
