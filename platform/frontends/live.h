// The live front ends, for a person: the SDL window with sound, and the terminal.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/frontend.h"
#include "platform/frontends/terminal_caps.h"

namespace pc {

class GifRecorder;
class Mixer;

struct LiveOptions {
  bool square_pixels = false;          // --aspect=off: square pixels at an integer scale
  std::string program_name;            // for the window title and messages
  Mixer* mixer = nullptr;              // what the window's audio device plays; nullptr: silence
  std::optional<ColourDepth> colours;  // the terminal's colour depth, when the user chose it
  // --record: OnFrame hands it every frame with the wall-clock moment the frame is due.
  GifRecorder* recorder = nullptr;
};

// What a live front end has done so far, for measurements.
struct LiveStats {
  int64_t frames = 0;     // frames passed
  int64_t presented = 0;  // frames whose picture was drawn anew
  int64_t wakes = 0;      // times the front end woke from a sleep
  // From a key reaching the keyboard to the next picture drawn (the one that answers it): how
  // many, and the sum and worst of those times on the wall clock.
  int64_t keys_answered = 0;
  int64_t key_to_picture_total_ns = 0;
  int64_t key_to_picture_worst_ns = 0;
  int64_t key_waiting_since_ns = -1;  // the first key not yet answered by a picture; -1: none

  void NoteKey(int64_t wall_ns) {
    if (key_waiting_since_ns < 0) key_waiting_since_ns = wall_ns;
  }
  void NotePicture(int64_t wall_ns) {
    ++presented;
    if (key_waiting_since_ns < 0) return;
    const int64_t latency_ns = wall_ns - key_waiting_since_ns;
    ++keys_answered;
    key_to_picture_total_ns += latency_ns;
    key_to_picture_worst_ns =
        latency_ns > key_to_picture_worst_ns ? latency_ns : key_to_picture_worst_ns;
    key_waiting_since_ns = -1;
  }
};

class LiveFrontEnd : public FrontEnd {
 public:
  bool real_time() const override { return true; }
  bool live_keyboard() const override { return true; }
  bool passes_frames() const override { return true; }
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
