/*
 * Renders the VGA's current state into an RGBA image. Text modes are drawn cell by cell from the
 * font, attributes, cursor and blink phases, and 256-colour modes map each video byte through the
 * DAC. Both paths draw only a requested range of lines, which allows partial redraws. The shared
 * helpers DacEntryOfTextColour, CellAsShown and FirstRowStartCell define how a text cell is read,
 * so other readers of text memory see the same result.
 */
#include "platform/composer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pc {
namespace {

constexpr int kTextWidth = 720;
constexpr int kTextHeight = 400;
constexpr uint32_t kTextCells = kTextMemoryBytes / 2;

// A pixel as it lies in RgbaImage::pixels: red, green, blue, alpha.
uint32_t Pixel(uint8_t r, uint8_t g, uint8_t b) {
  const uint8_t bytes[4] = {r, g, b, 0xFF};
  uint32_t pixel = 0;
  // The copy places the bytes in red, green, blue, alpha order in memory on any byte order, so a
  // pixel can be copied straight into the image.
  std::memcpy(&pixel, bytes, 4);
  return pixel;
}

// The 16 text colours as the attribute controller and the DAC turn them into light.
std::array<uint32_t, 16> TextColours(const Vga& vga) {
  std::array<uint32_t, 16> colours{};
  for (int c = 0; c < 16; ++c) {
    const DacColour& dac = vga.dac()[static_cast<size_t>(DacEntryOfTextColour(vga, c))];
    colours[static_cast<size_t>(c)] = Pixel(Dac6To8(dac.red), Dac6To8(dac.green), Dac6To8(dac.blue));
  }
  return colours;
}

void ComposeText(const Vga& vga, int64_t frame, RgbaImage& image, int first_line, int end_line) {
  image.width = kTextWidth;
  image.height = kTextHeight;
  image.pixels.resize(static_cast<size_t>(kTextWidth * kTextHeight * 4));

  const std::array<uint32_t, 16> colours = TextColours(vga);
  const auto& font = vga.font();
  const int char_height = vga.max_scan_line() + 1;
  const bool line_graphics = (vga.attribute(0x10) & 0x04) != 0;

  const int cursor_start = vga.crtc(0x0A) & 0x1F;
  const int cursor_end = std::min(vga.crtc(0x0B) & 0x1F, vga.max_scan_line());
  // The cursor shows only while its disable bit (0x20) is clear and its start line is not below
  // its end. It blinks on frames 0-7 and off on frames 8-15 of every 16.
  const bool cursor_shown = (vga.crtc(0x0A) & 0x20) == 0 && cursor_start <= cursor_end &&
                            (frame / 8) % 2 == 0;
  const uint32_t cursor_cell = vga.cursor_location();

  const DisplayLatches& latches = vga.latches();
  // The cells of the text row being drawn, as shown: the same for each of its scan lines.
  std::array<ShownCell, 80> row_cells{};
  int cells_row = -1;
  for (int y = std::max(first_line, 0); y < std::min(end_line, kTextHeight); ++y) {
    const int scan = y + latches.preset_row_scan;
    const int row = scan / char_height;
    const int glyph_line = scan % char_height;
    // Cells are read once per text row instead of once per scan line. That is 80 reads for every
    // 16 lines of a 16-line font.
    if (row != cells_row) {
      for (int column = 0; column < 80; ++column) {
        row_cells[static_cast<size_t>(column)] = CellAsShown(
            vga, latches.start_address + static_cast<uint32_t>(row * 80 + column), frame);
      }
      cells_row = row;
    }
    uint8_t* out = &image.pixels[static_cast<size_t>(y * kTextWidth * 4)];
    for (int column = 0; column < 80; ++column) {
      const uint32_t cell = latches.start_address + static_cast<uint32_t>(row * 80 + column);
      const ShownCell& shown = row_cells[static_cast<size_t>(column)];
      const uint8_t ch = shown.character;
      uint8_t bits = font[static_cast<size_t>(ch) * kFontSlotBytes + glyph_line];
      // With line graphics on, characters 0xC0-0xDF extend their last dot into the 9th column so
      // lines join across cells. Other characters leave it as background.
      int ninth = (line_graphics && ch >= 0xC0 && ch <= 0xDF) ? (bits & 1) : 0;
      if (cursor_shown && cell == cursor_cell && glyph_line >= cursor_start &&
          glyph_line <= cursor_end) {
        // The cursor covers all 9 dots of its scan lines.
        bits = 0xFF;
        ninth = 1;
      }
      const uint32_t fg = colours[static_cast<size_t>(shown.foreground)];
      const uint32_t bg = colours[static_cast<size_t>(shown.background)];
      uint32_t dots[9];
      for (int dot = 0; dot < 8; ++dot) dots[dot] = (bits & (0x80 >> dot)) != 0 ? fg : bg;
      dots[8] = ninth != 0 ? fg : bg;
      // Each cell writes 9 pixels, 36 bytes, and 80 cells fill the 720-pixel line.
      std::memcpy(out, dots, sizeof dots);
      out += sizeof dots;
    }
  }
}

// A 256-colour mode: every byte a pixel, its value (through the pixel mask) a DAC entry.
void ComposeGraphics(const Vga& vga, const GraphicsGeometry& geometry, RgbaImage& image,
                     int first_line, int end_line) {
  image.width = geometry.width;
  image.height = geometry.height;
  image.pixels.resize(static_cast<size_t>(geometry.width) * static_cast<size_t>(geometry.height) *
                      4);
  std::array<uint32_t, kDacEntries> colours{};
  for (int i = 0; i < kDacEntries; ++i) {
    // The pixel mask is applied once per possible byte value, so the loop below is a plain lookup.
    const DacColour& dac = vga.dac()[static_cast<size_t>(i & vga.pel_mask())];
    colours[static_cast<size_t>(i)] =
        Pixel(Dac6To8(dac.red), Dac6To8(dac.green), Dac6To8(dac.blue));
  }
  const std::span<const uint8_t> memory = vga.video_memory();
  first_line = std::max(first_line, 0);
  uint8_t* out = image.pixels.data() +
                 static_cast<size_t>(first_line) * static_cast<size_t>(geometry.width) * 4;
  for (int y = first_line; y < std::min(end_line, geometry.height); ++y) {
    const uint8_t* line =
        &memory[static_cast<size_t>(y) * static_cast<size_t>(geometry.bytes_per_line)];
    for (int x = 0; x < geometry.width; ++x) {
      std::memcpy(out, &colours[line[x]], 4);
      out += 4;
    }
  }
}

}  // namespace

