// The text-mode view: the file loaded into an 80 x 800 picture, shown full-screen in text mode
// and scrolled a row or a page at a time until Enter or Esc.
#pragma once

#include <cstdint>
#include <string_view>

#include "artview/ansi_loader.h"
#include "artview/cell_buffer.h"
#include "artview/file_reader.h"

namespace artview {

// A window of the picture on the screen.
struct TextView {
  uint16_t column = 0;  // first picture column shown
  uint16_t row = 0;     // first picture row shown
  uint16_t screen_x = 0;
  uint16_t screen_y = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t saved_rows = 0;              // the screen's row count when the view opened
  uint8_t saved_bright_background = 0;  // always 0: blinking comes back
};

// The reader, the picture and the view every text-mode view reuses.
struct TextViewState {
  FileReader reader;
  CellBuffer buffer;
  TextView view;
};
TextViewState& TheTextView();

// Shows SelectedName.
void ViewAnsiText();

bool OpenView(TextView& view, const CellBuffer& buffer);
bool CloseView(TextView& view);
void SetViewWindow(TextView& view, uint16_t screen_x, uint16_t screen_y, uint16_t width,
                   uint16_t height);
void SetViewOrigin(TextView& view, uint16_t column, uint16_t row);
// Copies the window of the picture into text memory.
void DrawView(const TextView& view, const CellBuffer& buffer);

// The moves of the view's keys, each bounded by the picture's edges.
enum class ScrollStep : uint8_t { kUp, kDown, kLeft, kRight, kPageUp, kPageDown, kEnd, kHome };
void ScrollView(TextView& view, const CellBuffer& buffer, ScrollStep step);
// Draws, reads a key, moves; until Enter or Esc.
void RunView(TextView& view, const CellBuffer& buffer);

// 0 leaves the screen alone; otherwise text mode 3, and with 25 or 50 the ROM font for it.
void SetTextLines(uint16_t lines);
// Attribute bit 7: blinking for 0, bright background otherwise.
void SetBlink(uint8_t bright_background);
uint8_t ScreenColumns();  // BIOS data area 0040:004A
uint16_t ScreenRows();    // BIOS data area 0040:0084, plus one

// An empty line, "Error <text>!", and the end of the program with exit code 1.
[[noreturn]] void FatalError(std::string_view text);

}  // namespace artview
