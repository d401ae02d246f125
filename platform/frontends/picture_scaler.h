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

  // The picture moved up by `lines` (down when negative): what its line y showed is at y - lines
  // now. What was worked out for the lines still shown is kept; the lines that came in are
  // worked out anew when they are drawn.
  void Scroll(int lines);
  // The picture's lines [top, bottom) changed: they are worked out anew when they are drawn.
  void Forget(int top, int bottom);
  // Writes every window row of the picture's rectangle, working out only the lines not kept.
  Rows Redraw(const RgbaImage& picture, uint32_t* pixels, int pitch_pixels,
              const PixelLayout& format);

 private:
  struct Sample {
    int from = 0, to = 0;  // the two picture pixels mixed
    int weight = 0;        // of `to`, in 256ths
  };
  static std::vector<Sample> Samples(int shown, int size);
  // The picture row r brought to the rectangle's width as window pixels, worked out when it is
  // not kept.
  const uint32_t* WideRow(const RgbaImage& picture, int row);
  // Writes window row y of the rectangle.
  void WriteRow(const RgbaImage& picture, int y, uint32_t* pixels, int pitch_pixels,
                const PixelLayout& format);

  PictureLayout layout_;
  std::vector<Sample> columns_;
  std::vector<Sample> rows_;
  // Picture rows brought to the rectangle's width: two, or, once the picture has scrolled, every
  // row (what a scroll keeps), with whether each is up to date.
  bool keep_all_ = false;
  std::vector<uint32_t> wide_;
  std::vector<uint8_t> wide_kept_;  // keep_all_: by picture row
  int slot_row_[2] = {-1, -1};      // otherwise: the row in each of the two slots
  int last_slot_ = 0;
  int picture_height_ = 0;
  PixelLayout format_;  // the window's pixel order the kept rows are in
};

}  // namespace pc
