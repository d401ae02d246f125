// The PC speaker: a square wave from channel 2 of the system timer, on or off.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/audio/mixer.h"

namespace pc {

class Speaker final : public AudioSource {
 public:
  // Peak level of the square wave: clearly heard beside the music, well short of clipping.
  static constexpr int32_t kLevel = 6'000;

  explicit Speaker(int sample_rate) : sample_rate_(sample_rate) {}

  // Programs the timer for hz as the runtime did (divisor 1193182 / hz) and turns the speaker
  // on; 0 Hz turns it off.
  void Sound(uint16_t hz);
  void NoSound() { divisor_ = 0; }
  bool sounding() const { return divisor_ != 0; }
  // The tone the timer makes: 1193182 / divisor Hz.
  double frequency_hz() const;

  void Mix(int32_t* mix, size_t frames) override;
  void Skip(size_t) override {}

 private:
  const int sample_rate_;
  int64_t divisor_ = 0;
  int64_t phase_ = 0;  // in 1 / (2 * sample rate) timer clocks
  bool high_ = true;
};

}  // namespace pc
