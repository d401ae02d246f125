// The sound card's output stage: every source of sound (the music player, the PC speaker) is mixed
// here into one stream of signed 16-bit mono samples.
//
// The audio device's callback thread pulls samples with Render; the program's thread adds and
// removes sources and changes their state. Both go through the mixer's one lock, so a source is
// never changed while it is being rendered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace pc {

// A source of sound. Mix is called under the mixer's lock and adds its samples to mix.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  virtual void Mix(int32_t* mix, size_t frames, int sample_rate) = 0;
};

class Mixer {
 public:
  static constexpr int kDefaultSampleRate = 44'100;

  explicit Mixer(int sample_rate = kDefaultSampleRate) : sample_rate_(sample_rate) {}
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int sample_rate() const { return sample_rate_; }

  // Fills samples with the next frames of sound (one sample per frame): the sum of the sources,
  // clipped to 16 bits; silence while there is none.
  void Render(int16_t* samples, size_t frames);

  // The source must outlive its membership. Adding a source twice has no effect.
  void AddSource(AudioSource* source);
  void RemoveSource(AudioSource* source);

  // The lock the sources' state is changed under.
  std::mutex& mutex() { return mutex_; }

 private:
  const int sample_rate_;
  std::mutex mutex_;
  std::vector<AudioSource*> sources_;
  std::vector<int32_t> mix_;  // reused between calls, so the callback does not allocate
};

}  // namespace pc
