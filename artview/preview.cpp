/*
 * Draws rendered text art as pixels in a graphics mode. PreviewTextArt reads colours 1-15 from the
 * DAC entries the text palette uses, switches mode and writes them into entries 1-15. It then
 * loops, drawing a page and reading a key. DrawPreviewPage copies each visible row from the
 * extended-memory block into row_buffer and hands each character/attribute pair to DrawCellPixels,
 * which picks the upper and lower pixel colours. Shade characters get a mixed colour from
 * BlendShade, which takes DAC entries from 16 upward and records them in blend_cache. All of this
 * shares the one Preview object, reset at the start of each preview.
 */
#include "artview/preview.h"

#include <limits>

#include "artview/xms.h"
#include "platform/pc.h"
#include "screen/screen.h"

namespace artview {
namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kUp = 72;    // the Up arrow's scan code, and the letter H
constexpr uint8_t kDown = 80;  // the Down arrow's scan code, and the letter P
constexpr uint16_t kRowsPerStep = 5;

// Text colour -> DAC entry through the standard palette registers.
constexpr std::array<uint8_t, 16> kTextColourEntry = {0,  1,  2,  3,  4,  5,  20, 7,
                                                      56, 57, 58, 59, 60, 61, 62, 63};

struct ModeSize {
  uint16_t width, height;
};

constexpr uint8_t kFullBlock = 219, kUpperHalf = 223, kLowerHalf = 220;
constexpr uint8_t kDarkShade = 178, kMediumShade = 177, kLightShade = 176;
constexpr uint8_t kHyphen = 45, kHorizontalLine = 196;

// The mix of two 6-bit components for a shade, halves rounded up.
uint8_t Mix(uint8_t shade, int background, int foreground) {
  switch (shade) {
    case 0:
      // Dark shade is three quarters foreground: background 0 and foreground 63 give (0 + 189 + 2)
      // / 4 = 47.
      return static_cast<uint8_t>((background + 3 * foreground + 2) / 4);
    case 1:
      // Medium shade is an even mix: (0 + 63 + 1) / 2 = 32.
      return static_cast<uint8_t>((background + foreground + 1) / 2);
    default:
      // Light shade is three quarters background: (0 + 63 + 2) / 4 = 16.
      return static_cast<uint8_t>((3 * background + foreground + 2) / 4);
  }
}

// Once entries 16-255 are all taken: the mixed colour made so far that is nearest to want.
uint8_t NearestMixedColour(const Preview& p, const Rgb& want) {
  // Squared RGB distance over entries 16-255. On a tie the lower entry is kept, because only a
  // strictly smaller distance replaces best.
  int best = 16;
  int best_distance = std::numeric_limits<int>::max();
  for (int e = 16; e < 256; ++e) {
    int distance = 0;
    for (int c = 0; c < 3; ++c) {
      const int d = p.preview_palette[static_cast<size_t>(e)][static_cast<size_t>(c)] - want[c];
      distance += d * d;
    }
    if (distance < best_distance) {
      best = e;
      best_distance = distance;
    }
  }
  return static_cast<uint8_t>(best);
}

}  // namespace

Preview& ThePreview() {
  static Preview preview;
  return preview;
}

void PreviewTextArt(uint16_t row_length, uint16_t line_count, uint8_t mode, uint16_t handle) {
  Preview& p = ThePreview();
  p.preview_top = 1;
  p.next_colour = 16;
  p.done = 0;
  // A cache entry of 0 means the colour is not made yet. This works because mixed colours are only
  // ever given entries from 16 up, and the nearest-colour search also returns only 16 or above.
  p.blend_cache = {};
  p.preview_palette = {};
  // Colour 0 stays black from the reset palette. Colours 1-15 are read before the mode change and
  // written back after it, so entries 1-15 keep the art's text colours.
  for (uint8_t colour = 1; colour <= 15; ++colour) {
    Rgb& rgb = p.preview_palette[colour];
    screen::ReadDacColour(kTextColourEntry[colour], rgb[0], rgb[1], rgb[2]);
  }
  pc::SetDirectVideo(false);  // the console goes through the BIOS from now on
  SetPreviewMode(mode);
  for (uint8_t entry = 1; entry <= 15; ++entry) {
    const Rgb& rgb = p.preview_palette[entry];
    screen::WriteDacColour(entry, rgb[0], rgb[1], rgb[2]);
  }
  while (p.done == 0) {
    DrawPreviewPage(row_length, line_count, mode, handle);
    auto key = static_cast<uint8_t>(pc::ReadKey());
    // An extended key arrives as 0 followed by its scan code; the second read fetches that scan
    // code.
    if (key == 0) key = static_cast<uint8_t>(pc::ReadKey());
    if (key == kUp) {
      // Steps of 5 from 1 keep the top at 1, 6, 11, and so on; from 6, Up returns to 1 and stops
      // there.
      if (p.preview_top > 1) p.preview_top = static_cast<uint16_t>(p.preview_top - kRowsPerStep);
    } else if (key == kDown) {
      // There is no lower limit here. DrawPreviewPage draws only rows up to line_count, so screen
      // rows past the end keep whatever pixels they already had.
      p.preview_top = static_cast<uint16_t>(p.preview_top + kRowsPerStep);
    } else if (key == kEnter || key == kEsc) {
      p.done = 1;
    }
  }
  // Leaving the preview always returns to text mode 3.
  pc::bios::SetVideoMode(3);
}

