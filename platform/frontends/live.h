// The live front ends, for a person: the SDL window with sound, and the terminal.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/frontend.h"
#include "platform/frontends/terminal_caps.h"

namespace pc {

class Mixer;

struct LiveOptions {
  bool square_pixels = false;          // --aspect=off: square pixels at an integer scale
  std::string program_name;            // for the window title and messages
  Mixer* mixer = nullptr;              // what the window's audio device plays; nullptr: silence
  std::optional<ColourDepth> colours;  // the terminal's colour depth, when the user chose it
};

// What a live front end has done so far, for measurements.
struct LiveStats {
  int64_t frames = 0;     // OnFrame calls
  int64_t presented = 0;  // frames whose picture was drawn anew
};

class LiveFrontEnd : public FrontEnd {
 public:
  bool real_time() const override { return true; }
  bool live_keyboard() const override { return true; }
  virtual LiveStats stats() const = 0;
};

// True when a graphical display can be opened (a window system is there and SDL starts); else
// error says in one line what was tried and why it failed.
bool SdlDisplayAvailable(std::string& error);
// True when standard input and output are both terminals.
bool TtyAvailable();

// Each returns nothing and sets error (one line, for standard error) when it cannot start.
std::unique_ptr<LiveFrontEnd> CreateSdlFrontEnd(const LiveOptions& options, std::string& error);
std::unique_ptr<LiveFrontEnd> CreateTtyFrontEnd(const LiveOptions& options, std::string& error);

}  // namespace pc
