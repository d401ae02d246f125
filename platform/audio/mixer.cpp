/*
 * Sums every registered source into a 32-bit buffer slice by slice, scales it by the volume gain
 * and clamps it to 16-bit samples. Each method takes the one mutex, so the sources' Mix and Skip
 * always run under that lock.
 */
#include "platform/audio/mixer.h"

#include <algorithm>

namespace pc {
namespace {

// Sources mix in slices of this many frames, so the mix buffer never grows in the callback.
constexpr size_t kSliceFrames = 4096;

}  // namespace

void Mixer::Render(int16_t* samples, size_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (sources_.empty()) {
    std::fill_n(samples, frames, int16_t{0});
    return;
  }
  if (mix_.size() < kSliceFrames) mix_.resize(kSliceFrames);
  while (frames > 0) {
    const size_t slice = std::min(frames, kSliceFrames);
    // Sources add into the buffer, so each slice starts from zero.
    std::fill_n(mix_.begin(), slice, 0);
    for (AudioSource* source : sources_) source->Mix(mix_.data(), slice);
    if (gain_ != kUnityGain) {
      for (size_t i = 0; i < slice; ++i) {
        // Fixed-point gain with a 16-bit shift and rounding, widened to 64 bits so loud mixes
        // cannot overflow.
        mix_[i] = static_cast<int32_t>((static_cast<int64_t>(mix_[i]) * gain_ + 0x8000) >> 16);
      }
    }
    for (size_t i = 0; i < slice; ++i) {
      samples[i] = static_cast<int16_t>(std::clamp<int32_t>(mix_[i], INT16_MIN, INT16_MAX));
    }
    samples += slice;
    frames -= slice;
  }
}

void Mixer::set_volume_percent(int percent) {
  percent = std::clamp(percent, 0, 100);
  std::lock_guard<std::mutex> lock(mutex_);
  volume_percent_ = percent;
  // The gain follows the square of the percentage: 50 gives a quarter of unity gain.
  gain_ = static_cast<int32_t>(static_cast<int64_t>(kUnityGain) * percent * percent / 10'000);
}

void Mixer::Skip(size_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Sources advance their time without producing output.
  for (AudioSource* source : sources_) source->Skip(frames);
}

void Mixer::AddSource(AudioSource* source) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A source added twice is kept once.
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) {
    sources_.push_back(source);
  }
}

void Mixer::RemoveSource(AudioSource* source) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Removes every copy; a source not present is ignored.
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

}  // namespace pc
