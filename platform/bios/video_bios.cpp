// The video BIOS's graphics side: setting the 256-colour modes, and its text output services
// (int 10h AH=06h, 09h, 0Eh), which draw ROM-font glyphs into the pixels of a graphics mode as
// they write cells in text mode.
//
// Character cells in the graphics modes: 8x8 in mode 13h (40x25), 8x16 in the VESA modes (80x30
// at 640x480, 100x37 at 800x600). In a 256-colour mode the attribute is the glyph's colour (all
// 8 bits); the rest of the cell is colour 0.
#include <algorithm>
#include <cstring>

#include "platform/bios/bios_tables.h"
#include "platform/machine.h"

namespace pc {
namespace {

constexpr int64_t kBiosCallNs = 2'000;

Machine& M() {
  return CurrentMachine();
}

// The adapter's own numbers for its VESA modes, as int 10h AH=0Fh reports them.
constexpr uint8_t kAdapterMode640x480 = 0x5F;
constexpr uint8_t kAdapterMode800x600 = 0x5C;

struct CellGeometry {
  int columns = 80;
  int rows = 25;
  int char_height = 16;
};

// The cells of the current mode. Taken from the mode, not from the data area, which a program
// can overwrite: the rows of text mode follow the font (25 or 50), within the page's memory.
CellGeometry CellsOf(Machine& machine) {
  if (const std::optional<GraphicsGeometry> graphics = GraphicsGeometryOf(machine.vga().mode())) {
    const int char_height = machine.vga().mode() == kMode320x200 ? 8 : 16;
    return {graphics->width / 8, graphics->height / char_height, char_height};
  }
  return {80, std::clamp(machine.bios_data()[0x84] + 1, 1, 50), 16};
}

// Draws the glyph of ch in colour at character cell (column, row) of a graphics mode.
void DrawGlyph(Machine& machine, const GraphicsGeometry& geometry, int column, int row, uint8_t ch,
               uint8_t colour) {
  const CellGeometry cells = CellsOf(machine);
  const std::span<const uint8_t> font = cells.char_height == 8 ? RomFont8x8() : RomFont8x16();
  const int height = cells.char_height == 8 ? 8 : 16;
  const std::span<uint8_t> memory = machine.vga().video_memory();
  for (int line = 0; line < height; ++line) {
    const int y = row * height + line;
    if (y >= geometry.height) break;
    const uint8_t bits =
        font[static_cast<size_t>(ch) * static_cast<size_t>(height) + static_cast<size_t>(line)];
    uint8_t* out = &memory[static_cast<size_t>(y) * static_cast<size_t>(geometry.bytes_per_line) +
                           static_cast<size_t>(column) * 8];
    for (int dot = 0; dot < 8; ++dot) out[dot] = (bits & (0x80 >> dot)) != 0 ? colour : 0;
  }
}

// Scrolls the cell window up by lines (0: clears it) in the current mode.
void ScrollWindowUp(Machine& machine, int lines, uint8_t attribute, int top, int left, int bottom,
                    int right) {
  const CellGeometry cells = CellsOf(machine);
  bottom = std::min(bottom, cells.rows - 1);
  right = std::min(right, cells.columns - 1);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  if (lines <= 0 || lines > height) lines = height;
  const std::optional<GraphicsGeometry> graphics = GraphicsGeometryOf(machine.vga().mode());
  if (!graphics) {
    auto& memory = machine.vga().text_segment();
    const int columns = cells.columns;
    for (int row = top; row <= bottom; ++row) {
      for (int column = left; column <= right; ++column) {
        const auto to = static_cast<size_t>((row * columns + column) * 2);
        if (row + lines <= bottom) {
          const auto from = static_cast<size_t>(((row + lines) * columns + column) * 2);
          memory[to] = memory[from];
          memory[to + 1] = memory[from + 1];
        } else {
          memory[to] = ' ';
          memory[to + 1] = attribute;
        }
      }
    }
    return;
  }
  const int char_height = cells.char_height;
  const std::span<uint8_t> memory = machine.vga().video_memory();
  const auto pitch = static_cast<size_t>(graphics->bytes_per_line);
  const auto x = static_cast<size_t>(left) * 8;
  const auto width = static_cast<size_t>(right - left + 1) * 8;
  const int first_y = top * char_height;
  const int end_y = std::min((bottom + 1) * char_height, graphics->height);
  const int shift = lines * char_height;
  for (int y = first_y; y < end_y; ++y) {
    uint8_t* out = &memory[static_cast<size_t>(y) * pitch + x];
    if (y + shift < end_y) {
      std::memcpy(out, &memory[static_cast<size_t>(y + shift) * pitch + x], width);
    } else {
      std::memset(out, attribute, width);
    }
  }
}

}  // namespace

void Machine::SetGraphicsMode(uint16_t mode, bool keep_memory) {
  const std::optional<GraphicsGeometry> geometry = GraphicsGeometryOf(mode);
  if (!geometry) return;
  NoteIo();
  vga_.set_mode(mode);
  vga_.set_window_a(0);
  // Attribute controller: identity palette, graphics with 8-bit colour; the cursor off.
  for (int i = 0; i < 16; ++i) vga_.set_attribute(i, static_cast<uint8_t>(i));
  vga_.set_attribute(0x10, 0x41);
  vga_.set_attribute(0x14, 0x00);
  vga_.set_crtc(0x0A, 0x20);
  vga_.Out(0x3C6, 0xFF);
  // The BIOS loads 248 entries; 248-255 keep what they held.
  std::copy_n(kVga256Dac.begin(), kVga256DacLoaded, vga_.dac().begin());
  if (!keep_memory) std::ranges::fill(vga_.video_memory(), uint8_t{0});
  vga_.LatchStartAddress();
  vga_.LatchRowScan();

  const int char_height = mode == kMode320x200 ? 8 : 16;
  const int columns = geometry->width / 8;
  const int rows = geometry->height / char_height;
  bios_data_[0x49] = mode == kMode320x200   ? kMode320x200
                     : mode == kMode640x480 ? kAdapterMode640x480
                                            : kAdapterMode800x600;
  bios_data_[0x4A] = static_cast<uint8_t>(columns);
  bios_data_[0x4B] = 0;
  const uint32_t page_bytes = std::min<uint32_t>(
      0xFFFF, static_cast<uint32_t>(geometry->bytes_per_line * geometry->height));
  bios_data_[0x4C] = static_cast<uint8_t>(page_bytes & 0xFF);
  bios_data_[0x4D] = static_cast<uint8_t>(page_bytes >> 8);
  bios_data_[0x4E] = 0;
  bios_data_[0x4F] = 0;
  std::fill(bios_data_.begin() + 0x50, bios_data_.begin() + 0x60, uint8_t{0});
  bios_data_[0x62] = 0;
  bios_data_[0x84] = static_cast<uint8_t>(rows - 1);
  bios_data_[0x85] = static_cast<uint8_t>(char_height);
  bios_data_[0x86] = 0;
  SetCursorPosition(0, 0);
}

namespace bios {

int TextColumns() {
  return CellsOf(M()).columns;
}
int TextRows() {
  return CellsOf(M()).rows;
}

void WriteCharAndAttribute(uint8_t character, uint8_t attribute, uint16_t count) {
  Machine& m = M();
  m.Spend(kBiosCallNs);
  m.NoteIo();
  const CellGeometry cells = CellsOf(m);
  int cell = m.cursor_row() * cells.columns + m.cursor_column();
  const std::optional<GraphicsGeometry> graphics = GraphicsGeometryOf(m.vga().mode());
  const int end = cells.columns * cells.rows;
  for (int i = 0; i < count && cell < end; ++i, ++cell) {
    if (graphics) {
      DrawGlyph(m, *graphics, cell % cells.columns, cell / cells.columns, character, attribute);
    } else {
      auto& memory = m.vga().text_segment();
      memory[static_cast<size_t>(cell) * 2] = character;
      memory[static_cast<size_t>(cell) * 2 + 1] = attribute;
    }
  }
}

void WriteTeletype(uint8_t character, uint8_t colour) {
  Machine& m = M();
  m.Spend(kBiosCallNs);
  m.NoteIo();
  const CellGeometry cells = CellsOf(m);
  int column = std::min(m.cursor_column(), cells.columns - 1);
  int row = std::min(m.cursor_row(), cells.rows - 1);
  const std::optional<GraphicsGeometry> graphics = GraphicsGeometryOf(m.vga().mode());
  bool new_line = false;
  switch (character) {
    case 7:
      m.Beep();
      return;
    case 8:
      if (column > 0) --column;
      break;
    case 10:
      new_line = true;
      break;
    case 13:
      column = 0;
      break;
    default:
      if (graphics) {
        DrawGlyph(m, *graphics, column, row, character, colour);
      } else {
        m.vga().text_segment()[static_cast<size_t>(row * cells.columns + column) * 2] = character;
      }
      if (++column == cells.columns) {
        column = 0;
        new_line = true;
      }
      break;
  }
  if (new_line && ++row == cells.rows) {
    row = cells.rows - 1;
    // The new row takes the attribute of the cell at the cursor (graphics: colour 0).
    const uint8_t fill =
        graphics
            ? 0
            : m.vga().text_segment()[static_cast<size_t>(row * cells.columns + column) * 2 + 1];
    ScrollWindowUp(m, 1, fill, 0, 0, cells.rows - 1, cells.columns - 1);
  }
  m.SetCursorPosition(column, row);
}

void ScrollUp(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
              uint8_t right) {
  Machine& m = M();
  m.Spend(kBiosCallNs);
  m.NoteIo();
  ScrollWindowUp(m, lines, attribute, top, left, bottom, right);
}

}  // namespace bios
}  // namespace pc
