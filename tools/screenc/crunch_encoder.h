// The crunch encoder: a rectangle of cells as the shortest stream of TheDraw's crunched codes
// that screen::UncrunchInto turns back into exactly those cells.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/screenc/screen_source.h"

namespace screenc {

// Encodes the rectangle row by row, the rows separated by the next-line code, so it decodes at
// any column. Every cell of the rectangle is written and none outside it, whatever the page held
// before. Characters 0-31 cannot stand as literals and go out as one-cell or longer runs of code
// 26. Throws std::invalid_argument unless 1 <= width <= 80, 1 <= height <= 25 and the cells hold
// width * height * 2 bytes.
std::vector<uint8_t> CrunchCells(const ScreenCells& screen);

}  // namespace screenc
