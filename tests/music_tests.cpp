// The music kit and the PC speaker as a program uses them, heard through the machine's sound in
// virtual time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/sound.h"
#include "platform/entry.h"
#include "platform/frame_clock.h"
#include "platform/machine.h"
#include "tests/hsc_test_modules.h"
#include "tests/machine_fixture.h"

namespace {

using testing_support::kA4;
using testing_support::kKeyOff;
using testing_support::TestModule;

constexpr int kRate = 44'100;

struct Capture final : pc::AudioSink {
  std::vector<int16_t> samples;
  void Write(const int16_t* data, size_t count) override {
    samples.insert(samples.end(), data, data + count);
  }
};

// The first frame of timer tick k: the kit acts on ticks at the system timer's rate.
size_t TickFrame(int64_t tick) {
  const int64_t period = int64_t{kRate} * 65536;
  return static_cast<size_t>((tick * period + 1'193'181) / 1'193'182);
}
int64_t TickAtFrame(size_t frame) {
  return static_cast<int64_t>(frame) * 1'193'182 / (int64_t{kRate} * 65536);
}

double Rms(const std::vector<int16_t>& samples, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(samples.at(i)) * samples.at(i);
  return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

bool Silent(const std::vector<int16_t>& samples, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (samples.at(i) != 0) return false;
  }
  return true;
}

// A module that holds one steady A-4 on channel 0 from its first row.
TestModule SteadyTone() {
  TestModule module(1, {0});
  module.SetOrgan(0);
  module.SetCell(0, 0, 0, kA4);
  return module;
}

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override { Boot(true); }

  // A fresh machine; listen: its sound is captured, otherwise nobody hears it.
  void Boot(bool listen) {
    scope_.reset();
    machine_.reset();
    capture_.samples.clear();
    pc::MachineSetup setup = testing_support::SetupWithScript("");
    setup.audio_sink = listen ? &capture_ : nullptr;
    machine_ = std::make_unique<pc::Machine>(std::move(setup));
    scope_ = std::make_unique<pc::MachineScope>(*machine_);
    machine_->Start();
  }

