#include "platform/frontends/headless.h"

#include <cstdio>

#include "platform/checkpoints.h"
#include "platform/frame_clock.h"
#include "platform/gif_recorder.h"
#include "platform/machine.h"

namespace pc {

bool HeadlessFrontEnd::wants_frames() const {
  return recorder_ != nullptr || StopSignalWatch::Arrived();
}

void HeadlessFrontEnd::OnFrame(Machine& machine, int64_t frame_start_ns) {
  if (recorder_ != nullptr) recorder_->Frame(machine.vga(), machine.frame(), frame_start_ns);
  if (StopSignalWatch::Arrived()) machine.Stop(kStatusEmergencyExit);
}

void HeadlessFrontEnd::OnProgramEnd(Machine& machine, int status) {
  if (!outputs_.screenshot_path.empty()) WriteScreenshot(machine, outputs_.screenshot_path);
  if (!outputs_.text_dump_path.empty()) WriteTextDump(machine, outputs_.text_dump_path);
  if (!outputs_.vram_dump_path.empty()) WriteVramDump(machine, outputs_.vram_dump_path);
  // The current directory DOS is left in: where the prompt would continue.
  std::fprintf(stderr, "ended with status %d at %lld ms of virtual time, %lld frames, in %s\n",
               status, static_cast<long long>(machine.now_ns() / kNsPerMs),
               static_cast<long long>(machine.frame()), machine.dos().CurrentDirectory().c_str());
}

}  // namespace pc
