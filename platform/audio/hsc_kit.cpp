#include "platform/audio/hsc_kit.h"

#include <adplug/emuopl.h>
#include <adplug/fprovide.h>
#include <adplug/hsc.h>
#include <adplug/kemuopl.h>
#include <adplug/nemuopl.h>
#include <adplug/silentopl.h>
#include <adplug/wemuopl.h>
#include <binstr.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace pc::hsc {
namespace {

// The system timer: 1193182 Hz divided by 65536.
constexpr int64_t kTimerClockHz = 1'193'182;
constexpr int64_t kTimerDivisor = 65'536;
// Nuked's OPL2 voices come out 6 dB quieter than the other emulators'; doubled, one voice at full
// level peaks near -6 dBFS and a song's mix leaves a few dB of headroom.
constexpr int32_t kNukedGain = 2;
// The chip is rendered in slices of at most this many frames.
constexpr size_t kSliceFrames = 1024;

// 0.75 dB per step in Q15; the last step is silence.
std::array<int32_t, kFadeSteps + 1> MakeFadeGains() {
  std::array<int32_t, kFadeSteps + 1> gains{};
  for (int step = 0; step < kFadeSteps; ++step) {
    gains[step] = static_cast<int32_t>(std::lround(32768.0 * std::pow(10.0, -0.75 * step / 20.0)));
  }
  gains[kFadeSteps] = 0;
  return gains;
}
const std::array<int32_t, kFadeSteps + 1> kFadeGains = MakeFadeGains();

// The module's bytes as the file AdPlug's loader asks for; nothing is copied.
class ModuleInMemory final : public CFileProvider {
 public:
  ModuleInMemory(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  binistream* open(std::string) const override {
    // libbinio takes a writable pointer but only reads through an input stream.
    auto* stream = new binisstream(const_cast<uint8_t*>(bytes_), size_);
    stream->setFlag(binio::BigEndian, false);
    return stream;
  }
  void close(binistream* stream) const override { delete stream; }

 private:
  const uint8_t* bytes_;
  size_t size_;
};

// AdPlug's HSC replayer with the checking pass's repairs applied to its tables after loading.
class CheckedHscPlayer final : public ChscPlayer {
 public:
  explicit CheckedHscPlayer(Copl* chip) : ChscPlayer(chip) {}

