// Recording the display as animated GIFs: the timing rules, and the files read back with giflib.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/composer.h"
#include "platform/frame_clock.h"
#include "platform/frontends/headless.h"
#include "platform/gif_recorder.h"
#include "tests/gif_reader.h"
#include "tests/machine_fixture.h"
#include "tests/scratch_directory.h"

namespace {

using testing_support::PlayedGif;
using testing_support::ReadGif;

// ---- when pictures are shown ------------------------------------------------------------------

TEST(GifTimelineTest, DelaysFollowTheCumulativeTimeAndNoneIsUnderTwentyMs) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int64_t>> pictures;  // picture, its start in centiseconds
    int64_t end_cs;
    std::vector<std::pair<int, int64_t>> written;  // picture, its delay
  };
  const Case cases[] = {
      {"one picture lasts until the end", {{1, 0}}, 250, {{1, 250}}},
      {"a picture at the very end still lasts 20 ms", {{1, 0}, {2, 100}}, 100, {{1, 100}, {2, 2}}},
      {"the latest picture of a 10 ms step counts", {{1, 0}, {2, 5}, {3, 5}}, 10, {{1, 5}, {3, 5}}},
      {"the file's first picture, too short, gives way to the next",
       {{1, 0}, {2, 1}, {3, 7}},
       9,
       {{2, 7}, {3, 2}}},
      // 70 Hz: pictures 14.3 ms apart start at 0, 1, 3, 4, 6, 7 cs; those lasting 10 ms are not
      // shown and the one before lasts until the next.
      {"an animation at 70 Hz",
       {{1, 0}, {2, 1}, {3, 3}, {4, 4}, {5, 6}, {6, 7}},
       9,
       {{2, 4}, {4, 3}, {6, 2}}},
      {"a short picture that brings back the one before merges with it",
       {{1, 0}, {2, 5}, {1, 6}},
       20,
       {{1, 20}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, int64_t>> written;
    pc::GifTimeline<int> timeline(
        [&](const int& picture, int64_t delay_cs) { written.emplace_back(picture, delay_cs); },
        [](const int& a, const int& b) { return a == b; });
    for (auto [picture, at_cs] : c.pictures) timeline.Add(picture, at_cs);
    timeline.End(c.end_cs);
    EXPECT_EQ(written, c.written) << c.name;
  }
}

// ---- the recorder, driven directly -------------------------------------------------------------

// Puts a number on the top row, so that every picture differs from every other.
void Stamp(pc::Vga& vga, int number) {
  const std::string text = std::to_string(number);
  for (size_t i = 0; i < 8; ++i) {
    vga.text_segment()[i * 2] = static_cast<uint8_t>(i < text.size() ? text[i] : ' ');
  }
}

int StampOf(const std::vector<uint8_t>& rgba, const std::vector<std::vector<uint8_t>>& given) {
  for (size_t i = 0; i < given.size(); ++i) {
    if (given[i] == rgba) return static_cast<int>(i);
  }
  return -1;
}

using GifRecorderTimingTest = testing_support::MachineTest;

TEST_F(GifRecorderTimingTest, FramesStartWithinTenMsOfTheirPicturesHoweverLongTheRun) {
  testing_support::ScratchDirectory scratch;
  const std::filesystem::path path = scratch.path() / "run.gif";
  pc::GifRecorder recorder(path);
  std::string error;
  ASSERT_TRUE(recorder.Open(error)) << error;

  // Pictures 14.3 ms, 9 ms, 31 ms ... apart, starting ten hours into a live run's clock.
  pc::Vga vga;
  pc::CopyDisplay(machine().vga(), vga);  // mode 3 with its font and colours
  vga.set_crtc(0x0A, 0x20);               // no cursor: nothing blinks
  const int64_t start_ns = 36'000 * 1'000'000'000LL;
  std::vector<int64_t> times_ns;
  std::vector<std::vector<uint8_t>> pictures;
  int64_t t = start_ns;
  uint32_t random = 12345;
  for (int i = 0; i < 150; ++i) {
    Stamp(vga, i);
    recorder.Frame(vga, 0, t);
    pc::RgbaImage image;
    pc::ComposeDisplay(vga, 0, image);
    pictures.push_back(image.pixels);
    times_ns.push_back(t);
    random = random * 1103515245 + 12345;
    t += (i % 3 == 0) ? pc::FrameStartNs(1) : static_cast<int64_t>(random % 40'000'000);
  }
  ASSERT_TRUE(recorder.Finish(vga, 0, t));

  const PlayedGif gif = ReadGif(path.string());
  ASSERT_EQ(gif.error, "");
  EXPECT_EQ(gif.width, 720);
  EXPECT_EQ(gif.height, 400);
  EXPECT_EQ(gif.loop_count, 0);
  ASSERT_GT(gif.frames.size(), 50u);
  int last = -1;
  for (const testing_support::PlayedFrame& frame : gif.frames) {
    const int shown = StampOf(frame.rgba, pictures);
    ASSERT_GT(shown, last) << "at " << frame.start_cs << " cs";
    // A picture left out was replaced by the next within 20 ms (two 10 ms steps).
    for (int skipped = last + 1; skipped < shown; ++skipped) {
      EXPECT_LT(times_ns[skipped + 1] - times_ns[skipped], 20 * pc::kNsPerMs) << skipped;
    }
    if (last >= 0 || shown == 0) {  // the file's first picture may take its successor's place
      const int64_t given_ms = (times_ns[shown] - start_ns) / pc::kNsPerMs;
      EXPECT_LE(std::abs(frame.start_cs * 10 - given_ms), 10) << "picture " << shown;
    }
    EXPECT_GE(frame.delay_cs, 2);
    last = shown;
  }
  EXPECT_EQ(last, 149);
  EXPECT_LE(std::abs(gif.duration_cs() * 10 - (t - start_ns) / pc::kNsPerMs), 20);
}

// ---- a machine's frames, headless --------------------------------------------------------------

class RecordingMachineTest : public testing_support::MachineTest {
 protected:
  void StartRecording() {
    recorder_ = std::make_unique<pc::GifRecorder>(scratch_.path() / "run.gif");
    std::string error;
    ASSERT_TRUE(recorder_->Open(error)) << error;
    front_end_ = std::make_unique<pc::HeadlessFrontEnd>(pc::HeadlessOutputs{}, recorder_.get());
    scope_.reset();
    pc::MachineSetup setup = testing_support::SetupWithScript("");
    setup.front_end = front_end_.get();
    machine_ = std::make_unique<pc::Machine>(std::move(setup));
    scope_ = std::make_unique<pc::MachineScope>(*machine_);
    recorder_->Frame(machine().vga(), machine().frame(), 0);
  }

  // Moves to 8 ms into frame f (clear of the frame starts) and keeps the display as a headless
  // screenshot would show it now.
  void ShotInFrame(int64_t f) {
    machine().AdvanceTo(pc::FrameStartNs(f) + 8 * pc::kNsPerMs);
    pc::RgbaImage image;
    pc::ComposeDisplay(machine().vga(), machine().frame(), image);
    shots_.push_back({machine().now_ns() / pc::kNsPerMs, std::move(image)});
  }

  struct Shot {
    int64_t ms;
    pc::RgbaImage image;
  };
  testing_support::ScratchDirectory scratch_;
  std::unique_ptr<pc::GifRecorder> recorder_;
  std::unique_ptr<pc::HeadlessFrontEnd> front_end_;
  std::vector<Shot> shots_;
};

TEST_F(RecordingMachineTest, EachFrameIsTheScreenshotOfItsMomentAndAModeChangeStartsFile2) {
  StartRecording();
  pc::Vga& vga = machine().vga();
  ShotInFrame(3);  // the DOS prompt, the cursor blinking
  ShotInFrame(9);
  for (int i = 0; i < 5; ++i) {  // a blinking word in yellow on blue
    vga.text_segment()[800 + i * 2] = static_cast<uint8_t>("HELLO"[i]);
    vga.text_segment()[801 + i * 2] = 0x9E;
  }
  for (int64_t f = 20; f < 60; f += 5) ShotInFrame(f);
  vga.dac()[1] = {63, 0, 0};  // the blue becomes red
  ShotInFrame(62);
  vga.set_crtc(0x0C, 0);  // a scroll by one row: it shows from the next retrace on
  vga.set_crtc(0x0D, 80);
  ShotInFrame(65);  // (frame 63 lasts 14 ms only: the cursor blinks in frame 64)
  const int64_t text_end_ns = machine().now_ns();
  machine().SetVideoMode(0x13);
  for (int x = 0; x < 320; ++x) vga.video_memory()[100 * 320 + x] = static_cast<uint8_t>(x);
  ShotInFrame(70);
  ShotInFrame(80);
  ASSERT_TRUE(recorder_->Finish(vga, machine().frame(), machine().now_ns()));

  const PlayedGif text = ReadGif((scratch_.path() / "run.gif").string());
  const PlayedGif graphics = ReadGif((scratch_.path() / "run-2.gif").string());
  ASSERT_EQ(text.error, "");
  ASSERT_EQ(graphics.error, "");
  EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "run-3.gif"));
  EXPECT_EQ(text.width, 720);
  EXPECT_EQ(graphics.width, 320);
  EXPECT_EQ(graphics.height, 200);
  EXPECT_LE(std::abs(text.duration_cs() * 10 - text_end_ns / pc::kNsPerMs), 5);
  for (const Shot& shot : shots_) {
    const bool in_text = shot.image.width == 720;
    const PlayedGif& gif = in_text ? text : graphics;
    const int64_t at_ms = in_text ? shot.ms : shot.ms - text_end_ns / pc::kNsPerMs;
    const testing_support::PlayedFrame* frame = gif.At(at_ms);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->rgba == shot.image.pixels) << "the screenshot at " << shot.ms << " ms";
  }
  // The cursor's and the word's blinking: small rectangles, the unchanged part transparent.
  ASSERT_GT(text.frames.size(), 6u);
  EXPECT_LT(text.frames[1].width * text.frames[1].height, 720 * 400 / 10);
  // The last picture is the display as the run ended.
  pc::RgbaImage last;
  pc::ComposeDisplay(vga, machine().frame(), last);
  EXPECT_TRUE(graphics.frames.back().rgba == last.pixels);
}

TEST_F(RecordingMachineTest, AFileThatCannotBeCompletedIsNotLeftBehind) {
  StartRecording();
  machine().AdvanceTo(pc::FrameStartNs(40));
  std::filesystem::remove_all(scratch_.path());  // the directory is gone: the rename fails
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(recorder_->Finish(machine().vga(), machine().frame(), machine().now_ns()));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("cannot write"), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "run.gif"));
  std::filesystem::create_directories(scratch_.path());  // for the scratch directory's clean-up
}

TEST(GifRecorderTest, AnUnwritablePathIsRefusedAtOnce) {
  testing_support::ScratchDirectory scratch;
  for (const std::filesystem::path& path :
       {scratch.path() / "missing" / "run.gif", scratch.path(), std::filesystem::path()}) {
    pc::GifRecorder recorder(path);
    std::string error;
    EXPECT_FALSE(recorder.Open(error)) << path;
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  }
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
  EXPECT_EQ(pc::GifRecorder::PathOfFile("out/run.gif", 3), "out/run-3.gif");
  EXPECT_EQ(pc::GifRecorder::PathOfFile("run", 2), "run-2");
  EXPECT_EQ(pc::GifRecorder::PathOfFile("run.gif", 1), "run.gif");
}

}  // namespace
