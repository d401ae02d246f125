// The music kit: AdPlug's HSC-Tracker replayer on an emulated OPL2 chip, driven by the system
// timer's 18.2 Hz tick in sample time, so the song keeps its pace however the program's thread
// is scheduled. It is one source of the mixer; every call is made under the mixer's lock.
//
// The song loops seamlessly: at its end marker the replayer goes on at order 0 by itself. A fade
// lowers the output by 0.75 dB per tick; after 63 ticks the output is zero and playback ends.
// AdPlug's types stay inside hsc_kit.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/hsc_module.h"
#include "platform/audio/mixer.h"
#include "platform/pc.h"

namespace pc::hsc {

// AdPlug's OPL emulators. kNuked is the kit's chip; the others are there to be measured against
// it. kKen keeps global state: one instance per process at a time. kSilent makes no sound at all
// (for runs that nobody hears: the song still goes on).
enum class OplEmulator { kNuked, kMame, kKen, kWoody, kSilent };
const char* OplEmulatorName(OplEmulator emulator);

inline constexpr int kFadeSteps = 63;

class Kit final : public AudioSource {
 public:
  Kit(OplEmulator emulator, int sample_rate);
  ~Kit() override;
  Kit(const Kit&) = delete;
  Kit& operator=(const Kit&) = delete;

  // Resets the chip: any playback ends.
  void Init();
  // Records the module's address; nothing is read yet.
  void SetData(const uint8_t* module);
  // Checks and loads the module, then plays it from order 0 from the next timer tick on. A module
  // the check finds unplayable (or none) leaves the chip silent.
  void Start();
  void FadeOut();
  // Ends playback, unless a fade was started: then it does nothing.
  void Stop();
  // Ends playback at once, also during a fade, and silences the chip.
  void Done();

  bool playing() const { return playing_; }
  bool fading() const { return fading_; }
  int fade_step() const { return fade_step_; }
  // The last Start's check of the module.
  const ModuleCheck& check() const { return check_; }
  SongPosition position() const;
  // Timer ticks seen since the kit was made.
  int64_t ticks() const { return ticks_; }

  // AudioSource
  void Mix(int32_t* mix, size_t frames) override;
  void Skip(size_t frames) override;

 private:
  struct Chip;

  // Runs frames through time; mix is null when nothing is to be heard.
  void Advance(int32_t* mix, size_t frames);
  size_t FramesToNextTick() const;
  void Tick();
  void Silence();

  const int sample_rate_;
  std::unique_ptr<Chip> chip_;
  const uint8_t* module_ = nullptr;
  ModuleCheck check_;
  bool loaded_ = false;
  bool playing_ = false;
  bool fading_ = false;
  int fade_step_ = 0;
  // The timer's phase: grows by the timer's rate each frame; a tick is due at rate * 65536.
  int64_t tick_phase_ = 0;
  int64_t ticks_ = 0;
};

}  // namespace pc::hsc
