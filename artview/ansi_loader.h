// The text view's ANSI interpreter: a file read through a FileReader becomes an 80 x 800 picture
// in a CellBuffer. It knows cursor movement and positioning, erase, save and restore and colour
// selection; every other byte is a character of the picture (tab and backspace included).
#pragma once

#include <array>
#include <cstdint>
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

// Allocates the buffer (80 columns) and interprets the reader's bytes into it until the file
// ends, a Ctrl-Z, or the cursor is sent below the last row. Afterwards the buffer's rows are the
// final cursor row + 1. False only when the buffer cannot be allocated.
bool LoadAnsi(FileReader& reader, CellBuffer& buffer);

// Splits the text of one sequence (the bytes after ESC "[" up to and with its command letter)
// into parameters: each non-digit closes one, so "1;33m" gives 1 and 33, ";m" two empty ones and
// a text of one character none. Only the first 64 are kept; the count returned is of those kept.
int SplitParams(std::string_view text, AnsiParams& params);

}  // namespace artview
