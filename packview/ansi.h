// packview's ANSI interpreter: text-art bytes drawn straight into text memory, used as one tall
// canvas of 16384 cells (rows 1-204 whole) that the viewer then scrolls over in hardware.
//
// It keeps its own cursor, apart from the console's, and draws in the console's current text
// attribute, which its colour command changes in place. Addressing is linear: column 88 of row r
// is column 8 of row r + 1; a cell outside the canvas is not written. State, parameter text and
// the saved position carry over between calls and between files.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pc.h"

namespace packview {

inline constexpr int kCanvasCells = 16384;
// One file's beeps may hold the loading this long in all; later BELs are silent (see
// docs/BEHAVIOUR.md).
inline constexpr uint32_t kBellBudgetMs = 2000;

struct AnsiInterpreter {
  uint16_t column = 0;   // AnsiColumn
  uint16_t row = 0;      // AnsiRow
  uint16_t max_row = 0;  // AnsiMaxRow: the highest row reached by a written or control character
  uint8_t saved_column = 0;
  uint8_t saved_row = 0;
  uint8_t state = 0;  // 0 text, 1 after ESC, 2 inside a control sequence
  pc::ShortString<255> parameters;
  uint32_t bell_ms = 0;  // the beeps of the current file so far; the caller resets it per file
};

AnsiInterpreter& Ansi();

// Keeps the low 8 bits of each: the cursor's only setter besides the character writer.
void AnsiGotoXY(uint8_t column, uint8_t row);
// Feeds each character to the interpreter in turn.
void AnsiWrite(std::string_view text);

}  // namespace packview
