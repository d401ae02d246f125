// Real time for the live front ends: when the wall clock reaches an emulated frame start.
//
// The run's emulated time 0 is tied to the wall clock at the first frame. Emulated time does not
// run ahead: a front end holds each frame until its wall-clock moment, except that a key the
// program waits for starts the frame it arrived in at once (less than a frame early), so that
// its answer is on the screen without waiting for the frame's moment. When the host falls far
// behind (the process was stopped, the machine was swamped), the tie is moved instead of racing
// through the missed frames, so time on the emulated PC never jumps at a person.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/frame_clock.h"
#include "platform/frontends/display_state.h"

namespace pc {

// The monotonic wall clock in nanoseconds.
int64_t WallNowNs();

// Sleeps until the monotonic wall clock reaches deadline_ns (returns at once if it has).
void SleepUntilWallNs(int64_t deadline_ns);

class FramePacer {
 public:
  // Further behind than this (the process was stopped, the host swamped), the pacer gives up the
  // lost time instead of catching up; a shorter stall is caught up, so that emulated time keeps
  // the wall clock's pace.
  static constexpr int64_t kMaxLagNs = 1'000'000'000;
  // While late, a picture is still shown this often.
  static constexpr int64_t kLatePresentIntervalNs = 100'000'000;

  // The wall-clock moment at which the frame starting at emulated frame_start_ns is due, given
  // the wall clock now.
  int64_t DeadlineNs(int64_t frame_start_ns, int64_t wall_now_ns);

  // The first frame due at or after wall_ns (0 before the clocks are tied): the frame whose wait
  // a moment falls in.
  int64_t FrameDueAt(int64_t wall_ns) const;

  // Whether a deadline has passed by more than a frame: presenting then only delays catching up.
  static bool Late(int64_t deadline_ns, int64_t wall_now_ns);

  // Whether to present the frame due at deadline_ns: always when on time, and when late at least
  // once per kLatePresentIntervalNs, so that a host that cannot keep up still shows pictures.
  // Counts it as presented when the answer is yes.
  bool ShouldPresent(int64_t deadline_ns, int64_t wall_now_ns);

 private:
  bool started_ = false;
  int64_t wall_at_zero_ns_ = 0;  // the wall-clock moment of emulated time 0
  int64_t last_present_ns_ = 0;
};

// Passes the frames first_frame..last_frame (the first already presented) in real time, sleeping
// from one picture change to the next: the picture of a frame stands until the tracker's next
// phase change, and the frame before that one ends then. wait(frame) sleeps until the end of
// `frame` and returns true when a key the program waits for arrived; present(frame) shows a
// frame. Returns the frame the clock stops in (the key's, or last_frame) and counts the frames
// passed in `frames`.
template <typename Wait, typename Present>
int64_t PassFramesUntilChange(const DisplayTracker& tracker, const FramePacer& pacer,
                              int64_t first_frame, int64_t last_frame, int64_t& frames, Wait&& wait,
                              Present&& present) {
  int64_t frame = first_frame;
  while (true) {
    const std::optional<int64_t> change = tracker.NextPhaseChange(frame);
    const int64_t next = change && *change <= last_frame ? *change : last_frame + 1;
    if (wait(next - 1)) {
      frames += 1;
      return std::clamp(pacer.FrameDueAt(WallNowNs()), frame, last_frame);
    }
    if (next > last_frame) {
      frames += last_frame - first_frame + 1;
      return last_frame;
    }
    frame = next;
    present(frame);
  }
}

}  // namespace pc
