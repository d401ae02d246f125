// The graphics views' ANSI interpreter: a file becomes rows of 80 character cells in an
// extended-memory block (the virtual screen), two bytes per cell as in text memory. It draws
// nothing; the preview draws the block.
#pragma once

#include <cstdint>
#include <string_view>

namespace artview {

// The block the cells go to: cell (column, row), both from 1, at byte offset
// ((row - 1) * width + (column - 1)) * 2.
struct VirtualScreen {
  uint16_t handle = 0;
};

// Renders the file into screen. line_count gets the lowest row a character or control byte
// reached; a file that cannot be opened renders nothing and leaves line_count as it was. With
// the black-on-black guard, cells that would be black on black are drawn white on black.
void RenderTextArt(VirtualScreen screen, std::string_view file_name, uint16_t width,
                   int32_t maximum_rows, int32_t& line_count, bool black_guard);

}  // namespace artview
