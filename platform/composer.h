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

// Composes only the picture's lines [first_line, end_line) into image, which is sized for the
// mode's picture (its other lines are left as they were; new ones when the size changes).
void ComposeDisplayLines(const Vga& vga, int64_t frame, RgbaImage& image, int first_line,
                         int end_line);

// The size of the picture the display shows in its mode.
int PictureWidth(const Vga& vga);
int PictureHeight(const Vga& vga);

// What the composer, the text dump and the terminal agree on about text mode:
// The DAC entry a text colour (0-15) lights: its palette register, the colour-select bits and
// the pixel mask.
int DacEntryOfTextColour(const Vga& vga, int colour);

// A cell of text memory (counted in cells from B800:0000) as frame `frame` shows it: its
// character and the text colours of its foreground and background. Cells past the text memory
// are blank; attribute bit 7 blinks (the foreground shows the background 16 frames in 32) or,
// with blinking off, brightens the background.
struct ShownCell {
  uint8_t character = 0;
  int foreground = 0;
  int background = 0;
};
ShownCell CellAsShown(const Vga& vga, uint32_t cell, int64_t frame);

// The cell at the top left for a reader: the display start rounded to whole rows (with more than
// half of the top row scrolled away, the next row is the first one seen).
uint32_t FirstRowStartCell(const Vga& vga);

inline uint8_t Dac6To8(uint8_t value) { return static_cast<uint8_t>(value << 2 | value >> 4); }

}  // namespace pc
