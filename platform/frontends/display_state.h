// Everything the composed picture depends on, as bytes: when two frames give the same bytes they
// give the same picture, so the window need not compose or present the second.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vga.h"

namespace pc {

// Fills state with what the composer reads for frame `frame`: the mode, the registers, the DAC,
// the latches, the font, the text memory shown, and the blink and cursor phases where they
// matter (a blinking character shown; the cursor shown).
void CaptureDisplayState(const Vga& vga, int64_t frame, std::vector<uint8_t>& state);

}  // namespace pc
