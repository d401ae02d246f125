// Where the sound of a headless run goes: a sink for samples, and the WAV file that is one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace pc {

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  virtual void Write(const int16_t* samples, size_t count) = 0;
};

// A RIFF WAVE file of signed 16-bit little-endian mono PCM. The header's sizes are filled in by
// Close; a file cut short by a crash still holds the samples after a header of zero sizes.
class WavWriter final : public AudioSink {
 public:
  explicit WavWriter(int sample_rate) : sample_rate_(sample_rate) {}
  ~WavWriter() override;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Creates (or replaces) the file. False when it cannot be written.
  bool Open(const std::string& path);
  void Write(const int16_t* samples, size_t count) override;
  // Completes the header and closes the file. False when anything could not be written.
  bool Close();

  uint64_t samples_written() const { return samples_; }

 private:
  const int sample_rate_;
  std::FILE* file_ = nullptr;
  uint64_t samples_ = 0;
  bool failed_ = false;
};

}  // namespace pc
