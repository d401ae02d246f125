// How the emulated display, keyboard and sound meet a person (or a test).
//
// A front end is called by the machine, never the other way round: at every frame start while
// time runs in real time, and when the run ends. The headless front end runs in virtual time and
// is called per frame only while it records the display (wants_frames).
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

  // The program has ended with this exit status; its last screen stands in the machine.
  virtual void OnProgramEnd(Machine& machine, int status) = 0;
};

}  // namespace pc
