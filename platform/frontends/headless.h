// The headless front end: virtual time, no person, the key script as the only input. At the end
// it writes the files asked for on the command line and one line on standard error with the
// virtual time and the number of frames.
#pragma once

#include <string>

#include "platform/frontend.h"

namespace pc {

class GifRecorder;

struct HeadlessOutputs {
  std::string screenshot_path;
  std::string text_dump_path;
  std::string vram_dump_path;
};

// While the run's StopSignalWatch stands, SIGTERM, SIGHUP and SIGINT end a headless run at its
// next frame as the emergency exit does (status 252): files half written are dropped, a recording
// is completed and the outputs are still written.
class HeadlessFrontEnd final : public FrontEnd {
 public:
  // recorder: where every frame goes (--record), or nullptr.
  explicit HeadlessFrontEnd(HeadlessOutputs outputs, GifRecorder* recorder = nullptr)
      : outputs_(std::move(outputs)), recorder_(recorder) {}

  bool real_time() const override { return false; }
  bool live_keyboard() const override { return false; }
  // Frames are wanted while recording, and once a stop signal has come, to end at the next one.
  bool wants_frames() const override;
  void OnFrame(Machine& machine, int64_t frame_start_ns) override;
  void OnProgramEnd(Machine& machine, int status) override;

 private:
  HeadlessOutputs outputs_;
  GifRecorder* recorder_ = nullptr;
};

}  // namespace pc
