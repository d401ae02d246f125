// The text view's ANSI interpreter: a file (read through a FileReader, or held in memory) becomes
// an 80 x 800 picture in a CellBuffer. It knows cursor movement and positioning, erase, save and
// restore and colour selection; every other byte is a character of the picture (tab and backspace
// included).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "artview/cell_buffer.h"
#include "artview/file_reader.h"
#include "platform/short_string.h"

namespace artview {

inline constexpr int kMaxParams = 64;

// One parameter of an escape sequence: up to 8 digits, possibly none.
struct AnsiParam {
  pc::ShortString<8> digits;
  bool Valid() const { return !digits.empty(); }
  uint16_t Value() const;  // the low 16 bits of the decimal number
};
using AnsiParams = std::array<AnsiParam, kMaxParams>;

// The interpreter, fed one byte at a time into an allocated buffer: the file's bytes in order
// until ended() (a Ctrl-Z, or the cursor sent below the last row), then Finish().
class AnsiLoader {
 public:
  explicit AnsiLoader(CellBuffer& buffer) : buffer_(buffer) {}
  void Feed(uint8_t c);
  bool ended() const { return ended_; }
  // The end of the bytes: the buffer's rows become the final cursor row + 1. A sequence still
  // open is dropped.
  void Finish();

 private:
  uint8_t Attribute() const;
  uint16_t LastRow() const;
  void Text(uint8_t c);
  void EmitChar(uint8_t ch);
  // The sequence in sequence_ ends with its command letter (or, for one that is not begun with a
  // digit or ";", is that one byte).
  void Sequence(uint8_t command);
  void SelectColours(int n);
  void ResetColours();

  CellBuffer& buffer_;
  uint16_t x_ = 0, y_ = 0;
  uint16_t saved_x_ = 0, saved_y_ = 0;
  uint8_t foreground_ = 7, background_ = 0, bold_ = 0, blink_ = 0;
  uint8_t state_ = 0;  // 0 text, 1 after ESC, 2 after ESC "[", 3 in a sequence's parameters
  bool ended_ = false;
  pc::ShortString<255> sequence_;  // the bytes after ESC "[" so far; later ones are cut
  AnsiParams params_{};
};

// Allocates the buffer (80 columns) and interprets the reader's bytes into it until the file
// ends, a Ctrl-Z, or the cursor is sent below the last row. Afterwards the buffer's rows are the
// final cursor row + 1. False only when the buffer cannot be allocated.
bool LoadAnsi(FileReader& reader, CellBuffer& buffer);
// The same for a file's bytes in memory.
bool LoadAnsi(std::span<const uint8_t> bytes, CellBuffer& buffer);

// Splits the text of one sequence (the bytes after ESC "[" up to and with its command letter)
// into parameters: each non-digit closes one, so "1;33m" gives 1 and 33, ";m" two empty ones and
// a text of one character none. Only the first 64 are kept; the count returned is of those kept.
int SplitParams(std::string_view text, AnsiParams& params);

}  // namespace artview
