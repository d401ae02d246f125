// How the emulated display, keyboard and sound meet a person (or a test).
//
// A front end is called by the machine, never the other way round: as frames start while time
// runs in real time, and when the run ends. The headless front end runs in virtual time and is
// called per frame only while it wants frames (wants_frames: a recording, a stop signal).
#pragma once

#include <cstdint>

namespace pc {

class Machine;

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // True for the live front ends: emulated time follows the wall clock.
  virtual bool real_time() const = 0;

  // True when a person can type: a used-up key script then does not end the run.
  virtual bool live_keyboard() const = 0;

  // True when OnFrame is to be called at every frame start: always in real time, and in virtual
  // time while the display is recorded.
  virtual bool wants_frames() const { return real_time(); }

  // A new frame starts at emulated time frame_start_ns. A live front end shows the latest picture,
  // passes the keys pressed since the last frame to the machine (Machine::PressKey), and returns
  // once the wall clock has reached frame_start_ns.
  virtual void OnFrame(Machine& machine, int64_t frame_start_ns) = 0;

  // True when the front end passes runs of frames itself (PassFrames); otherwise the machine calls
  // OnFrame at every frame start, with its clock there.
  virtual bool passes_frames() const { return false; }

  // Frames first_frame to last_frame start while the program is held inside one machine call (a
  // delay, a wait for a key, a skipped waiting loop): over them nothing the picture depends on
  // changes but the frame number (the blink and cursor phases), and the machine's clock stays
  // where it was. The front end passes them in real time, showing each one whose picture differs
  // from the one before, taking keys and events as they come, and returns last_frame once the
  // wall clock has reached it. When key_ends_wait (the program waits for a key) and a key reached
  // the keyboard during the call, it returns at once with the frame that key arrived in.
  virtual int64_t PassFrames(Machine& machine, int64_t first_frame, int64_t last_frame,
                             bool key_ends_wait) {
    (void)machine;
    (void)first_frame;
    (void)key_ends_wait;
    return last_frame;
  }

  // The program has ended with this exit status; its last screen stands in the machine.
  virtual void OnProgramEnd(Machine& machine, int status) = 0;
};

}  // namespace pc
