// Tables of the video BIOS: register values of mode 3, the default colours, the ROM fonts.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/vga.h"

namespace pc {

// CRT controller registers 0x00-0x18 for 80x25 text (720x400, 70 Hz).
inline constexpr std::array<uint8_t, 0x19> kMode3Crtc = {
    0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
    0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};

// Attribute controller: palette registers (text colour -> DAC entry), mode control (blink and
// line graphics on), overscan, plane enable, horizontal panning (8 for 9-dot cells), colour select.
inline constexpr std::array<uint8_t, 0x15> kMode3Attributes = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
    0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00};

// The 64 colours of the EGA set that a text mode loads into DAC entries 0-63: entry bits
// 0-2 are the high bits of blue, green, red (value 42) and bits 3-5 the low bits (value 21).
inline constexpr std::array<DacColour, 64> kEgaDac = [] {
  std::array<DacColour, 64> table{};
  for (int i = 0; i < 64; ++i) {
    auto level = [i](int high_bit, int low_bit) {
      return static_cast<uint8_t>(((i >> high_bit) & 1) * 42 + ((i >> low_bit) & 1) * 21);
    };
    table[static_cast<size_t>(i)] = {level(2, 5), level(1, 4), level(0, 3)};
  }
  return table;
}();

// The colours that mode 13h and the VESA 256-colour modes load into the first 248 entries:
// the 16 text colours, a grey ramp, then nine rings of 24 hues (blue, magenta, red, yellow,
// green, cyan and back), at three intensities (63, 28, 16), each at three saturations.
inline constexpr int kVga256DacLoaded = 248;
inline constexpr std::array<DacColour, 256> kVga256Dac = [] {
  std::array<DacColour, 256> table{};
  // The EGA entries that text colours 0-15 light.
  constexpr int kTextColourEntries[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i) {
    table[static_cast<size_t>(i)] = kEgaDac[static_cast<size_t>(kTextColourEntries[i])];
  }
  constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) {
    table[static_cast<size_t>(16 + i)] = {kGreys[i], kGreys[i], kGreys[i]};
  }
  // Each ring's five levels, from its darkest component to its full one.
  constexpr uint8_t kLevels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  // Around a ring the level of red, green and blue (indices into the five levels).
  constexpr uint8_t kRed[24] = {0, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4,
                                4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  constexpr uint8_t kGreen[24] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3,
                                  4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 2, 1};
  constexpr uint8_t kBlue[24] = {4, 4, 4, 4, 4, 3, 2, 1, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};
  for (int ring = 0; ring < 9; ++ring) {
    for (int hue = 0; hue < 24; ++hue) {
      table[static_cast<size_t>(32 + ring * 24 + hue)] = {
          kLevels[ring][kRed[hue]], kLevels[ring][kGreen[hue]], kLevels[ring][kBlue[hue]]};
    }
  }
  return table;
}();

// The ROM's character sets, 256 glyphs each, one byte per glyph row.
std::span<const uint8_t> RomFont8x16();
std::span<const uint8_t> RomFont8x8();

}  // namespace pc
