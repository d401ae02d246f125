// The thumbnailer's picture: the art's first screen as the monitor shows it, cut and scaled, and
// the files it makes no picture of.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "tests/scratch_directory.h"
#include "tools/thumbnailer/art_picture.h"

namespace {

using testing_support::ScratchDirectory;

std::array<uint8_t, 3> PixelAt(const pc::RgbaImage& image, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * image.width + x) * 4;
  return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

TEST(ThumbnailerTest, TheFirstScreenIsComposedAsTheTextViewShowsIt) {
  const ScratchDirectory scratch;
  // Two blue cells, then a bright red block on row 2 at column 3 (1-based).
  const auto file = scratch.Write("art piece.ans", "\x1b[44m  \x1b[0m\x1b[2;3H\x1b[1;31m\xdb");
  pc::RgbaImage image;
  std::string why;
  ASSERT_TRUE(thumbnailer::RenderFirstScreen(file.string(), image, why)) << why;
  ASSERT_EQ(image.width, 720);
  ASSERT_EQ(image.height, 400);
  EXPECT_EQ(PixelAt(image, 4, 8), (std::array<uint8_t, 3>{0x00, 0x00, 0xAA}));    // blue
  EXPECT_EQ(PixelAt(image, 22, 8), (std::array<uint8_t, 3>{0x00, 0x00, 0x00}));   // cell 3
  EXPECT_EQ(PixelAt(image, 22, 24), (std::array<uint8_t, 3>{0xFF, 0x55, 0x55}));  // the block

  const pc::RgbaImage cell = thumbnailer::CropCells(image, {2, 1, 1, 1});
  ASSERT_EQ(cell.width, 9);
  ASSERT_EQ(cell.height, 16);
  EXPECT_EQ(PixelAt(cell, 4, 8), (std::array<uint8_t, 3>{0xFF, 0x55, 0x55}));
  EXPECT_EQ(thumbnailer::CropCells(image, {78, 24, 5, 5}).width, 18);  // clipped to the screen
}

TEST(ThumbnailerTest, ScalingAveragesTheAreaEachPixelCovers) {
  // Four columns: white, white, black, grey 100; two rows alike.
  pc::RgbaImage image{4, 2, {}};
  for (int y = 0; y < 2; ++y) {
    for (const int level : {255, 255, 0, 100}) {
      const auto value = static_cast<uint8_t>(level);
      image.pixels.insert(image.pixels.end(), {value, value, value, 255});
    }
  }
  struct Case {
    int width, height;
    int x;
    uint8_t level;
  };
  const Case cases[] = {
      {2, 1, 0, 255}, {2, 1, 1, 50},  // two source pixels each
      {1, 1, 0, 153},                 // (255 + 255 + 0 + 100) / 4 = 152.5, rounded
      {3, 2, 1, 128},                 // 2/3 of a white pixel and 2/3 of a black one
      {8, 2, 7, 100},                 // enlarged: each source pixel twice
  };
  for (const Case& c : cases) {
    const pc::RgbaImage scaled = thumbnailer::Scale(image, c.width, c.height);
    ASSERT_EQ(scaled.width, c.width);
    ASSERT_EQ(scaled.height, c.height);
    EXPECT_EQ(PixelAt(scaled, c.x, 0)[0], c.level) << c.width << "x" << c.height << " at " << c.x;
  }
}

TEST(ThumbnailerTest, NoPictureOfWhatIsNotArt) {
  const ScratchDirectory scratch;
  scratch.Write("empty.ans", "");
  scratch.MakeDirectory("folder.ans");
  const auto huge = scratch.Write("huge.ans", "x");
  ASSERT_EQ(truncate(huge.c_str(), thumbnailer::kMaxArtBytes + 1), 0);
  ASSERT_EQ(mkfifo((scratch.path() / "fifo.ans").c_str(), 0600), 0);
  for (const char* name : {"empty.ans", "folder.ans", "huge.ans", "fifo.ans", "missing.ans"}) {
    pc::RgbaImage image;
    std::string why;
    EXPECT_FALSE(thumbnailer::RenderFirstScreen((scratch.path() / name).string(), image, why))
        << name;
    EXPECT_FALSE(why.empty()) << name;
  }
}

}  // namespace
