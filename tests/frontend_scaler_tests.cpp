// The window's scaler: crisp whole multiples, mixing only where two picture pixels meet, and
// only the window rows of the picture rows that changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/frontends/picture_scaler.h"

namespace {

pc::RgbaImage Checkerboard(int width, int height) {
  pc::RgbaImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width * height * 4));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &image.pixels[static_cast<size_t>((y * width + x) * 4)];
      const uint8_t v = (x + y) % 2 == 0 ? 255 : 0;
      p[0] = v;
      p[1] = static_cast<uint8_t>(x);
      p[2] = static_cast<uint8_t>(y);
      p[3] = 255;
    }
  }
  return image;
}

uint32_t Rgb(const pc::RgbaImage& image, int x, int y) {
  const uint8_t* p = &image.pixels[static_cast<size_t>((y * image.width + x) * 4)];
  return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

TEST(PictureScaler, WholeMultiplesRepeatPixelsExactly) {
  const pc::RgbaImage picture = Checkerboard(9, 5);
  for (int multiple : {1, 2, 3}) {
    const int width = 9 * multiple, height = 5 * multiple;
    std::vector<uint32_t> window(static_cast<size_t>(width * height), 0xDEADBEEF);
    pc::PictureScaler scaler;
    scaler.SetLayout({0, 0, width, height, multiple, multiple, true}, 9, 5);
    const auto rows = scaler.Scale(picture, 0, 5, window.data(), width, {});
    EXPECT_EQ(rows.first, 0);
    EXPECT_EQ(rows.last, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        ASSERT_EQ(window[static_cast<size_t>(y * width + x)],
                  Rgb(picture, x / multiple, y / multiple))
            << multiple << " " << x << "," << y;
      }
    }
  }
}

TEST(PictureScaler, UnevenSizesMixOnlyNeighboursAndOnlyAtTheirBorder) {
  // 2.5 window pixels a picture pixel: every other border falls inside a window pixel.
  const pc::RgbaImage picture = Checkerboard(720, 400);
  const int width = 1800, height = 1000;
  std::vector<uint32_t> window(static_cast<size_t>(width * height));
  pc::PictureScaler scaler;
  scaler.SetLayout({0, 0, width, height, 2, 2, false}, 720, 400);
  scaler.Scale(picture, 0, 400, window.data(), width, {});
  int mixed_columns = 0;
  auto between = [](uint32_t c, uint32_t a, uint32_t b) {
    for (int shift = 0; shift <= 16; shift += 8) {
      const uint32_t v = c >> shift & 0xFF, va = a >> shift & 0xFF, vb = b >> shift & 0xFF;
      if (v < std::min(va, vb) || v > std::max(va, vb)) return false;
    }
    return true;
  };
  for (int x = 0; x < width; ++x) {
    const uint32_t c = window[static_cast<size_t>(x)];
    const int source_x = x * 2 / 5;
    const uint32_t here = Rgb(picture, source_x, 0);
    if (c == here) continue;
    ++mixed_columns;
    // Anything else is a mix of this picture pixel and one of its neighbours.
    const bool left = source_x > 0 && between(c, Rgb(picture, source_x - 1, 0), here);
    const bool right = source_x < 719 && between(c, here, Rgb(picture, source_x + 1, 0));
    ASSERT_TRUE(left || right) << x;
  }
  EXPECT_EQ(mixed_columns, 360);
}

TEST(PictureScaler, ChangedRowsRedrawOnlyTheirWindowRows) {
  const pc::RgbaImage picture = Checkerboard(720, 400);
  const int width = 800, height = 600;
  std::vector<uint32_t> window(static_cast<size_t>(width * height), 7);
  pc::PictureScaler scaler;
  // A letterboxed rectangle in a larger window: 720x540 at (40, 30).
  scaler.SetLayout({40, 30, 720, 540, 1, 2, false}, 720, 400);
  const auto rows = scaler.Scale(picture, 100, 101, window.data(), width, {0, 8, 16, 0xFF000000});
  ASSERT_LT(rows.first, rows.last);
  EXPECT_GE(rows.first, 30 + 100 * 540 / 400 - 1);
  EXPECT_LE(rows.last, 30 + 101 * 540 / 400 + 2);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t c = window[static_cast<size_t>(y * width + x)];
      const bool inside = y >= rows.first && y < rows.last && x >= 40 && x < 760;
      if (!inside) {
        ASSERT_EQ(c, 7u) << x << "," << y;
      } else {
        ASSERT_EQ(c >> 24, 0xFFu);  // the alpha bits are set
      }
    }
  }
  // Red is the checkerboard: in the byte order asked for, at the bottom.
  EXPECT_EQ(window[static_cast<size_t>(rows.first * width + 40)] & 0xFF,
            (100 + 0) % 2 == 0 ? 255u : 0u);
}

TEST(PictureScaler, AScrolledPictureRedrawnFromKeptRowsIsThePictureScaledAfresh) {
  const int width = 640, height = 480;  // 720x400 brought to 4:3: every row and column mixes
  const pc::PictureLayout layout{0, 0, width, height, 1, 2, false};
  const pc::PixelLayout format{16, 8, 0, 0xFF000000};
  // The picture moved by `lines`; the lines that come in get colours of their own.
  auto moved_by = [](const pc::RgbaImage& picture, int lines, int shade) {
    pc::RgbaImage moved = picture;
    for (int y = 0; y < 400; ++y) {
      const int from = y + lines;
      uint8_t* row = &moved.pixels[static_cast<size_t>(y * 720 * 4)];
      if (from >= 0 && from < 400) {
        std::copy_n(&picture.pixels[static_cast<size_t>(from * 720 * 4)], 720 * 4, row);
      } else {
        std::fill_n(row, 720 * 4, static_cast<uint8_t>(shade + y));
      }
    }
    return moved;
  };
  for (int lines : {16, -5, 399}) {
    pc::RgbaImage picture = Checkerboard(720, 400);
    std::vector<uint32_t> kept(static_cast<size_t>(width * height));
    pc::PictureScaler scaler;
    scaler.SetLayout(layout, 720, 400);
    scaler.Scale(picture, 0, 400, kept.data(), width, format);
    // Twice: the first scroll starts keeping every row, the second moves them.
    for (int shade : {40, 90}) {
      picture = moved_by(picture, lines, shade);
      scaler.Scroll(lines);
      scaler.Forget(lines > 0 ? 400 - lines : 0, lines > 0 ? 400 : -lines);
      const auto rows = scaler.Redraw(picture, kept.data(), width, format);
      EXPECT_EQ(rows.first, 0);
      EXPECT_EQ(rows.last, height);
      std::vector<uint32_t> afresh(static_cast<size_t>(width * height));
      pc::PictureScaler fresh;
      fresh.SetLayout(layout, 720, 400);
      fresh.Scale(picture, 0, 400, afresh.data(), width, format);
      EXPECT_EQ(kept, afresh) << lines << " " << shade;
    }
  }
}

}  // namespace
