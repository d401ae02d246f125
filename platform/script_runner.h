// Runs a parsed key script against the machine's clock and the program's waits.
//
// Rules:
//  - A key and the checkpoints written just before it run when the program next waits for a key
//    (blocks reading one, or polled, found none, and time then passed), and not before the end of
//    a <wait> that precedes them. One key per wait.
//  - A key with <at MS> (and the checkpoints before it) runs at virtual time MS, or at once when
//    that time is past, whatever the program is doing.
//  - Checkpoints not followed by a key run as soon as the steps before them are done.
//  - <wait MS> holds the next step until MS milliseconds after the previous step ended.
//  - A script ending with <wait MS> stops the run when that wait has passed.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/key_script.h"

namespace pc {

class ScriptActions {
 public:
  virtual ~ScriptActions() = default;
  virtual void TypeKey(KeyStroke key) = 0;
  virtual void RunCheckpoint(const KeyScriptStep& step) = 0;
};

class ScriptRunner {
 public:
  ScriptRunner() = default;
  explicit ScriptRunner(KeyScript script);

  // Runs every step that is due at now_ns. program_waiting: the program waits for a key.
  // Returns true when a key was typed.
  bool RunDue(int64_t now_ns, bool program_waiting, ScriptActions& actions);

  // The next time at which a step becomes due by time alone (given whether the program waits
  // for a key), or nothing.
  std::optional<int64_t> NextDueNs(bool program_waiting) const;

  // Every step has run.
  bool used_up() const { return next_ >= script_.end(); }
  // When the script ends with a wait: the time it ends (the run stops then), once it is known.
  std::optional<int64_t> StopNs() const;

 private:
  // Moves the head on past the step at it, and the terminator with it when the head passes it.
  void Advance(KeyScriptStep::Kind head_kind);
  // Earliest time the head may run; nothing when it needs the program to wait.
  std::optional<int64_t> HeadTimeNs(bool program_waiting) const;

  KeyScript script_;
  KeyScript::Position next_ = 0;  // the head: the next step to run
  // The step that decides when the head runs: the first key or wait at or after the head, or
  // script_.end(). Found once for each run of checkpoints, not at every step of it.
  KeyScript::Position terminator_ = 0;
  bool after_wait_ = false;      // the last key or wait run was a wait
  int64_t previous_end_ns_ = 0;  // when the previous step ended
  int64_t not_before_ns_ = 0;    // the end of the last wait
};

}  // namespace pc
