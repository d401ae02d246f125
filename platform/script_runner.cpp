#include "platform/script_runner.h"

#include <algorithm>
#include <utility>

#include "platform/frame_clock.h"

namespace pc {
namespace {

bool IsCheckpoint(const KeyScriptStep& step) {
  return step.kind != KeyScriptStep::Kind::kKey && step.kind != KeyScriptStep::Kind::kWait;
}

}  // namespace

ScriptRunner::ScriptRunner(std::vector<KeyScriptStep> steps) : steps_(std::move(steps)) {}

const KeyScriptStep* ScriptRunner::Terminator() const {
  for (size_t i = next_; i < steps_.size(); ++i) {
    if (!IsCheckpoint(steps_[i])) return &steps_[i];
  }
  return nullptr;
}

std::optional<int64_t> ScriptRunner::HeadTimeNs(bool program_waiting) const {
  if (used_up()) return std::nullopt;
  const KeyScriptStep& head = steps_[next_];
  if (head.kind == KeyScriptStep::Kind::kWait) return previous_end_ns_;
  if (IsCheckpoint(head)) {
    // A checkpoint right after a wait runs when the wait has passed, wherever the program is.
    size_t i = next_;
    while (i > 0 && IsCheckpoint(steps_[i - 1])) --i;
    if (i > 0 && steps_[i - 1].kind == KeyScriptStep::Kind::kWait) return not_before_ns_;
  }
  const KeyScriptStep* terminator = Terminator();
  if (terminator != nullptr && terminator->kind == KeyScriptStep::Kind::kKey &&
      terminator->at_ms >= 0) {
    return std::max(not_before_ns_, terminator->at_ms * kNsPerMs);
  }
  if (!program_waiting) return std::nullopt;
  return not_before_ns_;
}

bool ScriptRunner::RunDue(int64_t now_ns, bool program_waiting, ScriptActions& actions) {
  bool typed = false;
  while (!used_up()) {
    const KeyScriptStep& head = steps_[next_];
    if (head.kind == KeyScriptStep::Kind::kWait) {
      not_before_ns_ = previous_end_ns_ + head.milliseconds * kNsPerMs;
      previous_end_ns_ = not_before_ns_;
      ++next_;
      continue;
    }
    // One key per wait: after a key, what is left waits for the program to wait again.
    const std::optional<int64_t> due = HeadTimeNs(program_waiting && !typed);
    if (!due || *due > now_ns) break;
    ++next_;
    previous_end_ns_ = now_ns;
    if (head.kind == KeyScriptStep::Kind::kKey) {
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
  if (!used_up() || steps_.empty() || steps_.back().kind != KeyScriptStep::Kind::kWait) {
    return std::nullopt;
  }
  return not_before_ns_;
}

}  // namespace pc
