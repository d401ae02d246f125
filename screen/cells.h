// Cell writes for the effects, clipped to the page: a cell outside the 80x25 page does not
// exist for them and is skipped, never written into the memory around the page.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/text_screen.h"

namespace screen::cells {

constexpr bool InPage(int column, int row) {
  return column >= 1 && column <= kColumns && row >= 1 && row <= kRows;
}

inline void Put(int column, int row, uint8_t character, uint8_t attribute) {
  if (!InPage(column, row)) return;
  const size_t offset = CellOffset(column, row);
  auto page = TextScreen();
  page[offset] = character;
  page[offset + 1] = attribute;
}

inline void Put(int column, int row, Cell cell) {
  Put(column, row, cell.character, cell.attribute);
}

// The text from (column, row) onward in one attribute, cut at the end of the row.
inline void PutText(int column, int row, std::string_view text, uint8_t attribute) {
  for (size_t i = 0; i < text.size(); ++i) {
    Put(column + static_cast<int>(i), row, static_cast<uint8_t>(text[i]), attribute);
  }
}

// Puts the cursor on the cell after (column, row), as the console leaves it after writing
// there, without scrolling the page when that cell is past the last row.
inline void CursorAfter(int column, int row) {
  if (!InPage(column, row)) return;
  if (column < kColumns) {
    GotoXY(column + 1, row);
  } else if (row < kRows) {
    GotoXY(1, row + 1);
  }
}

}  // namespace screen::cells
