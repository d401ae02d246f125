// The graphics preview: the rendered rows of the virtual screen drawn as a picture 80 pixels
// wide in a 256-colour mode, each cell one pixel wide and two tall, shades mixed into colours of
// their own. Up and Down scroll by 5 rows; Enter or Esc go back to text mode 3.
#pragma once

#include <array>
#include <cstdint>

namespace artview {

inline constexpr uint8_t kMode320x200 = 2;
inline constexpr uint8_t kMode640x480 = 3;
inline constexpr uint8_t kMode800x600 = 4;

using Rgb = std::array<uint8_t, 3>;  // 6-bit DAC components

// The preview's state, reset by every preview.
struct Preview {
  uint16_t width = 0, height = 0;
  uint16_t preview_top = 1;  // the picture row at the top of the screen: 1, 6, 11, ...
  int next_colour = 16;      // the DAC entry of the next mixed colour; 256: none is left
  std::array<Rgb, 256> preview_palette{};
  std::array<std::array<std::array<uint8_t, 3>, 16>, 16> blend_cache{};  // [bg][fg][shade]
  std::array<uint8_t, 320> row_buffer{};
  uint8_t done = 0;
};
Preview& ThePreview();

// The whole preview of line_count rows of row_length bytes from the block handle.
void PreviewTextArt(uint16_t row_length, uint16_t line_count, uint8_t mode, uint16_t handle);
// Sets the mode and records its size.
void SetPreviewMode(uint8_t mode);
void PutPixel(int x, int y, uint8_t colour, uint8_t mode);
// The cell's upper pixel at (x, y) and lower one at (x, y + 1).
void DrawCellPixels(int x, int y, uint8_t character, uint8_t foreground, uint8_t background,
                    uint8_t mode);
void DrawPreviewPage(uint16_t row_length, uint16_t line_count, uint8_t mode, uint16_t handle);
// Makes the mixed colour of shade (0 dark, 1 medium, 2 light) for the pair.
void BlendShade(uint8_t shade, uint8_t foreground, uint8_t background);

}  // namespace artview
