#include "platform/bios/bios_tables.h"

// The font files, compiled in (see assets/fonts/README.md for their source and licence).
extern const unsigned char rom_font_8x16[];
extern const unsigned long rom_font_8x16_size;
extern const unsigned char rom_font_8x8[];
extern const unsigned long rom_font_8x8_size;

namespace pc {

std::span<const uint8_t> RomFont8x16() { return {rom_font_8x16, rom_font_8x16_size}; }
std::span<const uint8_t> RomFont8x8() { return {rom_font_8x8, rom_font_8x8_size}; }

}  // namespace pc
