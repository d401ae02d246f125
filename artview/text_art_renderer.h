// The graphics views' ANSI interpreter: a file becomes rows of 80 character cells in an
// extended-memory block (the virtual screen), two bytes per cell as in text memory. It draws
// nothing; the preview draws the block.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace artview {

// The block the cells go to: cell (column, row), both from 1, at byte offset
// ((row - 1) * width + (column - 1)) * 2.
struct VirtualScreen {
  uint16_t handle = 0;
};

// Where the renderer's cells go: the byte offset of the cell in the block, as above, always below
// width x maximum_rows x 2.
class TextArtCells {
 public:
  virtual ~TextArtCells() = default;
  virtual void Put(uint32_t offset, uint8_t character, uint8_t attribute) = 0;
};

// The interpreter, fed one byte at a time. line_count (set to 0 by the caller) gets the lowest
// row a character or control byte reached.
class TextArtRenderer {
 public:
  TextArtRenderer(TextArtCells& cells, uint16_t width, int32_t maximum_rows, int32_t& line_count,
                  bool black_guard)
      : cells_(cells),
        width_(width),
        maximum_rows_(maximum_rows),
        line_count_(line_count),
        black_guard_(black_guard) {}

  // False at the end mark: nothing after it is read.
  bool Feed(uint8_t byte);

 private:
  static constexpr int kMaxParams = 10;

  bool Text(uint8_t byte);
  void OpenParam();
  void NextParam();
  int P(int k) const { return params_[static_cast<size_t>(k)]; }
  void Sequence(uint8_t byte);
  void EraseToRowEnd();
  void ApplyAttributes();
  void PutChar(uint8_t byte);
  void PutCell(int column, int32_t row, uint8_t character, uint8_t attribute);

  TextArtCells& cells_;
  uint16_t width_;
  int32_t maximum_rows_;
  int32_t& line_count_;
  bool black_guard_;
  uint16_t column_ = 1;
  int32_t row_ = 1;
  uint16_t saved_column_ = 1;
  int32_t saved_row_ = 1;
  uint8_t attribute_ = 7;
  uint8_t state_ = 0;                              // 0 text, 1 after ESC, 2 inside a sequence
  uint8_t count_ = 0;                              // parameters opened, 0 .. 10
  std::array<uint16_t, kMaxParams + 1> params_{};  // 1 .. 10
  bool guard_active_ = false;
  uint8_t guarded_attribute_ = 0;
};

// Renders the file into screen. line_count gets the lowest row a character or control byte
// reached; a file that cannot be opened renders nothing and leaves line_count as it was. With
// the black-on-black guard, cells that would be black on black are drawn white on black.
void RenderTextArt(VirtualScreen screen, std::string_view file_name, uint16_t width,
                   int32_t maximum_rows, int32_t& line_count, bool black_guard);
// The same for a file's bytes in memory, into cells.
void RenderTextArt(std::span<const uint8_t> bytes, TextArtCells& cells, uint16_t width,
                   int32_t maximum_rows, int32_t& line_count, bool black_guard);

}  // namespace artview
