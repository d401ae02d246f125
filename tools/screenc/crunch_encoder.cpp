#include "tools/screenc/crunch_encoder.h"

#include <stdexcept>

#include "screen/crunch.h"

namespace screenc {
namespace {

using namespace screen::crunch_code;
constexpr uint8_t kSpace = 32;
// Shortest stretches worth a run code: a space run costs 2 bytes, a character run 3.
constexpr int kShortestSpaceRun = 3;
constexpr int kShortestCharacterRun = 4;

// Each part of the attribute has its own code, so a change costs one byte per part that differs.
void ChangeAttribute(std::vector<uint8_t>& out, uint8_t from, uint8_t to) {
  const int differs = from ^ to;
  if (differs & 0x0F) out.push_back(static_cast<uint8_t>(to & 0x0F));
  if (differs & 0x70) out.push_back(static_cast<uint8_t>(kFirstBackground + (to >> 4 & 7)));
  if (differs & 0x80) out.push_back(kBlinkToggle);
}

// `count` cells of one character in the current attribute. A row holds at most 80 cells, so
// one run code (up to 256 cells) always covers them.
void PutCells(std::vector<uint8_t>& out, uint8_t character, int count) {
  const auto n = static_cast<uint8_t>(count - 1);
  if (character == kSpace && count >= kShortestSpaceRun) {
    out.insert(out.end(), {kSpaceRun, n});
  } else if (character < kFirstCharacter || count >= kShortestCharacterRun) {
    out.insert(out.end(), {kCharacterRun, n, character});
  } else {
    out.insert(out.end(), static_cast<size_t>(count), character);
  }
}

}  // namespace

std::vector<uint8_t> CrunchCells(const ScreenCells& screen) {
  if (screen.width < 1 || screen.width > kMaxWidth || screen.height < 1 ||
      screen.height > kMaxHeight ||
      screen.cells.size() != static_cast<size_t>(screen.width * screen.height * 2)) {
    throw std::invalid_argument("CrunchCells: the rectangle must be 1-80 by 1-25 cells");
  }
  std::vector<uint8_t> out;
  uint8_t attribute = 0;  // what the decoder starts with
  for (int row = 0; row < screen.height; ++row) {
    if (row > 0) out.push_back(kNewLine);
    int column = 0;
    while (column < screen.width) {
      const uint8_t character = screen.Character(column, row);
      const uint8_t wanted = screen.Attribute(column, row);
      int count = 1;
      while (column + count < screen.width && screen.Character(column + count, row) == character &&
             screen.Attribute(column + count, row) == wanted) {
        ++count;
      }
      ChangeAttribute(out, attribute, wanted);
      attribute = wanted;
      PutCells(out, character, count);
      column += count;
    }
  }
  return out;
}

}  // namespace screenc