  size_t NowFrame() const {
    return static_cast<size_t>(machine_->now_ns() * kRate / 1'000'000'000);
  }
  const std::vector<int16_t>& Heard() {
    machine_->FlushSound();
    return capture_.samples;
  }

  pc::hsc::HscPlayer& player = pc::hsc::ThePlayer();
  Capture capture_;
  std::unique_ptr<pc::Machine> machine_;
  std::unique_ptr<pc::MachineScope> scope_;
};

TEST_F(MusicTest, InitTakesThirtyMillisecondsAndStartPlaysFromTheNextTick) {
  TestModule song = SteadyTone();
  player.Init(0);
  EXPECT_EQ(machine_->now_ns(), 30 * pc::kNsPerMs);
  player.SetData(song.data());
  pc::Delay(200);  // recorded, not started: silence
  const size_t start = NowFrame();
  player.Start();
  pc::Delay(500);
  const std::vector<int16_t>& heard = Heard();
  const size_t first_tick = TickFrame(TickAtFrame(start) + 1);
  EXPECT_TRUE(Silent(heard, 0, first_tick));
  EXPECT_GT(Rms(heard, first_tick + 2000, heard.size()), 2000.0);
  EXPECT_EQ(heard.size(), NowFrame());
}

TEST_F(MusicTest, FadeOutLowersTheLevelStepByStepOverSixtyThreeTicksThenSilence) {
  TestModule song = SteadyTone();
  player.Init(0);
  player.SetData(song.data());
  player.Start();
  pc::Delay(1000);
  const int64_t fade_tick = TickAtFrame(NowFrame());
  player.FadeOut();
  pc::Delay(4000);
  const std::vector<int16_t>& heard = Heard();
  // The middle of each tick: the level of step k.
  auto level = [&](int64_t tick) {
    const size_t from = TickFrame(tick), to = TickFrame(tick + 1);
    return Rms(heard, from + (to - from) / 4, to - (to - from) / 4);
  };
  const double full = level(fade_tick);
  ASSERT_GT(full, 2000.0);
  double previous = full;
  for (int step = 1; step < 63; ++step) {
    const double now = level(fade_tick + step);
    EXPECT_NEAR(now / previous, std::pow(10.0, -0.75 / 20), 0.02) << "step " << step;
    previous = now;
  }
  EXPECT_NEAR(20 * std::log10(previous / full), -0.75 * 62, 0.5);
  EXPECT_TRUE(Silent(heard, TickFrame(fade_tick + 63), heard.size()));
  // A full fade: 63 ticks, about 3.5 s.
  EXPECT_NEAR(static_cast<double>(pc::TickStartNs(63)) / 1e9, 3.46, 0.01);
}

TEST_F(MusicTest, DoneSilencesAtOnceAlsoWhileFading) {
  for (const bool fading : {false, true}) {
    Boot(true);
    TestModule song = SteadyTone();
    player.Init(0);
    player.SetData(song.data());
    player.Start();
    pc::Delay(1000);
    if (fading) {
      player.FadeOut();
      pc::Delay(2000);  // about 36 of the 63 steps: still heard
    }
    const size_t done = NowFrame();
    player.Done();
    pc::Delay(500);
    const std::vector<int16_t>& heard = Heard();
    EXPECT_GT(Rms(heard, done - 1000, done), 200.0) << fading;
    EXPECT_TRUE(Silent(heard, done, heard.size())) << fading;
  }
}

// A program that never calls Done (a run-time error ends it, playing or fading) is silenced by
// the runtime's exit, so no song loops on under the report left standing.
TEST_F(MusicTest, TheRuntimesExitSilencesASongLeftPlaying) {
  for (const bool fading : {false, true}) {
    Boot(true);
    TestModule song = SteadyTone();
    player.Init(0);
    player.SetData(song.data());
    player.Start();
    pc::Delay(1000);
    if (fading) player.FadeOut();
    pc::Delay(500);
    const size_t end = NowFrame();
    try {
      pc::RunError(101, {0x0001, 0x0002});
    } catch (const pc::ProgramEnd&) {
    }
    EXPECT_EQ(pc::FinishProgram(), 101);
    pc::Delay(1000);  // the last screen stands; the clock goes on
    const std::vector<int16_t>& heard = Heard();
    EXPECT_GT(Rms(heard, end - 1000, end), 200.0) << fading;
    EXPECT_TRUE(Silent(heard, end, heard.size())) << fading;
  }
}

TEST_F(MusicTest, StopEndsPlaybackUnlessAFadeWasStarted) {
  TestModule song = SteadyTone();
  player.Init(0);
  player.SetData(song.data());
  player.Start();
  pc::Delay(500);
  player.FadeOut();
  pc::Delay(300);
  const size_t stop = NowFrame();
  player.Stop();  // nothing: the fade goes on
  pc::Delay(300);
  const std::vector<int16_t>& fading = Heard();
  EXPECT_GT(Rms(fading, stop, fading.size()), 500.0);

  Boot(true);
  player.Init(0);
  player.SetData(song.data());
  player.Start();
  pc::Delay(500);
  const size_t stopped = NowFrame();
  player.Stop();
  pc::Delay(300);
  EXPECT_TRUE(Silent(Heard(), stopped, NowFrame()));
}

TEST_F(MusicTest, TheSongStartsAgainAfterItsLastOrder) {
  // Two patterns; the note sounds in the first 8 rows of pattern 0 only.
  TestModule song(2, {0, 1});
  song.SetOrgan(0);
  song.SetCell(0, 0, 0, kA4);
  song.SetCell(0, 8, 0, kKeyOff);
  player.Init(0);
  player.SetData(song.data());
  const int64_t start_tick = TickAtFrame(NowFrame());
  player.Start();
  // 128 rows at 2 ticks a row: the song is 256 ticks long. Heard up to tick 310, past the last one
  // looked at.
  pc::Delay(static_cast<uint32_t>(pc::TickStartNs(310) / pc::kNsPerMs));
  EXPECT_EQ(player.Position().order, 0);
  const std::vector<int16_t>& heard = Heard();
  auto sounding = [&](int64_t tick) {
    return Rms(heard, TickFrame(start_tick + tick), TickFrame(start_tick + tick + 1)) > 1000;
  };
  EXPECT_TRUE(sounding(5));
  EXPECT_FALSE(sounding(40));   // released after row 8
  EXPECT_FALSE(sounding(256));  // pattern 1 still
  EXPECT_TRUE(sounding(261));   // order 0 again, with no gap in the ticks
  EXPECT_FALSE(sounding(300));
}

TEST_F(MusicTest, RunsAreIdenticalAndTheSongKeepsItsPaceUnheard) {
  TestModule song(2, {0, 1, 0x80});  // ends with a jump back to order 0
  song.SetOrgan(0);
  for (size_t row = 0; row < 64; row += 4) song.SetCell(row % 8 == 0 ? 0 : 1, row, 0, kA4);
  auto run = [&](bool listen) {
    Boot(listen);
    player.Init(0);
    player.SetData(song.data());
    player.Start();
    for (int i = 0; i < 40; ++i) {
      pc::Delay(37);
      pc::Sound(i % 2 == 0 ? 2000 : 0);
    }
    pc::NoSound();
    player.FadeOut();
    pc::Delay(1234);
    const pc::hsc::SongPosition position = player.Position();
    player.Done();
    return std::make_pair(Heard(), position.order * 64 + position.row);
  };
  const auto first = run(true);
  const auto second = run(true);
  const auto unheard = run(false);
  EXPECT_EQ(first.first, second.first);
  EXPECT_EQ(first.second, unheard.second);
  EXPECT_TRUE(unheard.first.empty());
}

TEST_F(MusicTest, TheSpeakerSoundsTheTimersSquareWave) {
  pc::Sound(2000);
  pc::Delay(1000);
  const size_t off = NowFrame();
  pc::NoSound();
  pc::Delay(100);
  const std::vector<int16_t>& heard = Heard();
  int flips = 0;
  for (size_t i = 1; i < off; ++i) flips += (heard[i] > 0) != (heard[i - 1] > 0) ? 1 : 0;
  // 1193182 / 596 = 2001.98 Hz: two flips a period.
  EXPECT_NEAR(flips, 4004, 2);
  EXPECT_EQ(std::abs(heard[10]), pc::Speaker::kLevel);
  EXPECT_TRUE(Silent(heard, off, heard.size()));
}

TEST_F(MusicTest, AModuleThatFailsTheCheckLeavesTheChipSilent) {
  TestModule song(1, {0x85});  // starts with a jump
  song.SetOrgan(0);
  song.SetCell(0, 0, 0, kA4);
  player.Init(0);
  player.SetData(song.data());
  player.Start();
  pc::Delay(500);
  EXPECT_TRUE(Silent(Heard(), 0, NowFrame()));
  player.SetData(nullptr);
  player.Start();
  pc::Delay(100);
  EXPECT_TRUE(Silent(Heard(), 0, NowFrame()));
}

}  // namespace
