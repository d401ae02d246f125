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

// What the interpreter acts on: the console's text attribute, the canvas, the screen and the
// speaker. The viewer's is the machine's own (text memory at B800:0000, the console, the PC
// speaker); the interpreter itself touches none of them.
class AnsiOutput {
 public:
  virtual ~AnsiOutput() = default;
  virtual uint8_t Attribute() = 0;
  virtual void SetAttribute(uint8_t attribute) = 0;
  // Cell index (0 .. kCanvasCells - 1) of the canvas gets character in the current attribute.
  virtual void PutCell(int index, uint8_t character) = 0;
  // The console's clear screen, in the current attribute.
  virtual void ClearScreen() = 0;
  // A tone of hz for ms milliseconds; the interpreter keeps the budget.
  virtual void Beep(uint16_t hz, uint32_t ms) = 0;
};

// The viewer's interpreter, drawing on the machine.
AnsiInterpreter& Ansi();

// Keeps the low 8 bits of each: the cursor's only setter besides the character writer.
void AnsiGotoXY(uint8_t column, uint8_t row);
// Feeds each character to the interpreter in turn.
void AnsiWrite(std::string_view text);
// The same for any interpreter state and output.
void AnsiWrite(AnsiInterpreter& interpreter, AnsiOutput& output, std::string_view text);

}  // namespace packview
