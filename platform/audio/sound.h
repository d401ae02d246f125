// The machine's sound hardware: the AdLib card's OPL2 chip played by the music kit, and the PC
// speaker, both sources of the run's mixer.
//
// In a live run with a sound card the audio device pulls the mixer in real time. Otherwise the
// machine's clock drives it: as emulated time passes, the sound of that time is made into the
// sink (a headless run's WAV file) or, when nothing listens, time merely passes for the sources
// (the song goes on, unsynthesised, on a silent chip). Either way the music is paced by samples.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/hsc_kit.h"
#include "platform/audio/mixer.h"
#include "platform/audio/speaker.h"
#include "platform/audio/wav_writer.h"

namespace pc {

class SoundHardware {
 public:
  // mixer: the run's output stage, or nullptr for one of the machine's own; sink: where the sound
  // of emulated time goes when no audio device pulls it (nullptr: nowhere, nothing synthesised).
  SoundHardware(Mixer* mixer, AudioSink* sink);
  ~SoundHardware();
  SoundHardware(const SoundHardware&) = delete;
  SoundHardware& operator=(const SoundHardware&) = delete;

  // Makes the sound up to emulated time ns, when the clock drives the mixer. Unless all, it waits
  // until a slice's worth is due, so that small steps of the clock cost nothing.
  void CatchUp(int64_t ns, bool all);

  Mixer& mixer() { return *mixer_; }
  hsc::Kit& music() { return music_; }
  Speaker& speaker() { return speaker_; }
  // Frames made or skipped by the clock so far.
  int64_t frames_done() const { return frames_done_; }

 private:
  std::unique_ptr<Mixer> own_mixer_;
  Mixer* mixer_;
  AudioSink* sink_;
  hsc::Kit music_;
  Speaker speaker_;
  int64_t frames_done_ = 0;
  std::vector<int16_t> buffer_;
};

}  // namespace pc
