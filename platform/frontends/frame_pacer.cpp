/*
 * Ties emulated frame starts to the monotonic wall clock. DeadlineNs sets or moves the wall moment
 * of emulated time 0, and FrameDueAt maps a wall moment back to a frame. Late and ShouldPresent
 * thin out pictures while the host is behind.
 */
#include "platform/frontends/frame_pacer.h"

#include <cerrno>
#include <ctime>

#include "platform/frame_clock.h"

namespace pc {

int64_t WallNowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void SleepUntilWallNs(int64_t deadline_ns) {
  timespec until{};
  until.tv_sec = static_cast<time_t>(deadline_ns / 1'000'000'000);
  until.tv_nsec = static_cast<long>(deadline_ns % 1'000'000'000);
  // A signal ends the sleep early with EINTR; since the deadline is absolute, the loop simply
  // sleeps again.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

int64_t FramePacer::DeadlineNs(int64_t frame_start_ns, int64_t wall_now_ns) {
  // The tie is made at the first call and moved whenever the wall clock is more than kMaxLagNs
  // past this frame's deadline, which then becomes now.
  if (!started_ || wall_now_ns - (wall_at_zero_ns_ + frame_start_ns) > kMaxLagNs) {
    started_ = true;
    wall_at_zero_ns_ = wall_now_ns - frame_start_ns;
  }
  return wall_at_zero_ns_ + frame_start_ns;
}

int64_t FramePacer::FrameDueAt(int64_t wall_ns) const {
  const int64_t emulated_ns = wall_ns - wall_at_zero_ns_;
  if (!started_ || emulated_ns <= 0) return 0;
  const int64_t frame = FrameAt(emulated_ns);
  return FrameStartNs(frame) < emulated_ns ? frame + 1 : frame;
}

bool FramePacer::Late(int64_t deadline_ns, int64_t wall_now_ns) {
  return wall_now_ns - deadline_ns > FrameStartNs(1);
}

bool FramePacer::ShouldPresent(int64_t deadline_ns, int64_t wall_now_ns) {
  if (Late(deadline_ns, wall_now_ns) && wall_now_ns - last_present_ns_ < kLatePresentIntervalNs) {
    return false;
  }
  last_present_ns_ = wall_now_ns;
  return true;
}

}  // namespace pc
