// The scan-out: turns the state of the VGA into the picture a monitor shows.
//
// Text mode is 720x400: 80 cells of 9 dots, the 9th dot repeating the 8th for the line-drawing
// characters 0xC0-0xDF; rows are (maximum scan line + 1) scan lines tall; the picture starts at the
// latched start address plus the latched preset row scan; cells past the 16384 of text memory are
// blank. The cursor blinks 8 frames on, 8 off; blinking characters 16 on, 16 off. The DAC's 6-bit
// colours are scaled to 8 bits.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vga.h"

namespace pc {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes: red, green, blue, alpha
};

// Composes the display as it stands in frame `frame` (which decides the blink phases).
void ComposeDisplay(const Vga& vga, int64_t frame, RgbaImage& image);

inline uint8_t Dac6To8(uint8_t value) { return static_cast<uint8_t>(value << 2 | value >> 4); }

}  // namespace pc
