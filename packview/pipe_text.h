// Texts with inline colour codes, and the two animations made of them.
//
// "|" and two digits from 00 to 31 change the colour before the next character: 00-15 the text
// colour (the blink bit goes), 16-31 the background (low three bits). Anything else, "|32" or
// "|x1" say, is ordinary text.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace packview {

// Writes text at the console cursor in the current colours, obeying the codes; the colours of
// the last code stay in force.
void WritePipe(std::string_view text);
// WritePipe, then a line break.
void WritePipeLine(std::string_view text);
// "hit_a_key" at (column, row) with a highlight running forth and back, pause_ms before each
// frame, until a key is waiting (tested after each pass); the key is left waiting.
void HitAKeyShimmer(uint8_t column, uint8_t row, uint8_t pause_ms);
// "z0l be with you" at (column, row), swept once by a highlight and then wiped. A waiting key
// only takes the pauses away.
void FarewellSweep(uint8_t column, uint8_t row, uint8_t pause_ms);

// The frames, one written over the other.
extern const std::array<std::string_view, 24> kShimmerFrames;
extern const std::array<std::string_view, 19> kFarewellFrames;

}  // namespace packview
