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

// The ROM's character sets, 256 glyphs each, one byte per glyph row.
std::span<const uint8_t> RomFont8x16();
std::span<const uint8_t> RomFont8x8();

}  // namespace pc
