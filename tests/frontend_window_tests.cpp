// The window's arithmetic and the parts of the live front ends that need no display: where the
// picture goes, when a frame changed, when a frame is due, and the mixer the sound comes from.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/frame_clock.h"
#include "platform/frontends/display_state.h"
#include "platform/frontends/frame_pacer.h"
#include "platform/frontends/window_geometry.h"
#include "screen/palette.h"
#include "screen/scroll.h"
#include "tests/machine_fixture.h"

namespace {

using testing_support::MachineTest;

TEST(WindowGeometryTest, PictureLayouts) {
  struct Case {
    int window_width, window_height;
    bool square;
    pc::PictureLayout expected;
  };
  const Case cases[] = {
      // 4:3 in a 4:3 window: enlarged 2x2 then brought down to 960x720 with filtering.
      {960, 720, false, {0, 0, 960, 720, 2, 2, false}},
      // A wide window letterboxes left and right, a tall one top and bottom.
      {1920, 1080, false, {240, 0, 1440, 1080, 2, 3, false}},
      {800, 1000, false, {0, 200, 800, 600, 2, 2, false}},
      // Square pixels: the largest whole scale that fits, centred; never below 1.
      {720, 400, true, {0, 0, 720, 400, 1, 1, true}},
      {1920, 1080, true, {240, 140, 1440, 800, 2, 2, true}},
      {1000, 500, true, {140, 50, 720, 400, 1, 1, true}},
      {300, 200, true, {-210, -100, 720, 400, 1, 1, true}},
  };
  for (const Case& c : cases) {
    const pc::PictureLayout layout =
        pc::LayoutPicture(c.window_width, c.window_height, 720, 400, c.square);
    const pc::PictureLayout& e = c.expected;
    EXPECT_EQ((std::vector<int>{layout.x, layout.y, layout.width, layout.height, layout.scale_x,
                                layout.scale_y, layout.exact}),
              (std::vector<int>{e.x, e.y, e.width, e.height, e.scale_x, e.scale_y, e.exact}))
        << c.window_width << "x" << c.window_height << (c.square ? " square" : " 4:3");
  }
  // A 320x200 picture at 4:3 is whole multiples 5x6 of 1600x1200 when the window is that big.
  const pc::PictureLayout vga = pc::LayoutPicture(1600, 1200, 320, 200, false);
  EXPECT_EQ(vga.scale_x, 5);
  EXPECT_EQ(vga.scale_y, 6);
  EXPECT_TRUE(vga.exact);
  // Nothing to draw in a window of no size.
  EXPECT_EQ(pc::LayoutPicture(0, 0, 720, 400, false).width, 0);
}

TEST(WindowGeometryTest, InitialWindowFitsTheScreen) {
  EXPECT_EQ(pc::InitialWindowSize(1920, 1080, 720, 400, true).width, 1440);
  EXPECT_EQ(pc::InitialWindowSize(1024, 768, 720, 400, true).width, 720);
  EXPECT_EQ(pc::InitialWindowSize(640, 480, 720, 400, true).width, 720);  // never below 1x
  const pc::WindowSize monitor = pc::InitialWindowSize(1920, 1080, 720, 400, false);
  EXPECT_EQ(monitor.width * 3, monitor.height * 4);
  EXPECT_LE(monitor.height, 1080 * 9 / 10);
  EXPECT_EQ(monitor.height, 960);
}

TEST(WindowGeometryTest, TheWindowGrowsToShowEveryPixelOfABiggerPicture) {
  const struct {
    int window_width, window_height, picture_width, picture_height;
    bool square;
    int width, height;
  } cases[] = {
      {960, 720, 800, 600, false, 960, 720},  // already bigger: kept
      {640, 480, 800, 600, false, 800, 600}, {640, 480, 640, 480, false, 640, 480},
      {720, 400, 640, 480, true, 720, 480},   // square pixels: the picture as it is
      {400, 300, 320, 200, false, 400, 300},  // 320x200 fits at 4:3
      {640, 480, 800, 600, false, 800, 600},
  };
  for (const auto& c : cases) {
    const pc::WindowSize size = pc::WindowSizeForPicture(
        c.window_width, c.window_height, c.picture_width, c.picture_height, 1920, 1080, c.square);
    EXPECT_EQ(size.width, c.width) << c.picture_width;
    EXPECT_EQ(size.height, c.height) << c.picture_width;
  }
  // Never beyond the screen.
  const pc::WindowSize small = pc::WindowSizeForPicture(640, 480, 800, 600, 700, 550, false);
  EXPECT_EQ(small.width, 700);
  EXPECT_EQ(small.height, 550);
}

class DisplayTrackerTest : public MachineTest {
 protected:
  using Runs = std::vector<pc::LineRun>;
  Runs Take(int64_t frame) { return tracker.Take(machine().vga(), frame); }
  static Runs TextRow(int row) { return {{row * 16, row * 16 + 16}}; }

