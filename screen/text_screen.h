// The 80x25 colour text page and the console services every program draws with.
//
// The page lives at B800:0000: 25 rows of 80 cells, each cell a character (code page 437) then
// an attribute (foreground bits 0-3, background bits 4-6, blink bit 7). Programs write it
// directly or through the console, which writes at the cursor in the current text attribute.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/pc.h"

namespace screen {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr int kRowBytes = 160;
inline constexpr int kPageBytes = 4000;

// A copy of the whole page in the page's own layout.
using ScreenImage = std::array<uint8_t, kPageBytes>;

struct Cell {
  uint8_t character = 0;
  uint8_t attribute = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The visible page, written by plain memory stores.
std::span<uint8_t, kPageBytes> TextScreen();

// Byte offset of the cell at (column, row), both 1-based.
constexpr size_t CellOffset(int column, int row) {
  return static_cast<size_t>((row - 1) * kRowBytes + (column - 1) * 2);
}

Cell ReadCell(int column, int row);
void SaveScreen(ScreenImage& image);
void RestoreScreen(const ScreenImage& image);

// The console: cursor, attribute, output. Write handles 7 (beep), 8 (one column left, never
// past column 1), 10 (down a row) and 13 (column 1); every other code is written as a glyph.
using pc::GotoXY;
using pc::TextAttr;
using pc::SetTextAttr;
using pc::WhereX;
using pc::WhereY;
using pc::Write;
using pc::WriteLn;
void ClearScreen();

// c of 16 or more becomes (c AND 15) OR 0x80, a blinking colour; the background stays, and the
// blink bit is cleared unless c asks for it.
void SetForeground(uint8_t colour);
// Foreground and blink stay; 8 to 15 give the backgrounds 0 to 7.
void SetBackground(uint8_t colour);

// Cursor shapes.
void HideCursor();  // 0x2607: the hide bit set
void ShowCursor();  // 0x0506: the programs' cursor while text is entered
void CursorOff();   // 0xFFFF: no cursor
void CursorOn();    // 0x0607: the adapter's default

// Keyboard and time.
using pc::Delay;
using pc::KeyPressed;
using pc::ReadKey;
// Reads and discards every waiting key.
void Flush();

}  // namespace screen
