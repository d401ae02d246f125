#include "platform/audio/speaker.h"

namespace pc {
namespace {

constexpr int64_t kTimerClockHz = 1'193'182;

}  // namespace

void Speaker::Sound(uint16_t hz) {
  if (hz == 0) {
    NoSound();
    return;
  }
  // The timer's 16-bit divisor; tones below 19 Hz are out of its reach.
  const int64_t divisor = std::max<int64_t>(kTimerClockHz / hz, 1);
  divisor_ = std::min<int64_t>(divisor, 65'535);
  phase_ = 0;
  high_ = true;
}

double Speaker::frequency_hz() const {
  return divisor_ == 0 ? 0.0 : static_cast<double>(kTimerClockHz) / static_cast<double>(divisor_);
}

void Speaker::Mix(int32_t* mix, size_t frames) {
  if (divisor_ == 0) return;
  // The output flips every divisor / 2 timer clocks; one frame is clock / rate timer clocks.
  const int64_t half_period = divisor_ * sample_rate_;
  for (size_t i = 0; i < frames; ++i) {
    mix[i] += high_ ? kLevel : -kLevel;
    phase_ += 2 * kTimerClockHz;
    while (phase_ >= half_period) {
      phase_ -= half_period;
      high_ = !high_;
    }
  }
}

}  // namespace pc