  pc::DisplayTracker tracker;
};

TEST_F(DisplayTrackerTest, TheLinesThatChangedAndNothingElse) {
  EXPECT_EQ(Take(0), (Runs{{0, 400}}));  // the first picture: every line
  EXPECT_TRUE(tracker.whole());
  EXPECT_EQ(Take(0), Runs{});
  EXPECT_EQ(Take(7), Runs{});  // the same blink and cursor phases
  EXPECT_EQ(tracker.NextPhaseChange(7), 8);
  EXPECT_EQ(Take(8), TextRow(1));  // the cursor (column 1, row 2) blinks off
  EXPECT_FALSE(tracker.whole());
  EXPECT_EQ(Take(16), TextRow(1));  // and on again

  auto memory = pc::Segment(0xB800);
  memory[3 * 160 + 10] = 'x';
  memory[20 * 160 + 11] = 0x1F;
  EXPECT_EQ(Take(16), (Runs{{48, 64}, {320, 336}}));  // two rows written, apart
  memory[4 * 160] = 'y';
  memory[5 * 160] = 'z';
  EXPECT_EQ(Take(16), (Runs{{64, 96}}));  // neighbouring rows make one run
  pc::bios::SetCursorPosition(0, 10);     // the cursor moves: where it was and where it is
  EXPECT_EQ(Take(16), (Runs{{16, 32}, {160, 176}}));

  pc::bios::SetCursorShape(0x2000);  // off: only blinking characters change by themselves
  EXPECT_EQ(Take(16), TextRow(10));
  EXPECT_EQ(tracker.NextPhaseChange(16), std::nullopt);
  memory[24 * 160 + 159] = 0x8F;  // the bottom right cell blinks
  EXPECT_EQ(Take(16), TextRow(24));
  EXPECT_EQ(tracker.NextPhaseChange(16), 32);
  EXPECT_EQ(Take(24), Runs{});
  EXPECT_EQ(Take(32), TextRow(24));
  memory[26 * 160 + 1] = 0x8F;  // below the screen: never shown
  EXPECT_EQ(Take(48), TextRow(24));
  pc::bios::SetBlink(false);  // bright backgrounds: every line
  EXPECT_EQ(Take(48), (Runs{{0, 400}}));
  EXPECT_EQ(Take(64), Runs{});
  EXPECT_EQ(tracker.NextPhaseChange(64), std::nullopt);

  pc::PortOut(0x3C8, 200);
  pc::PortOut(0x3C9, 1);  // a DAC entry no text colour lights
  EXPECT_EQ(Take(64), Runs{});
  pc::PortOut(0x3C8, 7);
  pc::PortOut(0x3C9, 1);  // the DAC entry of colour 7
  EXPECT_EQ(Take(64), (Runs{{0, 400}}));
}

TEST_F(DisplayTrackerTest, ADisplayStartNearTheEndOfTextMemoryShowsBlankCellsPastIt) {
  auto memory = pc::Segment(0xB800);
  // Rows 10 and on of the screen lie past the 16384 cells of text memory.
  pc::PortOutWord(0x3D4, static_cast<uint16_t>(0x0C | ((16384 - 800) & 0xFF00)));
  pc::PortOutWord(0x3D4, static_cast<uint16_t>(0x0D | ((16384 - 800) & 0xFF) << 8));
  screen::WaitRetrace();
  Take(0);
  memory[32766] = 'x';  // the last cell: the end of row 9
  EXPECT_EQ(Take(0), TextRow(9));
  memory[40000] = 'x';  // never shown in text mode
  EXPECT_EQ(Take(0), Runs{});
}

TEST_F(DisplayTrackerTest, ASmoothScrollMovesThePictureAndOnlyTheLinesThatComeInAreNew) {
  pc::bios::SetCursorShape(0x2000);
  Take(0);
  auto start_at = [](int cell) {
    pc::PortOutWord(0x3D4, static_cast<uint16_t>(0x0C | (cell & 0xFF00)));
    pc::PortOutWord(0x3D4, static_cast<uint16_t>(0x0D | (cell & 0xFF) << 8));
    screen::WaitRetrace();
  };
  start_at(80);  // one row down: the picture moves up 16 lines, a new row comes in at the bottom
  EXPECT_EQ(Take(0), (Runs{{384, 400}}));
  EXPECT_EQ(tracker.scrolled_lines(), 16);
  EXPECT_FALSE(tracker.whole());
  screen::SetRowScan(5);  // five scan lines more: a 26th row shows its top five lines
  screen::WaitRetrace();
  EXPECT_EQ(Take(0), (Runs{{395, 400}}));
  EXPECT_EQ(tracker.scrolled_lines(), 5);
  screen::SetRowScan(0);
  screen::WaitRetrace();
  EXPECT_EQ(Take(0), (Runs{{0, 5}}));  // back down: five lines come in at the top
  EXPECT_EQ(tracker.scrolled_lines(), -5);
  auto memory = pc::Segment(0xB800);
  memory[160 * 30] = 'x';  // the row that came in with the scroll, written after it
  start_at(0);
  EXPECT_EQ(Take(0), (Runs{{0, 16}}));
  EXPECT_EQ(Take(0), Runs{});
  EXPECT_EQ(tracker.scrolled_lines(), 0);
  start_at(40);  // half a row: the cells of every row are others
  EXPECT_EQ(Take(0), (Runs{{0, 400}}));
  EXPECT_TRUE(tracker.whole());
}

TEST_F(DisplayTrackerTest, AGraphicsPictureChangesWithItsPixelsAndNotWithBlinkPhases) {
  pc::bios::VbeSetMode(0x103);
  EXPECT_EQ(Take(0), (Runs{{0, 600}}));
  EXPECT_EQ(Take(8), Runs{});
  EXPECT_EQ(Take(16), Runs{});
  EXPECT_EQ(tracker.NextPhaseChange(16), std::nullopt);
  pc::vesa::VesaOpenMode(0x103, false);
  pc::vesa::VesaPutPixel(799, 599, 1);  // the last pixel, in the last bank
  pc::vesa::VesaPutPixel(0, 10, 1);
  EXPECT_EQ(Take(0), (Runs{{10, 11}, {599, 600}}));
}

TEST_F(DisplayTrackerTest, WithoutTheCursorDrawnItsPlaceCountsAndItsPhaseDoesNot) {
  pc::DisplayTracker terminal(false);
  EXPECT_EQ(terminal.Take(machine().vga(), 0), (Runs{{0, 400}}));
  EXPECT_EQ(terminal.Take(machine().vga(), 8), Runs{});
  EXPECT_EQ(terminal.NextPhaseChange(8), std::nullopt);
  pc::bios::SetCursorPosition(0, 3);
  EXPECT_EQ(terminal.Take(machine().vga(), 8), (Runs{{16, 32}, {48, 64}}));
}

TEST(FramePacerTest, FramesAreDueAtTheirWallClockMomentAndLostTimeIsGivenUp) {
  pc::FramePacer pacer;
  const int64_t t0 = 5'000'000'000;
  const int64_t frame_ns = pc::FrameStartNs(1);
  EXPECT_EQ(pacer.DeadlineNs(frame_ns, t0), t0);  // the first frame ties the clocks
  EXPECT_EQ(pacer.DeadlineNs(pc::FrameStartNs(2), t0 + 1'000), t0 - frame_ns + pc::FrameStartNs(2));
  // 70 frames later, on time or a little late: still the same tie.
  EXPECT_EQ(pacer.DeadlineNs(pc::FrameStartNs(71), t0 + 1'000'000'000),
            t0 - frame_ns + pc::FrameStartNs(71));
  EXPECT_FALSE(pc::FramePacer::Late(t0, t0 + frame_ns / 2));
  EXPECT_TRUE(pc::FramePacer::Late(t0, t0 + frame_ns * 2));
  // Late frames are not presented, but a host that stays behind still shows a picture now and
  // then.
  EXPECT_TRUE(pacer.ShouldPresent(t0, t0));
  EXPECT_FALSE(pacer.ShouldPresent(t0, t0 + frame_ns * 2));
  EXPECT_TRUE(pacer.ShouldPresent(t0 + frame_ns, t0 + frame_ns + 1'000));
  EXPECT_TRUE(pacer.ShouldPresent(t0, t0 + pc::FramePacer::kLatePresentIntervalNs + frame_ns * 2));
  // A stall of a third of a second is caught up: the frames keep their wall-clock moments.
  EXPECT_EQ(pacer.DeadlineNs(pc::FrameStartNs(72), t0 + 1'300'000'000),
            t0 - frame_ns + pc::FrameStartNs(72));
  // Stopped for seconds: the next frame is due now, not seconds ago.
  const int64_t later = t0 + 3'000'000'000;
  EXPECT_EQ(pacer.DeadlineNs(pc::FrameStartNs(72), later), later);
  EXPECT_EQ(pacer.DeadlineNs(pc::FrameStartNs(73), later),
            later + pc::FrameStartNs(73) - pc::FrameStartNs(72));
}

TEST(FramePacerTest, SleepsUntilTheDeadline) {
  const int64_t deadline = pc::WallNowNs() + 3'000'000;
  pc::SleepUntilWallNs(deadline);
  EXPECT_GE(pc::WallNowNs(), deadline);
  pc::SleepUntilWallNs(deadline - 1'000'000'000);  // a past deadline returns at once
}

// A source of a constant level, to see what the mixer does with sources.
class Level : public pc::AudioSource {
 public:
  explicit Level(int32_t level) : level_(level) {}
  void Mix(int32_t* mix, size_t frames) override {
    for (size_t i = 0; i < frames; ++i) mix[i] += level_;
  }
  void Skip(size_t) override {}

 private:
  int32_t level_;
};

TEST(MixerTest, SilenceSumsAndClipping) {
  pc::Mixer mixer(48'000);
  std::vector<int16_t> samples(512, 77);
  mixer.Render(samples.data(), samples.size());
  EXPECT_EQ(samples, std::vector<int16_t>(512, 0));

  Level loud(30'000);
  Level quiet(-1'000);
  mixer.AddSource(&loud);
  mixer.AddSource(&loud);  // once only
  mixer.Render(samples.data(), samples.size());
  EXPECT_EQ(samples, std::vector<int16_t>(512, 30'000));
  mixer.AddSource(&quiet);
  mixer.Render(samples.data(), 2);
  EXPECT_EQ(samples[0], 29'000);
  Level louder(10'000);
  mixer.AddSource(&louder);
  mixer.Render(samples.data(), 2);
  EXPECT_EQ(samples[1], 32'767);  // clipped, not wrapped
  mixer.RemoveSource(&loud);
  mixer.RemoveSource(&quiet);
  mixer.RemoveSource(&louder);
  mixer.Render(samples.data(), 2);
  EXPECT_EQ(samples[0], 0);
}

TEST(MixerTest, VolumeScalesTheMixBeforeClipping) {
  struct Case {
    int percent;
    int16_t sample;
  };
  // The amplitude follows the square of the setting; a mix above 16 bits is scaled, then clipped.
  const Case cases[] = {{100, 32'767}, {50, 10'000}, {10, 400}, {0, 0}, {150, 32'767}, {-5, 0}};
  Level over(40'000);
  pc::Mixer mixer(48'000);
  mixer.AddSource(&over);
  for (const Case& c : cases) {
    mixer.set_volume_percent(c.percent);
    std::vector<int16_t> samples(3, 77);
    mixer.Render(samples.data(), samples.size());
    EXPECT_EQ(samples, std::vector<int16_t>(3, c.sample)) << c.percent;
  }
  EXPECT_EQ(mixer.volume_percent(), 0);  // -5 is taken as 0
}

}  // namespace
