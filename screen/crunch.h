// Crunched screens: TheDraw's compact text-screen stream, decoded into text memory.
//
// A stream is a list of one-byte codes. A byte of 32 or more is a character, stored with the
// current attribute in the next cell; the codes below 32 change the attribute, start a new line or
// repeat a cell:
//   0-15   foreground := code (background and blink stay)
//   16-23  background := code - 16 (foreground and blink stay)
//   24     next line: the cell below where the current line started
//   25 n   n + 1 spaces
//   26 n c n + 1 copies of character c (the only way to store characters 0-31)
//   27     blink bit flipped
//   28-31  nothing
// The attribute starts at 0 (black on black). Nothing is clipped: a line longer than the room
// left on its row runs on into the next row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace screen {

// The codes of the stream, for the decoder here and the encoder of the screen compiler.
namespace crunch_code {
inline constexpr uint8_t kLastForeground = 15;
inline constexpr uint8_t kFirstBackground = 16;
inline constexpr uint8_t kLastBackground = 23;
inline constexpr uint8_t kNewLine = 24;
inline constexpr uint8_t kSpaceRun = 25;
inline constexpr uint8_t kCharacterRun = 26;
inline constexpr uint8_t kBlinkToggle = 27;
inline constexpr uint8_t kFirstCharacter = 32;
}  // namespace crunch_code

// A stored screen: the crunched stream and its length, kept beside the data.
struct CrunchedScreen {
  const uint8_t* data;
  uint16_t length;
};

// Size of a real-mode segment, the only memory UncrunchInto writes to.
inline constexpr size_t kSegmentBytes = 65536;

// Decodes `stream` into the 64 KB video segment `memory` starting at byte offset `offset`.
// Offsets are 16-bit as in real mode: a write past offset 0xFFFF wraps to 0. A stream that ends
// inside a run code (its count or character missing) stops there, and that run writes nothing.
// memory.size() must be kSegmentBytes; anything else is a programming error and aborts.
void UncrunchInto(std::span<const uint8_t> stream, std::span<uint8_t> memory, uint16_t offset);

// Decodes `length` bytes of the stream at `data` into the text page at (column, row), 1-based.
// The start offset is computed in 16 bits like the rest, so it wraps as well.
void UncrunchScreen(const uint8_t* data, int column, int row, uint16_t length);

}  // namespace screen
