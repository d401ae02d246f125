// The headless front end: virtual time, no person, the key script as the only input. At the end
// it writes the files asked for on the command line and one line on standard error with the
// virtual time and the number of frames.
#pragma once

#include <string>

#include "platform/frontend.h"

namespace pc {

struct HeadlessOutputs {
  std::string screenshot_path;
  std::string text_dump_path;
  std::string vram_dump_path;
};

class HeadlessFrontEnd final : public FrontEnd {
 public:
  explicit HeadlessFrontEnd(HeadlessOutputs outputs) : outputs_(std::move(outputs)) {}

  bool real_time() const override { return false; }
  bool live_keyboard() const override { return false; }
  void OnFrame(Machine&, int64_t) override {}
  void OnProgramEnd(Machine& machine, int status) override;

 private:
  HeadlessOutputs outputs_;
};

}  // namespace pc
