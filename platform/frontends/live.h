// The live front ends, for a person: the SDL window with sound, and the terminal.
#pragma once

#include <memory>
#include <string>

#include "platform/frontend.h"

namespace pc {

struct LiveOptions {
  bool square_pixels = false;  // --aspect=off: square pixels at an integer scale
  std::string program_name;    // for the window title and messages
};

// True when a graphical display can be opened (a window system is there and SDL starts).
bool SdlDisplayAvailable();

// Each returns nothing and sets error (one line, for standard error) when it cannot start.
std::unique_ptr<FrontEnd> CreateSdlFrontEnd(const LiveOptions& options, std::string& error);
std::unique_ptr<FrontEnd> CreateTtyFrontEnd(const LiveOptions& options, std::string& error);

}  // namespace pc
