// Time on the machine: what polls, waits and key reads cost, waiting loops, the key script's
// delivery rules and the ways a run ends.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/frame_clock.h"
#include "screen/palette.h"
#include "screen/scroll.h"
#include "screen/text_screen.h"
#include "tests/machine_fixture.h"

namespace {

using testing_support::MachineTest;

class TimeTest : public MachineTest {};

TEST_F(TimeTest, DelayAndTheBiosWaitMoveTheClock) {
  const int64_t start = machine().now_ns();
  pc::Delay(250);
  EXPECT_EQ(machine().now_ns() - start, 250 * pc::kNsPerMs);
  // The BIOS wait ends on a beat of the 1024 Hz real-time clock: 10 ms is 11 beats of 976 us.
  const int64_t before = machine().now_ns();
  pc::bios::Wait(10'000);
  const double waited_ms = static_cast<double>(machine().now_ns() - before) / 1e6;
  EXPECT_GT(waited_ms, 10.0);
  EXPECT_LE(waited_ms, 11 * 0.9766 + 0.001);
}

TEST_F(TimeTest, TimerTicksAndTheClockFollowEmulatedTime) {
  const uint32_t ticks = pc::TimerTicks();
  EXPECT_EQ(ticks, uint64_t{20} * 3600 * 1193182 / 65536);  // 20:00:00
  pc::Delay(1000);
  EXPECT_EQ(pc::TimerTicks() - ticks, 18u);
  const pc::DateTime now = pc::GetDateTime();
  EXPECT_EQ(now.year, 1996);
  EXPECT_EQ(now.month, 10);
  EXPECT_EQ(now.day, 31);
  EXPECT_EQ(now.hour, 20);
  EXPECT_EQ(now.second, 1);
}

TEST_F(TimeTest, PollsCostAMicrosecondAndWaitingLoopsJumpToTheNextEdge) {
  int polls = 0;
  while (!(pc::PortIn(0x3DA) & 8)) ++polls;
  EXPECT_LT(polls, 10);  // not thirteen thousand microsecond polls
  EXPECT_NEAR(now_ms(), 13.092, 0.01);
  // A register write between two polls costs no frame.
  const int64_t frame_before = frame();
  pc::PortOutWord(0x3D4, 0x0008);
  EXPECT_TRUE(pc::PortIn(0x3DA) & 8);
  EXPECT_EQ(frame(), frame_before);
}

TEST_F(TimeTest, FadesTakeSixtyFourFramesAndScrollsFourHundredSixteen) {
  struct Case {
    const char* name;
    void (*effect)();
    int frames;
  };
  const Case cases[] = {{"FadeToBlack", screen::FadeToBlack, 64},
                        {"FadeFromBlack", screen::FadeFromBlack, 64},
                        {"ScrollOut", screen::ScrollOut, 416},
                        {"ScrollIn", screen::ScrollIn, 416}};
  for (const Case& c : cases) {
    screen::WaitRetrace();
    const int64_t start = frame();
    c.effect();
    screen::WaitRetrace();  // the last step's retrace was the one before this
    EXPECT_EQ(frame() - start, c.frames + 1) << c.name;
  }
}

class ScriptTest : public MachineTest {};

TEST_F(ScriptTest, AKeyArrivesWhenTheProgramWaitsAndNotBeforeItsWait) {
  Boot("<wait 500>a");
  pc::Delay(100);
  EXPECT_FALSE(machine().keyboard().Peek().has_value());  // the program has not waited yet
  EXPECT_EQ(pc::ReadKey(), 'a');
  EXPECT_NEAR(now_ms(), 500, 0.01);
}

TEST_F(ScriptTest, APollThatFindsNothingThenLetsTimePassCountsAsWaiting) {
  Boot("ab");
  screen::Flush();  // finds nothing, and the flush cannot eat the key
  EXPECT_EQ(pc::ReadKey(), 'a');
  EXPECT_FALSE(pc::KeyPressed());
  pc::Delay(20);  // time passes after a failed poll: the next key comes
  EXPECT_TRUE(pc::KeyPressed());
  EXPECT_EQ(pc::ReadKey(), 'b');
}

TEST_F(ScriptTest, APollingLoopSkipsToTheKeyInsteadOfSpinning) {
  Boot("<wait 3000>x");
  int polls = 0;
  while (!pc::KeyPressed()) ++polls;
  EXPECT_EQ(pc::ReadKey(), 'x');
  EXPECT_NEAR(now_ms(), 3000, 0.01);
  EXPECT_LT(polls, 1000);
}

TEST_F(ScriptTest, TimedKeysArriveWhateverTheProgramDoesAndAreLostWhileMasked) {
  Boot("<at 100>a<at 200>b<at 300>c");
  pc::Delay(150);
  pc::PortOut(0x21, static_cast<uint8_t>(pc::PortIn(0x21) | 0x02));
  pc::Delay(100);  // b arrives while the keyboard is masked
  pc::PortOut(0x21, static_cast<uint8_t>(pc::PortIn(0x21) & 0xFD));
  pc::Delay(100);
  EXPECT_EQ(pc::ReadKey(), 'a');
  EXPECT_EQ(pc::ReadKey(), 'c');
}

TEST_F(ScriptTest, TheRunStopsWhenTheProgramWaitsWithTheScriptUsedUp) {
  Boot("a<wait 100>");
  EXPECT_EQ(pc::ReadKey(), 'a');
  const auto result = Run([] { pc::Delay(1000); });  // the trailing wait stops it mid-delay
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.end.code, pc::kStatusScriptUsedUp);
  EXPECT_NEAR(now_ms(), 100, 0.01);

  Boot("a");
  EXPECT_EQ(pc::ReadKey(), 'a');
  int polls = 0;
  const auto blocked = Run([&] {
    while (!pc::KeyPressed() && polls < 100) ++polls;  // polling alone does not end the run
    pc::ReadKey();
  });
  ASSERT_TRUE(blocked.ended);
  EXPECT_EQ(polls, 100);
  EXPECT_EQ(blocked.end.code, pc::kStatusScriptUsedUp);
}

// A prompt that animates while it polls for a key would run for ever once the script is used up:
// a minute of polling without blocking ends the run as a blocking read does. Pauses that only
// poll for a while, and polls that find keys, do not.
TEST_F(ScriptTest, AMinuteOfPollingWithTheScriptUsedUpEndsTheRun) {
  Boot("a");
  EXPECT_EQ(pc::ReadKey(), 'a');
  for (int i = 0; i < 59; ++i) {  // a pause of 59 s broken by key polls, then a key read
    EXPECT_FALSE(pc::KeyPressed());
    pc::Delay(1000);
  }
  const int64_t start_ms = static_cast<int64_t>(now_ms());
  const auto animating = Run([] {
    while (true) {  // an animation that polls every frame and never blocks
      if (pc::KeyPressed()) pc::ReadKey();
      screen::WaitRetrace();
    }
  });
  ASSERT_TRUE(animating.ended);
  EXPECT_EQ(animating.end.code, pc::kStatusScriptUsedUp);
  // The minute counts from the first poll of the pause: it ends a second into the animation.
  EXPECT_NEAR(now_ms() - static_cast<double>(start_ms), 1000, 20);

  Boot("<at 30000>x<at 70000>y");  // keys still to come: the polling goes on
  const auto waiting = Run([] {
    while (!pc::KeyPressed()) screen::WaitRetrace();
    pc::ReadKey();
    while (!pc::KeyPressed()) screen::WaitRetrace();
    pc::ReadKey();
    while (true) {
      screen::WaitRetrace();
      EXPECT_FALSE(pc::KeyPressed());
    }
  });
  ASSERT_TRUE(waiting.ended);
  EXPECT_EQ(waiting.end.code, pc::kStatusScriptUsedUp);
  EXPECT_NEAR(now_ms(), 130'000, 50);  // a minute after y was taken, to the frame
}

TEST_F(ScriptTest, MaxSecondsBoundsTheRun) {
  auto setup = testing_support::SetupWithScript("<at 900000>x");
  setup.max_ns = 2000 * pc::kNsPerMs;
  scope_.reset();
  machine_ = std::make_unique<pc::Machine>(std::move(setup));
  scope_ = std::make_unique<pc::MachineScope>(*machine_);
  const auto result = Run([] { pc::ReadKey(); });
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.end.code, pc::kStatusTimeLimit);
  EXPECT_NEAR(now_ms(), 2000, 0.01);
}

// ---- real time: the frames a live front end sleeps through -----------------------------------

// A front end in emulated real time that passes runs of frames itself, as the live ones do, but
// without waiting: it records every run it was handed and types a key in a chosen frame.
class FramePasser : public pc::FrontEnd {
 public:
  struct Pass {
    int64_t first, last;
    bool key_ends_wait;
    friend bool operator==(const Pass&, const Pass&) = default;
  };
  bool real_time() const override { return true; }
  bool live_keyboard() const override { return true; }
  bool passes_frames() const override { return true; }
  void OnFrame(pc::Machine&, int64_t) override { ADD_FAILURE() << "frames go through PassFrames"; }
  void OnProgramEnd(pc::Machine&, int) override {}
  int64_t PassFrames(pc::Machine& machine, int64_t first, int64_t last,
                     bool key_ends_wait) override {
    passes.push_back({first, last, key_ends_wait});
    if (key_frame >= first && key_frame <= last) {
      machine.PressKey({'k', 0x25});
      if (key_ends_wait) return key_frame;
    }
    return last;
  }
  std::vector<Pass> passes;
  int64_t key_frame = -1;
};

class PassedFramesTest : public ::testing::Test {
 protected:
  PassedFramesTest() {
    pc::MachineSetup setup = testing_support::SetupWithScript("");
    setup.front_end = &passer;
    machine = std::make_unique<pc::Machine>(std::move(setup));
    scope = std::make_unique<pc::MachineScope>(*machine);
    machine->Start();
  }
  // Every frame from the first passed to the last, each once, in order.
  void ExpectEveryFrameOnce() const {
    for (size_t i = 1; i < passer.passes.size(); ++i) {
      EXPECT_EQ(passer.passes[i].first, passer.passes[i - 1].last + 1) << i;
    }
  }
  FramePasser passer;
  std::unique_ptr<pc::Machine> machine;
  std::unique_ptr<pc::MachineScope> scope;
};

TEST_F(PassedFramesTest, AKeyReadSleepsInLongRunsAndEndsInTheFrameTheKeyCameIn) {
  passer.key_frame = 300;  // 4.3 s in
  const char key = pc::ReadKey();
  EXPECT_EQ(key, 'k');
  // The clock stands at the start of the key's frame (and the key's own read), not a frame on.
  EXPECT_EQ(machine->frame(), 300);
  EXPECT_LT(machine->now_ns() - pc::FrameStartNs(300), pc::kNsPerMs);
  // Frames 1-300 in runs of up to a second, not one call per frame.
  ASSERT_FALSE(passer.passes.empty());
  EXPECT_EQ(passer.passes.front().first, 1);
  EXPECT_LE(passer.passes.back().first, 300);
  EXPECT_GE(passer.passes.back().last, 300);
  EXPECT_LE(passer.passes.size(), 6u);
  for (const FramePasser::Pass& pass : passer.passes) EXPECT_TRUE(pass.key_ends_wait);
  ExpectEveryFrameOnce();
}

TEST_F(PassedFramesTest, ADelayPassesItsFramesInOneRunAndAKeyDoesNotCutItShort) {
  passer.key_frame = 30;
  pc::Delay(1000);
  EXPECT_EQ(passer.passes, (std::vector<FramePasser::Pass>{{1, 70, false}}));
  EXPECT_NEAR(static_cast<double>(machine->now_ns()) / 1e6, 1000.0, 0.01);
  EXPECT_TRUE(pc::KeyPressed());  // the key waits in the buffer
}

TEST_F(PassedFramesTest, AWaitingLoopPassesEachFrameAsTheProgramGetsToIt) {
  for (int i = 0; i < 10; ++i) screen::WaitRetrace();  // the first in frame 0, nine more
  EXPECT_EQ(passer.passes.size(), 9u);
  ExpectEveryFrameOnce();
  for (const FramePasser::Pass& pass : passer.passes) EXPECT_EQ(pass.first, pass.last);
}

}  // namespace
