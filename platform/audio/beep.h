// The beep a PC's BIOS gives for a key its full keyboard buffer cannot hold: a short tone of the
// speaker, mixed into the sound beside the program's own speaker and music, which it leaves as
// they are.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/audio/mixer.h"
#include "platform/audio/speaker.h"

namespace pc {

class Beep final : public AudioSource {
 public:
  static constexpr uint16_t kToneHz = 880;
  static constexpr int kLengthMs = 80;

  explicit Beep(int sample_rate) : sample_rate_(sample_rate), speaker_(sample_rate) {}

  // Starts the beep; one already sounding starts again. Call under the mixer's lock.
  void Start() {
    speaker_.Sound(kToneHz);
    frames_left_ = static_cast<size_t>(sample_rate_) * kLengthMs / 1000;
  }
  bool sounding() const { return frames_left_ > 0; }

  void Mix(int32_t* mix, size_t frames) override {
    const size_t now = frames < frames_left_ ? frames : frames_left_;
    speaker_.Mix(mix, now);
    frames_left_ -= now;
    if (frames_left_ == 0) speaker_.NoSound();
  }
  void Skip(size_t frames) override {
    frames_left_ -= frames < frames_left_ ? frames : frames_left_;
    if (frames_left_ == 0) speaker_.NoSound();
  }

 private:
  const int sample_rate_;
  Speaker speaker_;
  size_t frames_left_ = 0;
};

}  // namespace pc
