// The headless front end: virtual time, no person, the key script as the only input. At the end
// it writes the files asked for on the command line and one line on standard error with the
// virtual time and the number of frames.
#pragma once

#include <csignal>
#include <string>

#include "platform/frontend.h"

namespace pc {

struct HeadlessOutputs {
  std::string screenshot_path;
  std::string text_dump_path;
  std::string vram_dump_path;
};

// SIGTERM, SIGHUP and SIGINT end a headless run at its next frame as the emergency exit does
// (status 252), so files half written are dropped and the outputs are still written.
class HeadlessFrontEnd final : public FrontEnd {
 public:
  explicit HeadlessFrontEnd(HeadlessOutputs outputs);
  ~HeadlessFrontEnd() override;
  HeadlessFrontEnd(const HeadlessFrontEnd&) = delete;
  HeadlessFrontEnd& operator=(const HeadlessFrontEnd&) = delete;

  bool real_time() const override { return false; }
  bool live_keyboard() const override { return false; }
  void OnFrame(Machine& machine, int64_t) override;
  void OnProgramEnd(Machine& machine, int status) override;

 private:
  HeadlessOutputs outputs_;
  struct sigaction old_actions_[3] = {};
};

}  // namespace pc
