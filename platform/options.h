// The platform's own command-line options. They begin with "--" and are taken off the command
// line before the program sees its arguments; they are the same for every program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/frontends/terminal_caps.h"

namespace pc {

struct PlatformOptions {
  // kAuto: the window when a display is there, else the terminal when there is one.
  enum class Display { kAuto, kSdl, kTty, kNone };
  Display display = Display::kAuto;
  bool square_pixels = false;  // --aspect=off
  int volume_percent = 100;    // --volume: 0 opens no sound device
  std::optional<ColourDepth>
      colours;       // --colors: the terminal's colour depth, instead of asking it
  std::string keys;  // the script text
  bool keys_from_file = false;
  std::string keys_file;
  std::string screenshot_path;
  std::string text_dump_path;
  std::string vram_dump_path;
  std::string wav_path;     // headless: the sound of the run as a WAV file
  std::string record_path;  // the display as animated GIF files (any front end)
  int64_t max_ms = -1;
  struct DriveMapping {
    char letter = 'C';  // upper case
    std::string host_directory;
  };
  std::vector<DriveMapping> drives;  // --drive, in order (a later one for a letter wins)
  bool fault_full_disk = false;      // --fault=full-disk
  bool fault_write_protect = false;  // --fault=write-protect
  bool fault_read = false;           // --fault=read-error
  bool fault_close = false;          // --fault=close-error
  bool xms_driver = true;            // --xms=off: no XMS driver
  bool vesa_bios = true;             // --vesa=off: a video BIOS without VESA extensions
  bool help = false;
  bool version = false;  // --version
};

struct CommandLine {
  PlatformOptions options;
  std::vector<std::string> program_arguments;  // as given, in order
  std::string error;                           // empty when the options were understood
};

// argv[0] is the program; "--" alone ends the platform options. An option that works only headless
// (--screenshot, --text-dump, --vram-dump, --wav, --max-seconds) given with --display=sdl or tty
// is an error.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The first headless-only option given ("--screenshot"), or nothing: a live front end refuses them.
const char* HeadlessOnlyOptionGiven(const PlatformOptions& options);

// The option list printed by --help.
const char* PlatformOptionsHelp();

}  // namespace pc