void SetPreviewMode(uint8_t mode) {
  Preview& p = ThePreview();
  switch (mode) {
    case kMode320x200:
      pc::bios::SetVideoMode(0x13);
      p.width = 320;
      p.height = 200;
      break;
    case kMode640x480:
      pc::vesa::VesaOpenMode(pc::bios::kVbeMode640x480, true);  // the result is not looked at
      p.width = 640;
      p.height = 480;
      break;
    case kMode800x600:
      pc::vesa::VesaOpenMode(pc::bios::kVbeMode800x600, true);
      p.width = 800;
      p.height = 600;
      break;
    default:
      break;
  }
}

void PutPixel(int x, int y, uint8_t colour, uint8_t mode) {
  switch (mode) {
    case kMode320x200: {
      const int offset = y * 320 + x;
      // Mode 0x13 is 320 x 200 bytes at segment A000, one byte per pixel; a point off that area is
      // not written.
      if (x >= 0 && x < 320 && y >= 0 && y < 200)
        pc::Segment(0xA000)[static_cast<size_t>(offset)] = colour;
      break;
    }
    case kMode640x480:
    case kMode800x600:
      pc::vesa::VesaPutPixel(x, y, colour);
      break;
    default:
      break;
  }
}

void DrawCellPixels(int x, int y, uint8_t character, uint8_t foreground, uint8_t background,
                    uint8_t mode) {
  uint8_t upper = foreground;
  uint8_t lower = foreground;
  int shade = -1;
  // Equal colours or a full block give both pixels the foreground, and the shade test is skipped.
  if (foreground == background || character == kFullBlock) {
    // both foreground
  } else if (character == 0 || character == ' ') {
    upper = lower = background;
  } else if (character == kUpperHalf || character == kHyphen || character == kHorizontalLine) {
    lower = background;
  } else if (character == kLowerHalf) {
    upper = background;
  } else if (character == kDarkShade) {
    shade = 0;
  } else if (character == kMediumShade) {
    shade = 1;
  } else if (character == kLightShade) {
    shade = 2;
  }
  if (shade >= 0) {
    // A reference into the cache, so the value BlendShade stores is read back on the next line.
    uint8_t& entry = ThePreview().blend_cache[background][foreground][static_cast<size_t>(shade)];
    if (entry == 0) BlendShade(static_cast<uint8_t>(shade), foreground, background);
    upper = lower = entry;
  }
  PutPixel(x, y, upper, mode);
  PutPixel(x, y + 1, lower, mode);
}

void DrawPreviewPage(uint16_t row_length, uint16_t line_count, uint8_t mode, uint16_t handle) {
  Preview& p = ThePreview();
  // Capped at the 320-byte row buffer, so the copy from the block never overruns it.
  row_length = std::min(row_length, static_cast<uint16_t>(p.row_buffer.size()));
  // Each cell is two pixels tall, so height 200 shows 199 / 2 + 1 = 100 rows, 480 shows 240 and
  // 600 shows 300.
  const int visible_rows = (p.height - 1) / 2 + 1;
  for (int i = 0; i < visible_rows && p.preview_top + i <= line_count; ++i) {
    // Rows count from 1. With row_length 160 and top 6, i = 0 reads from (6 - 1) * 160 = 800.
    const uint32_t offset = static_cast<uint32_t>(p.preview_top + i - 1) * row_length;
    // A row the driver cannot give is left as it stands on the screen.
    if (!XmsCopyFrom(handle, offset, std::span(p.row_buffer).first(row_length))) continue;
    // Two bytes per cell, so 160 bytes give (159) / 2 + 1 = 80 cells.
    for (int j = 0; j <= (row_length - 1) / 2; ++j) {
      const uint8_t character = p.row_buffer[static_cast<size_t>(2 * j)];
      const uint8_t attribute = p.row_buffer[static_cast<size_t>(2 * j + 1)];
      // Centred horizontally: in 320 wide with 160-byte rows, x starts at 160 - 40 = 120. The low
      // nibble is the foreground and the high nibble the background, bit 7 included.
      DrawCellPixels(p.width / 2 - row_length / 4 + j, 2 * i, character, attribute % 16,
                     attribute / 16, mode);
    }
  }
}

void BlendShade(uint8_t shade, uint8_t foreground, uint8_t background) {
  Preview& p = ThePreview();
  Rgb mixed{};
  for (size_t c = 0; c < 3; ++c) {
    mixed[c] = Mix(shade, p.preview_palette[background][c], p.preview_palette[foreground][c]);
  }
  // Past 255 after entry 255 has been handed out.
  if (p.next_colour > 255) {
    // Every entry from 16 up is taken: the nearest mixed colour stands in, 0-15 stay the art's.
    p.blend_cache[background][foreground][shade] = NearestMixedColour(p, mixed);
    return;
  }
  const auto entry = static_cast<uint8_t>(p.next_colour);
  p.preview_palette[entry] = mixed;
  p.blend_cache[background][foreground][shade] = entry;
  // Half and half of the exchanged pair is the same colour.
  if (shade == 1 && foreground < 8) p.blend_cache[foreground][background][1] = entry;
  screen::WriteDacColour(entry, mixed[0], mixed[1], mixed[2]);
  // Reaching 256 sends every later blend down the nearest-colour path.
  p.next_colour = entry + 1;
}

}  // namespace artview
