// Brings the composed picture to its rectangle in the window on the CPU. Every window pixel takes
// the colours of the picture pixels it covers, in proportion (area sampling): at whole multiples
// that is nearest neighbour, exactly; otherwise pixels stay crisp and only a window pixel that
// straddles a border between two picture pixels is a mix of them. Only the window rows that show
// the picture rows that changed are computed, so a blinking cursor costs one text row, not a
// whole screen.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/composer.h"
#include "platform/frontends/window_geometry.h"

namespace pc {

// Where the red, green and blue bytes go in a 32-bit window pixel.
struct PixelLayout {
  int red_shift = 16, green_shift = 8, blue_shift = 0;
  uint32_t opaque = 0;  // the alpha bits, when the pixel has them
};

class PictureScaler {
 public:
  // Computes the sampling tables for a picture of picture_width x picture_height shown at layout.
  void SetLayout(const PictureLayout& layout, int picture_width, int picture_height);

  // Writes the window rows that show picture rows [top, bottom) into pixels (the window's rows of
  // pitch_pixels each; the rectangle of the layout must lie inside). Returns the window rows
  // written as [first, last), or first == last when none.
  struct Rows {
    int first = 0, last = 0;
  };
  Rows Scale(const RgbaImage& picture, int top, int bottom, uint32_t* pixels, int pitch_pixels,
             const PixelLayout& format);

 private:
  struct Sample {
    int from = 0, to = 0;  // the two picture pixels mixed
    int weight = 0;        // of `to`, in 256ths
  };
  static std::vector<Sample> Samples(int shown, int size);
  // The picture row r brought to the rectangle's width, as 0x00RRGGBB.
  const std::vector<uint32_t>& WideRow(const RgbaImage& picture, int row);

  PictureLayout layout_;
  std::vector<Sample> columns_;
  std::vector<Sample> rows_;
  std::vector<uint32_t> wide_[2];
  int wide_row_[2] = {-1, -1};
  int last_slot_ = 0;
  const RgbaImage* wide_picture_ = nullptr;
};

}  // namespace pc
