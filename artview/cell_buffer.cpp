/*
 * Keeps the two heap planes of a CellBuffer and writes into them. AllocBuffer gives back any
 * earlier planes, sizes both new ones from the width and blanks them; the fill, clear and store
 * calls then write the same cell index in both planes. Every writer does nothing while allocated
 * is 0, and the clear and store calls also do nothing for a cell outside the picture.
 */
#include "artview/cell_buffer.h"

#include <algorithm>
#include <new>

namespace artview {

bool InitBuffer(CellBuffer& buffer) {
  buffer = CellBuffer{};
  return true;
}

bool AllocBuffer(CellBuffer& buffer, uint16_t width) {
  // Planes left from an earlier allocation are given back before new ones are taken.
  if (buffer.allocated != 0) FreeBuffer(buffer);
  if (buffer.allocated != 0) return false;
  if (width == 0 || width > kPlaneBytes) return false;
  buffer.width = width;
  // Rows are as many as fit in one plane. Width 80 gives 64000 / 80 = 800 rows and a size of
  // 64000; width 300 gives 213 rows and a size of 63900.
  buffer.rows = static_cast<uint16_t>(kPlaneBytes / width);
  buffer.size = static_cast<uint32_t>(width) * buffer.rows;
  buffer.characters.reset(new (std::nothrow) uint8_t[buffer.size]);
  buffer.attributes.reset(new (std::nothrow) uint8_t[buffer.size]);
  // If either allocation failed, both planes are dropped, so a buffer never holds one plane
  // without the other, and allocated stays 0.
  if (!buffer.characters || !buffer.attributes) {
    buffer.characters.reset();
    buffer.attributes.reset();
    return false;
  }
  // Set before the fill, because FillBuffer does nothing while allocated is 0.
  buffer.allocated = 1;
  FillBuffer(buffer, 7, ' ');
  return true;
}

bool FreeBuffer(CellBuffer& buffer) {
  if (buffer.allocated == 0) return false;
  buffer.characters.reset();
  buffer.attributes.reset();
  buffer.allocated = 0;
  return true;
}

void FillBuffer(CellBuffer& buffer, uint8_t attribute, uint8_t character) {
  if (buffer.allocated == 0) return;
  std::fill_n(buffer.characters.get(), buffer.size, character);
  std::fill_n(buffer.attributes.get(), buffer.size, attribute);
}

void ClearToLineEnd(CellBuffer& buffer, uint16_t x, uint16_t y, uint8_t attribute,
                    uint8_t character) {
  if (buffer.allocated == 0 || x >= buffer.width || y >= buffer.rows) return;
  const uint32_t start = static_cast<uint32_t>(y) * buffer.width + x;
  // The clear stops at the end of row y. For example, x 70 on width 80 sets 10 cells.
  const uint32_t count = buffer.width - x;
  std::fill_n(buffer.characters.get() + start, count, character);
  std::fill_n(buffer.attributes.get() + start, count, attribute);
}

void StoreCell(CellBuffer& buffer, uint16_t x, uint16_t y, uint8_t attribute, uint8_t character) {
  if (buffer.allocated == 0 || x >= buffer.width || y >= buffer.rows) return;
  // Row-major: cell (5, 2) on width 80 is index 2 * 80 + 5 = 165 in both planes.
  const uint32_t index = static_cast<uint32_t>(y) * buffer.width + x;
  buffer.characters[index] = character;
  buffer.attributes[index] = attribute;
}

}  // namespace artview
