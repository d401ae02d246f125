/*
 * Runs without a person. The constructor installs a handler for the stop signals and keeps the old
 * actions, which the destructor puts back. OnFrame turns a stop request into the emergency exit,
 * and OnProgramEnd writes the requested files and a summary line.
 */
#include "platform/frontends/headless.h"

#include <cstdio>
#include <iterator>

#include "platform/checkpoints.h"
#include "platform/frame_clock.h"
#include "platform/machine.h"

namespace pc {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT};
// Written only by the signal handler, hence volatile sig_atomic_t; OnFrame polls it once per
// frame.
volatile sig_atomic_t stop_requested = 0;

void OnStopSignal(int) {
  stop_requested = 1;
}

}  // namespace

HeadlessFrontEnd::HeadlessFrontEnd(HeadlessOutputs outputs) : outputs_(std::move(outputs)) {
  // Cleared so that a request left over from an earlier front end does not stop this run.
  stop_requested = 0;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], &action, &old_actions_[i]);
  }
}

HeadlessFrontEnd::~HeadlessFrontEnd() {
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], &old_actions_[i], nullptr);
  }
}

void HeadlessFrontEnd::OnFrame(Machine& machine, int64_t) {
  if (stop_requested != 0) machine.Stop(kStatusEmergencyExit);
}

void HeadlessFrontEnd::OnProgramEnd(Machine& machine, int status) {
  // An empty path means that output was not asked for.
  if (!outputs_.screenshot_path.empty()) WriteScreenshot(machine, outputs_.screenshot_path);
  if (!outputs_.text_dump_path.empty()) WriteTextDump(machine, outputs_.text_dump_path);
  if (!outputs_.vram_dump_path.empty()) WriteVramDump(machine, outputs_.vram_dump_path);
  // The current directory DOS is left in: where the prompt would continue.
  std::fprintf(stderr, "ended with status %d at %lld ms of virtual time, %lld frames, in %s\n",
               status, static_cast<long long>(machine.now_ns() / kNsPerMs),
               static_cast<long long>(machine.frame()), machine.dos().CurrentDirectory().c_str());
}

}  // namespace pc
