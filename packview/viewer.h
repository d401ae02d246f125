// packview's viewer: the whole file drawn into the text-memory canvas first, then the display
// glides down to the end of the art and back, and the user scrolls it with momentum, friction
// and a bounce at both ends. All motion is the CRT controller's start address and preset row
// scan, one change per vertical retrace.
#pragma once

#include <cstdint>
#include <string_view>

namespace packview {

// The interactive scrolling's state; ScrollPos in scan lines, 16 per text row.
struct Scroll {
  int32_t pos = 0;   // ScrollPos
  int8_t speed = 0;  // ScrollSpeed: wraps within 8 bits
  uint8_t frame_counter = 0;
  uint8_t last_key = 0;
  uint16_t bottom = 0;   // the canvas row at the top of the lowest position
  uint16_t max_row = 0;  // AnsiMaxRow after loading
};

// Scan codes of the keys the scrolling knows.
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kPageUp = 73;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kPageDown = 81;

// One frame of the scrolling after its key has been read: the brake, the key's effect, the move,
// the friction and the bounce. extended_key is the scan code of this frame's key, or 0.
void ScrollPhysics(Scroll& scroll, uint8_t extended_key);

// Draws the file into the canvas as the viewer loads it: in pieces ended by a blank or "m", form
// feeds left out, the file's line ends turned into a new row, until the art reaches row 255.
void LoadArt(std::string_view name);

// Shows SelectedName: loads it, glides, scrolls until Esc; the display ends at the top and the
// page cleared in the art's last colours.
void SmoothScrollView();

}  // namespace packview