int DacEntryOfTextColour(const Vga& vga, int colour) {
  const uint8_t colour_select = vga.attribute(0x14);
  // Colour-select bits 2-3 become DAC bits 6-7 above the palette register's six bits. Example:
  // palette value 0x14 with select 0 and mask 0xFF lights entry 0x14.
  return ((vga.attribute(colour) & 0x3F) | ((colour_select & 0x0C) << 4)) & vga.pel_mask();
}

ShownCell CellAsShown(const Vga& vga, uint32_t cell, int64_t frame) {
  if (cell >= kTextCells) return {};
  const auto& memory = vga.text_segment();
  const uint8_t attribute = memory[cell * 2 + 1];
  ShownCell shown{memory[cell * 2], attribute & 0x0F, attribute >> 4};
  if (vga.blink_enabled()) {
    shown.background &= 0x07;
    // With blinking on, the background keeps only 3 bits. A blinking cell shows its background as
    // foreground on frames 16-31 of every 32.
    if ((attribute & 0x80) != 0 && (frame / 16) % 2 == 1) shown.foreground = shown.background;
  }
  return shown;
}

uint32_t FirstRowStartCell(const Vga& vga) {
  const DisplayLatches& latches = vga.latches();
  const int char_height = vga.max_scan_line() + 1;
  // Example with 16-line rows: a preset of 8 (8*2 >= 16) starts at the next row, while a preset of
  // 7 keeps the current one.
  return latches.start_address + (latches.preset_row_scan * 2 >= char_height ? 80u : 0u);
}

void ComposeDisplay(const Vga& vga, int64_t frame, RgbaImage& image) {
  ComposeDisplayLines(vga, frame, image, 0, PictureHeight(vga));
}

void ComposeDisplayLines(const Vga& vga, int64_t frame, RgbaImage& image, int first_line,
                         int end_line) {
  // Modes with a graphics geometry use the byte-per-pixel path, and every other mode is drawn as
  // text.
  if (const std::optional<GraphicsGeometry> graphics = GraphicsGeometryOf(vga.mode())) {
    ComposeGraphics(vga, *graphics, image, first_line, end_line);
    return;
  }
  ComposeText(vga, frame, image, first_line, end_line);
}

int PictureWidth(const Vga& vga) {
  const std::optional<GraphicsGeometry> graphics = GraphicsGeometryOf(vga.mode());
  return graphics ? graphics->width : kTextWidth;
}

int PictureHeight(const Vga& vga) {
  const std::optional<GraphicsGeometry> graphics = GraphicsGeometryOf(vga.mode());
  return graphics ? graphics->height : kTextHeight;
}

}  // namespace pc
