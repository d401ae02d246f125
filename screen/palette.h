// The VGA colour table: reading and writing entries, and the fades that step it once per
// vertical retrace.
#pragma once

#include <array>
#include <cstdint>

namespace screen {

// Red, green, blue of entries 0..255, 6 bits each, filled by SavePalette (zero until then).
using SavedPalette = std::array<uint8_t, 256 * 3>;
SavedPalette& TheSavedPalette();

// Returns at the start of the next vertical retrace.
void WaitRetrace();
void ReadDacColour(uint8_t entry, uint8_t& red, uint8_t& green, uint8_t& blue);
void WriteDacColour(uint8_t entry, uint8_t red, uint8_t green, uint8_t blue);
void SavePalette();
// 64 retraces: every component of entries 1..255 down by one per step; entry 0 is left alone.
void FadeToBlack();
// One retrace, then all 256 entries black.
void BlackPalette();
// 64 retraces: every component of all entries up by one per step towards the saved palette.
void FadeFromBlack();

}  // namespace screen
