#include "platform/audio/mixer.h"

#include <algorithm>

namespace pc {

void Mixer::Render(int16_t* samples, size_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (sources_.empty()) {
    std::fill_n(samples, frames, int16_t{0});
    return;
  }
  if (mix_.size() < frames) mix_.resize(frames);
  std::fill_n(mix_.begin(), frames, 0);
  for (AudioSource* source : sources_) source->Mix(mix_.data(), frames, sample_rate_);
  for (size_t i = 0; i < frames; ++i) {
    samples[i] = static_cast<int16_t>(std::clamp<int32_t>(mix_[i], INT16_MIN, INT16_MAX));
  }
}

void Mixer::AddSource(AudioSource* source) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) {
    sources_.push_back(source);
  }
}

void Mixer::RemoveSource(AudioSource* source) {
  std::lock_guard<std::mutex> lock(mutex_);
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

}  // namespace pc
