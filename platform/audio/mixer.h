// The sound card's output stage: every source of sound (the music kit's OPL2 chip, the PC speaker)
// is mixed here into one stream of signed 16-bit mono samples at 44.1 kHz.
//
// Someone pulls the stream: in a live run with a sound card the audio device's callback thread
// (Render), otherwise the machine's clock, in emulated time (Render into a WAV file, or Skip when
// nothing listens). The program's thread changes the sources' state under the mixer's one lock,
// so a source is never changed while it is being rendered.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace pc {

// A source of sound. Mix and Skip are called under the mixer's lock, at the mixer's sample rate.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Adds the next frames of sound to mix.
  virtual void Mix(int32_t* mix, size_t frames) = 0;
  // Lets frames of time pass without making the sound: whatever the source does in time (a song
  // going on) goes on all the same.
  virtual void Skip(size_t frames) = 0;
};

class Mixer {
 public:
  static constexpr int kDefaultSampleRate = 44'100;

  explicit Mixer(int sample_rate = kDefaultSampleRate) : sample_rate_(sample_rate) {}
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int sample_rate() const { return sample_rate_; }

  // Fills samples with the next frames of sound (one sample per frame): the sum of the sources at
  // the volume, clipped to 16 bits; silence while there is none.
  void Render(int16_t* samples, size_t frames);
  // The next frames pass unheard.
  void Skip(size_t frames);

  // The source must outlive its membership. Adding a source twice has no effect.
  void AddSource(AudioSource* source);
  void RemoveSource(AudioSource* source);

  // The lock the sources' state is changed under.
  std::mutex& mutex() { return mutex_; }

  // The volume, 0 to 100 (the default, the sources as they are). The amplitude follows the square
  // of the setting, so equal steps sound about equally far apart: 50 is a quarter, about -12 dB.
  void set_volume_percent(int percent);
  int volume_percent() const { return volume_percent_; }

  // Set by the front end whose audio device pulls the stream; the clock then leaves it alone.
  void set_device_attached(bool attached) { device_attached_ = attached; }
  bool device_attached() const { return device_attached_; }

 private:
  static constexpr int32_t kUnityGain = 1 << 16;

  const int sample_rate_;
  std::mutex mutex_;
  int volume_percent_ = 100;
  int32_t gain_ = kUnityGain;  // amplitude in 1/65536, under the lock
  std::atomic<bool> device_attached_ = false;
  std::vector<AudioSource*> sources_;
  std::vector<int32_t> mix_;  // reused between calls, so the callback does not allocate
};

}  // namespace pc
