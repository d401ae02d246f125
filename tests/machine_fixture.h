// A fresh emulated PC per test, headless, with an optional key script.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/machine.h"

namespace testing_support {

inline pc::MachineSetup SetupWithScript(std::string_view script) {
  pc::MachineSetup setup;
  auto parsed = pc::ParseKeyScript(script, false);
  if (auto* error = std::get_if<pc::KeyScriptError>(&parsed)) {
    ADD_FAILURE() << "bad script in test: " << error->message;
  } else {
    setup.script = std::get<pc::KeyScript>(parsed);
  }
  setup.start_time = {1996, 10, 31, 20, 0, 0, 0};
  setup.current_directory = "C:\\ART";
  setup.command_line = "test";
  setup.program_path = "C:\\ART\\TEST.EXE";
  return setup;
}

// Runs code on a machine of its own with a key script; returns how the run ended.
struct RunResult {
  bool ended = false;  // the platform or the program ended the run
  pc::ProgramEnd end;
};

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override { Boot(""); }

  // Starts over with a new machine that types this key script (and, given, with these drives).
  void Boot(std::string_view script, const pc::DosSetup* dos = nullptr) {
    scope_.reset();
    pc::MachineSetup setup = SetupWithScript(script);
    if (dos != nullptr) setup.dos = *dos;
    machine_ = std::make_unique<pc::Machine>(std::move(setup));
    scope_ = std::make_unique<pc::MachineScope>(*machine_);
    machine_->Start();
  }

  template <typename F>
  RunResult Run(F&& program) {
    RunResult result;
    try {
      program();
    } catch (const pc::ProgramEnd& end) {
      result.ended = true;
      result.end = end;
    }
    return result;
  }

  pc::Machine& machine() { return *machine_; }
  int64_t frame() const { return machine_->frame(); }
  double now_ms() const { return static_cast<double>(machine_->now_ns()) / 1e6; }

  std::unique_ptr<pc::Machine> machine_;
  std::unique_ptr<pc::MachineScope> scope_;
};

}  // namespace testing_support
