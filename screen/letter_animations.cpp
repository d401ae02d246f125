// The letter animations: a letter passes through the three cells above (or below) its own,
// one colour per level, and every cell it passes shows again what it held.
#include <array>
#include <span>

#include "screen/cells.h"
#include "screen/effects.h"

namespace screen {
namespace {

// One level of a letter's path: the row it passes and its colour there.
struct Level {
  int row;
  uint8_t colour;
};

// Shows the letter at each level in turn, delay_ms each, putting back what was under it; the
// last level keeps the letter unless restore_last.
void Animate(uint8_t letter, int column, std::span<const Level> levels, bool restore_last,
             uint32_t delay_ms) {
  HideCursor();
  for (size_t i = 0; i < levels.size(); ++i) {
    const Level& level = levels[i];
    const bool in_page = cells::InPage(column, level.row);
    const Cell saved = in_page ? ReadCell(column, level.row) : Cell{};
    cells::Put(column, level.row, letter, level.colour);
    Delay(delay_ms);
    if (i + 1 < levels.size() || restore_last) cells::Put(column, level.row, saved);
  }
  SetTextAttr(levels.back().colour);
  ShowCursor();
}

// A space is not animated: it is written at once in the level-0 colour.
void WriteSpace(int column, int row, uint8_t colour) {
  cells::Put(column, row, ' ', colour);
  SetTextAttr(colour);
  cells::CursorAfter(column, row);
}

}  // namespace

void DropLetter(char letter, int column, int row, LetterColours colours, uint32_t delay_ms) {
  if (letter == ' ') return WriteSpace(column, row, colours.level0);
  const std::array<Level, 4> levels = {{{row - 3, colours.level3},
                                        {row - 2, colours.level2},
                                        {row - 1, colours.level1},
                                        {row, colours.level0}}};
  Animate(static_cast<uint8_t>(letter), column, levels, false, delay_ms);
  cells::CursorAfter(column, row);
}

void RiseLetter(char letter, int column, int row, LetterColours colours, uint32_t delay_ms) {
  if (letter == ' ') return WriteSpace(column, row, colours.level0);
  const std::array<Level, 4> levels = {{{row + 3, colours.level3},
                                        {row + 2, colours.level2},
                                        {row + 1, colours.level1},
                                        {row, colours.level0}}};
  Animate(static_cast<uint8_t>(letter), column, levels, false, delay_ms);
  cells::CursorAfter(column, row);
}

void DropText(std::string_view text, int column_offset, int row, LetterColours colours,
              uint32_t delay_ms) {
  for (size_t k = 1; k <= text.size(); ++k) {
    if (text[k - 1] == ' ') continue;
    DropLetter(text[k - 1], column_offset + static_cast<int>(k), row, colours, delay_ms);
  }
}

void FallAway(char letter, int column, int row, uint32_t delay_ms) {
  if (letter == ' ') return;
  const std::array<Level, 3> levels = {{{row + 1, 15}, {row + 2, 7}, {row + 3, 8}}};
  Animate(static_cast<uint8_t>(letter), column, levels, true, delay_ms);
}

}  // namespace screen
