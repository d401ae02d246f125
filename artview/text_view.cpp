/*
 * Shows the selected file full-screen in text mode. ViewAnsiText opens a reader, loads the ANSI
 * picture into the cell buffer, switches the screen to the picture's line mode and blink setting,
 * then loops drawing and scrolling until Enter or Esc. The reader, buffer and window live in one
 * static TextViewState, so every view reuses them. OpenView must come before RunView and CloseView
 * after it, because CloseView restores the row count that OpenView saved. Drawing writes character
 * and attribute pairs straight into text memory at segment B800.
 */
#include "artview/text_view.h"

#include "browser/entry_table.h"
#include "platform/pc.h"
#include "screen/screen.h"

namespace artview {
namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;

// ReadKey returns 0 for an extended key and the scan code on the next read; this table maps those
// scan codes to scroll steps.
struct ViewKey {
  uint8_t scan_code;
  ScrollStep step;
};
constexpr std::array<ViewKey, 8> kViewKeys = {{
    {72, ScrollStep::kUp},
    {80, ScrollStep::kDown},
    {75, ScrollStep::kLeft},
    {77, ScrollStep::kRight},
    {73, ScrollStep::kPageUp},
    {81, ScrollStep::kPageDown},
    {71, ScrollStep::kHome},
    {79, ScrollStep::kEnd},
}};

}  // namespace

TextViewState& TheTextView() {
  static TextViewState state;
  return state;
}

void ViewAnsiText() {
  TextViewState& s = TheTextView();
  // A file that went away since it was listed gives an empty picture: a reader that never
  // opened is not read from, and not closed.
  const bool opened = OpenReader(s.reader, browser::Context().selected_name);
  if (!opened) s.reader.at_end = 1;
  InitBuffer(s.buffer);
  if (!LoadAnsi(s.reader, s.buffer)) FatalError("reading file");
  screen::ClearScreen();
  OpenView(s.view, s.buffer);
  SetViewWindow(s.view, 0, 0, ScreenColumns(), ScreenRows());
  SetViewOrigin(s.view, 0, 0);
  RunView(s.view, s.buffer);
  CloseView(s.view);
  FreeBuffer(s.buffer);
  if (opened && !CloseReader(s.reader)) FatalError("closing file");
}

bool OpenView(TextView& view, const CellBuffer& buffer) {
  // The row count is read before SetTextLines changes the mode, so that CloseView can set it back.
  view.saved_rows = ScreenRows();
  view.saved_bright_background = 0;
  SetTextLines(buffer.line_mode);
  SetBlink(buffer.bright_background);
  return true;
}

bool CloseView(TextView& view) {
  SetTextLines(view.saved_rows);
  SetBlink(view.saved_bright_background);
  return true;
}

void SetViewWindow(TextView& view, uint16_t screen_x, uint16_t screen_y, uint16_t width,
                   uint16_t height) {
  view.screen_x = screen_x;
  view.screen_y = screen_y;
  view.width = width;
  view.height = height;
}

void SetViewOrigin(TextView& view, uint16_t column, uint16_t row) {
  view.column = column;
  view.row = row;
}

void DrawView(const TextView& view, const CellBuffer& buffer) {
  // With no buffer allocated there is nothing to copy, and the screen keeps what ClearScreen left
  // on it.
  if (buffer.allocated == 0) return;
  const std::span<uint8_t> memory = pc::Segment(0xB800);
  const uint16_t columns = ScreenColumns();
  for (uint16_t i = 0; i < view.height; ++i) {
    for (uint16_t j = 0; j < view.width; ++j) {
      // The picture is indexed row-major by buffer.width and the screen by its own column count.
      // For example, view.row 3, buffer.width 80, view.column 0, i 1 and j 5 give picture (3 + 1)
      // * 80 + 5 = 325.
      const auto picture = static_cast<uint16_t>((view.row + i) * buffer.width + view.column + j);
      const auto cell = static_cast<uint16_t>((view.screen_y + i) * columns + view.screen_x + j);
      if (picture >= buffer.size) continue;  // never outside the planes
      const size_t offset = static_cast<size_t>(cell) * 2;
      // Each cell takes two bytes, character then attribute, so the attribute byte must also fall
      // inside text memory.
      if (offset + 1 >= memory.size()) continue;
      memory[offset] = buffer.characters[picture];
      memory[offset + 1] = buffer.attributes[picture];
    }
  }
}

void ScrollView(TextView& view, const CellBuffer& buffer, ScrollStep step) {
  switch (step) {
    case ScrollStep::kUp:
      if (view.row > 0) --view.row;
      break;
    case ScrollStep::kDown:
      // Down stops once the window's last row is the picture's last row: with 800 rows and a
      // height of 25, the top row stops at 775.
      if (view.row + view.height < buffer.rows) ++view.row;
      break;
    case ScrollStep::kLeft:
      if (view.column > 0) --view.column;
      break;
    case ScrollStep::kRight:
      if (view.column + view.width < buffer.width) ++view.column;
      break;
    // A page move repeats the single step, each bounded by itself, so it stops at the edge.
    case ScrollStep::kPageUp:
      for (uint16_t i = 0; i < view.height; ++i) ScrollView(view, buffer, ScrollStep::kUp);
      break;
    case ScrollStep::kPageDown:
      for (uint16_t i = 0; i < view.height; ++i) ScrollView(view, buffer, ScrollStep::kDown);
      break;
    case ScrollStep::kEnd:
      // End and Home move by at most one window width per key press, each column bounded as a
      // single step is.
      for (uint16_t i = 0; i < view.width; ++i) ScrollView(view, buffer, ScrollStep::kRight);
      break;
    case ScrollStep::kHome:
      for (uint16_t i = 0; i < view.width; ++i) ScrollView(view, buffer, ScrollStep::kLeft);
      break;
  }
}

void RunView(TextView& view, const CellBuffer& buffer) {
  while (true) {
    DrawView(view, buffer);
    const auto key = static_cast<uint8_t>(pc::ReadKey());
    // Any other key that is not Enter or Esc is read and ignored, and the loop redraws.
    if (key == 0) {
      const auto scan_code = static_cast<uint8_t>(pc::ReadKey());
      for (const ViewKey& k : kViewKeys) {
        if (k.scan_code == scan_code) ScrollView(view, buffer, k.step);
      }
    } else if (key == kEsc || key == kEnter) {
      return;
    }
  }
}

void SetTextLines(uint16_t lines) {
  if (lines == 0) return;
  pc::bios::SetVideoMode(3);
  if (lines == 25) pc::bios::LoadRomFont8x16();
  if (lines == 50) pc::bios::LoadRomFont8x8();
}

void SetBlink(uint8_t bright_background) {
  // A bright background needs blinking turned off, so the flag passed to the BIOS is the inverse.
  pc::bios::SetBlink(bright_background == 0);
}

uint8_t ScreenColumns() {
  return pc::Segment(0x0040)[0x4A];
}

uint16_t ScreenRows() {
  return static_cast<uint16_t>(pc::Segment(0x0040)[0x84] + 1);
}

void FatalError(std::string_view text) {
  pc::WriteLn();
  pc::Write("Error ");
  pc::Write(text);
  pc::WriteLn("!");
  // A failure ends the program with exit code 1, as a run-time error does (the report was 0).
  pc::Halt(1);
}

}  // namespace artview
