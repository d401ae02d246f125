#include "platform/frontends/display_state.h"

#include <algorithm>

namespace pc {
namespace {

constexpr int kCrtcRegisters = 0x19;
constexpr int kAttributeRegisters = 0x15;
constexpr uint32_t kTextCells = kTextMemoryBytes / 2;

// Whether a cell the display shows has the blink bit: only then does the blink phase matter.
bool BlinkingCellShown(const Vga& vga) {
  const int char_height = vga.max_scan_line() + 1;
  // The rows of 400 scan lines, one more for a smooth scroll's partial row at the bottom.
  const uint32_t rows = (400u + static_cast<uint32_t>(char_height) - 1) / char_height + 1;
  const uint32_t first = vga.latches().start_address;
  const uint32_t end = std::min(first + rows * 80, kTextCells);
  const auto& memory = vga.text_segment();
  for (uint32_t cell = first; cell < end; ++cell) {
    if ((memory[cell * 2 + 1] & 0x80) != 0) return true;
  }
  return false;
}

}  // namespace

void CaptureDisplayState(const Vga& vga, int64_t frame, std::vector<uint8_t>& state) {
  state.clear();
  state.push_back(static_cast<uint8_t>(vga.mode() >> 8));
  state.push_back(static_cast<uint8_t>(vga.mode() & 0xFF));
  state.push_back(vga.pel_mask());
  for (int i = 0; i < kCrtcRegisters; ++i) state.push_back(vga.crtc(i));
  for (int i = 0; i < kAttributeRegisters; ++i) state.push_back(vga.attribute(i));
  const DisplayLatches& latches = vga.latches();
  state.push_back(static_cast<uint8_t>(latches.start_address >> 8));
  state.push_back(static_cast<uint8_t>(latches.start_address & 0xFF));
  state.push_back(latches.preset_row_scan);
  // As the composer draws it: switched on, and a start line not below the end line.
  const int cursor_start = vga.crtc(0x0A) & 0x1F;
  const int cursor_end = std::min(vga.crtc(0x0B) & 0x1F, vga.max_scan_line());
  const bool text = vga.text_mode();
  const bool cursor_on = text && (vga.crtc(0x0A) & 0x20) == 0 && cursor_start <= cursor_end;
  const bool blinking = text && vga.blink_enabled() && BlinkingCellShown(vga);
  state.push_back(blinking ? static_cast<uint8_t>((frame / 16) % 2) : uint8_t{2});
  state.push_back(cursor_on ? static_cast<uint8_t>((frame / 8) % 2) : uint8_t{2});
  for (const DacColour& colour : vga.dac()) {
    state.push_back(colour.red);
    state.push_back(colour.green);
    state.push_back(colour.blue);
  }
  if (const std::optional<GraphicsGeometry> graphics = GraphicsGeometryOf(vga.mode())) {
    // A graphics picture depends on its pixels and the DAC alone.
    const auto shown = vga.video_memory().first(
        static_cast<size_t>(graphics->bytes_per_line) * static_cast<size_t>(graphics->height));
    state.insert(state.end(), shown.begin(), shown.end());
    return;
  }
  state.insert(state.end(), vga.font().begin(), vga.font().end());
  const auto& memory = vga.text_segment();
  state.insert(state.end(), memory.begin(), memory.begin() + kTextMemoryBytes);
}

}  // namespace pc
