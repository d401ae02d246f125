// The text view's off-screen picture: a character plane and an attribute plane of at most 64000
// bytes each on the heap, 80 columns by 800 rows as the loader uses it.
#pragma once

#include <cstdint>
#include <memory>

namespace artview {

inline constexpr uint32_t kPlaneBytes = 64000;

struct CellBuffer {
  uint8_t allocated = 0;
  uint8_t bright_background = 0;  // view option: attribute bit 7 as bright background (not blink)
  uint16_t line_mode = 0;         // view option: 25 or 50 text rows; 0 leaves the screen alone
  uint16_t width = 0;             // columns per row
  uint16_t rows = 0;              // the capacity after allocation, the rows in use after loading
  uint32_t size = 0;              // cells of each plane: width x capacity
  std::unique_ptr<uint8_t[]> characters;  // cell (x, y) at y * width + x, both from 0
  std::unique_ptr<uint8_t[]> attributes;
};

// Every field 0, no planes.
bool InitBuffer(CellBuffer& buffer);
// Frees an allocated buffer first, then takes two planes of width x (64000 div width) cells, all
// spaces in attribute 7. False when the planes cannot be had (or for a width of 0 or above
// 64000, which would give no row).
bool AllocBuffer(CellBuffer& buffer, uint16_t width);
// False when nothing was allocated.
bool FreeBuffer(CellBuffer& buffer);
void FillBuffer(CellBuffer& buffer, uint8_t attribute, uint8_t character);
// Cells x .. width - 1 of row y; nothing outside the picture.
void ClearToLineEnd(CellBuffer& buffer, uint16_t x, uint16_t y, uint8_t attribute,
                    uint8_t character);
// One cell; nothing outside the picture.
void StoreCell(CellBuffer& buffer, uint16_t x, uint16_t y, uint8_t attribute, uint8_t character);

}  // namespace artview
