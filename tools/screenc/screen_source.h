// Screen sources (.scr): a rectangle of text cells written as two layers of text, the glyphs as
// UTF-8 and the colours as one legend letter per cell. assets/README.md describes the format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace screenc {

inline constexpr int kMaxWidth = 80;
inline constexpr int kMaxHeight = 25;

// A rectangle of cells in the text page's own layout: row by row, each cell its CP437 character
// then its attribute.
struct ScreenCells {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> cells;  // width * height * 2 bytes

  uint8_t Character(int column, int row) const { return cells[Index(column, row)]; }
  uint8_t Attribute(int column, int row) const { return cells[Index(column, row) + 1]; }
  // 0-based column and row.
  size_t Index(int column, int row) const {
    return (static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)) *
           2;
  }
};

// Where a source was refused and why. Line and column are 1-based; columns count characters,
// not bytes, as an editor shows them.
struct SourceError {
  int line = 0;
  int column = 0;
  std::string message;
};

// Parses the text of a .scr file: the cells, or the first problem found.
std::variant<ScreenCells, SourceError> ParseScreenSource(std::string_view text);

}  // namespace screenc