  void Repair(const ModuleCheck& check) {
    std::copy(check.order.begin(), check.order.end(), song);
    for (size_t pattern = 0; pattern < kMaxPatterns; ++pattern) {
      for (hscnote& cell : patterns[pattern]) {
        if (IsBadInstrumentChange(cell.note, cell.effect)) cell = hscnote{0, 0};
      }
    }
  }
};

std::unique_ptr<Copl> MakeOpl(OplEmulator emulator, int sample_rate) {
  switch (emulator) {
    case OplEmulator::kNuked:
      return std::make_unique<CNemuopl>(sample_rate);
    case OplEmulator::kMame: {
      auto opl = std::make_unique<CEmuopl>(sample_rate, true, false);
      opl->settype(Copl::TYPE_OPL2);
      return opl;
    }
    case OplEmulator::kKen:
      return std::make_unique<CKemuopl>(sample_rate, true, false);
    case OplEmulator::kWoody:
      return std::make_unique<CWemuopl>(sample_rate, true, false);
    case OplEmulator::kSilent:
      break;
  }
  return std::make_unique<CSilentopl>();
}

}  // namespace

const char* OplEmulatorName(OplEmulator emulator) {
  switch (emulator) {
    case OplEmulator::kNuked:
      return "Nuked OPL3";
    case OplEmulator::kMame:
      return "MAME";
    case OplEmulator::kKen:
      return "Ken Silverman";
    case OplEmulator::kWoody:
      return "Woody";
    case OplEmulator::kSilent:
      return "silent";
  }
  return "?";
}

struct Kit::Chip {
  OplEmulator emulator;
  std::unique_ptr<Copl> opl;
  std::unique_ptr<CheckedHscPlayer> player;
  // Nuked always writes interleaved stereo; the chip plays OPL2 voices on both sides alike.
  bool stereo = false;
  std::vector<short> buffer;
};

Kit::Kit(OplEmulator emulator, int sample_rate)
    : sample_rate_(sample_rate), chip_(std::make_unique<Chip>()) {
  chip_->emulator = emulator;
  chip_->opl = MakeOpl(emulator, sample_rate);  // before the player: loading resets the chip
  chip_->player = std::make_unique<CheckedHscPlayer>(chip_->opl.get());
  chip_->stereo = emulator == OplEmulator::kNuked;
  chip_->buffer.resize(kSliceFrames * (chip_->stereo ? 2 : 1));
  chip_->opl->init();
}

Kit::~Kit() = default;

void Kit::Silence() {
  chip_->opl->init();
  playing_ = false;
}

void Kit::Init() {
  Silence();
  fading_ = false;
  fade_step_ = 0;
}

void Kit::SetData(const uint8_t* module) {
  module_ = module;
}

void Kit::Start() {
  check_ = CheckModuleInPlace(module_);
  fading_ = false;
  fade_step_ = 0;
  loaded_ = false;
  if (!check_.playable) {
    Silence();
    return;
  }
  const ModuleInMemory file(module_, check_.extent_bytes);
  // The loader wants a name ending in ".hsc"; no file of that name is opened.
  if (!chip_->player->load("song.hsc", file)) {
    Silence();
    return;
  }
  chip_->player->Repair(check_);
  loaded_ = true;
  playing_ = true;
}

void Kit::FadeOut() {
  if (!playing_ || fading_) return;
  fading_ = true;
  fade_step_ = 0;
}

void Kit::Stop() {
  if (fading_) return;
  Silence();
}

void Kit::Done() {
  Silence();
  fading_ = false;
  fade_step_ = 0;
}

SongPosition Kit::position() const {
  if (!loaded_) return {};
  return {static_cast<int>(chip_->player->getorder()),
          static_cast<int>(chip_->player->getpattern()), static_cast<int>(chip_->player->getrow())};
}

size_t Kit::FramesToNextTick() const {
  const int64_t period = static_cast<int64_t>(sample_rate_) * kTimerDivisor;
  return static_cast<size_t>((period - tick_phase_ + kTimerClockHz - 1) / kTimerClockHz);
}

void Kit::Tick() {
  ++ticks_;
  if (!playing_) return;
  if (fading_ && ++fade_step_ >= kFadeSteps) {
    Silence();  // faded out: the song ends here
    return;
  }
  // The replayer reports the song's end but has already gone on at its loop point.
  chip_->player->update();
}

void Kit::Advance(int32_t* mix, size_t frames) {
  const int64_t period = static_cast<int64_t>(sample_rate_) * kTimerDivisor;
  while (frames > 0) {
    const size_t to_tick = FramesToNextTick();
    const size_t slice = std::min({frames, to_tick, kSliceFrames});
    if (mix != nullptr && playing_ && chip_->emulator != OplEmulator::kSilent) {
      short* buffer = chip_->buffer.data();
      chip_->opl->update(buffer, static_cast<int>(slice));
      const int32_t gain = kFadeGains[static_cast<size_t>(fade_step_)] *
                           (chip_->emulator == OplEmulator::kNuked ? kNukedGain : 1);
      const size_t stride = chip_->stereo ? 2 : 1;
      for (size_t i = 0; i < slice; ++i) {
        mix[i] += static_cast<int32_t>(buffer[i * stride]) * gain / 32768;
      }
      mix += slice;
    } else if (mix != nullptr) {
      mix += slice;
    }
    frames -= slice;
    tick_phase_ += static_cast<int64_t>(slice) * kTimerClockHz;
    if (tick_phase_ >= period) {
      tick_phase_ -= period;
      Tick();
    }
  }
}

void Kit::Mix(int32_t* mix, size_t frames) {
  Advance(mix, frames);
}

void Kit::Skip(size_t frames) {
  Advance(nullptr, frames);
}

}  // namespace pc::hsc
