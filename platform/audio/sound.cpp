// The sound hardware, and the music kit's and the speaker's calls of pc.h.
#include "platform/audio/sound.h"

#include <algorithm>

#include "platform/frame_clock.h"
#include "platform/machine.h"

namespace pc {
namespace {

// The clock makes sound in slices of at least this many frames (0.1 s at 44.1 kHz).
constexpr int64_t kCatchUpFrames = 4'410;
constexpr size_t kBufferFrames = 4'096;

Mixer* MixerOrOwn(Mixer* mixer, std::unique_ptr<Mixer>& own) {
  if (mixer == nullptr) {
    own = std::make_unique<Mixer>();
    mixer = own.get();
  }
  return mixer;
}

}  // namespace

SoundHardware::SoundHardware(Mixer* mixer, AudioSink* sink)
    : mixer_(MixerOrOwn(mixer, own_mixer_)),
      sink_(sink),
      // A chip nobody hears is not emulated.
      music_(sink != nullptr || mixer_->device_attached() ? hsc::OplEmulator::kNuked
                                                          : hsc::OplEmulator::kSilent,
             mixer_->sample_rate()),
      speaker_(mixer_->sample_rate()) {
  mixer_->AddSource(&music_);
  mixer_->AddSource(&speaker_);
}

SoundHardware::~SoundHardware() {
  mixer_->RemoveSource(&speaker_);
  mixer_->RemoveSource(&music_);
}

void SoundHardware::CatchUp(int64_t ns, bool all) {
  if (mixer_->device_attached()) return;
  const auto target =
      static_cast<int64_t>(static_cast<Int128>(ns) * mixer_->sample_rate() / 1'000'000'000);
  int64_t pending = target - frames_done_;
  if (pending <= 0 || (!all && pending < kCatchUpFrames)) return;
  frames_done_ = target;
  if (sink_ == nullptr) {
    mixer_->Skip(static_cast<size_t>(pending));
    return;
  }
  buffer_.resize(kBufferFrames);
  while (pending > 0) {
    const size_t frames = static_cast<size_t>(std::min<int64_t>(pending, kBufferFrames));
    mixer_->Render(buffer_.data(), frames);
    sink_->Write(buffer_.data(), frames);
    pending -= static_cast<int64_t>(frames);
  }
}

// ---- the calls of pc.h -------------------------------------------------------------------------

namespace {

// Runs change on the kit or the speaker at the current emulated time: the sound before it is made
// first, and the change is made under the mixer's lock.
template <typename F>
void AtNow(F&& change) {
  Machine& machine = CurrentMachine();
  machine.NoteIo();
  SoundHardware& sound = machine.sound();
  sound.CatchUp(machine.now_ns(), true);
  std::lock_guard<std::mutex> lock(sound.mixer().mutex());
  change(sound);
}

// What the kit's probe of the chip takes.
constexpr int64_t kInitNs = 30 * kNsPerMs;

}  // namespace

namespace hsc {

HscPlayer& ThePlayer() {
  static HscPlayer player;
  return player;
}

void HscPlayer::Init(uint16_t) {
  AtNow([](SoundHardware& sound) { sound.music().Init(); });
  CurrentMachine().Spend(kInitNs);
}

void HscPlayer::SetData(const uint8_t* module) {
  AtNow([module](SoundHardware& sound) { sound.music().SetData(module); });
}

void HscPlayer::Start() {
  AtNow([](SoundHardware& sound) { sound.music().Start(); });
}

void HscPlayer::FadeOut() {
  AtNow([](SoundHardware& sound) { sound.music().FadeOut(); });
}

void HscPlayer::Stop() {
  AtNow([](SoundHardware& sound) { sound.music().Stop(); });
}

void HscPlayer::Done() {
  AtNow([](SoundHardware& sound) { sound.music().Done(); });
}

SongPosition HscPlayer::Position() const {
  SongPosition position;
  AtNow([&position](SoundHardware& sound) { position = sound.music().position(); });
  return position;
}

}  // namespace hsc

void Sound(uint16_t hz) {
  AtNow([hz](SoundHardware& sound) { sound.speaker().Sound(hz); });
}

void NoSound() {
  AtNow([](SoundHardware& sound) { sound.speaker().NoSound(); });
}

}  // namespace pc
