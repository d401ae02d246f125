// The VGA adapter: video memory, the DAC colour table, the CRT controller, the attribute
// controller and input status register 1.
//
// Register reference (what the programs and the BIOS use):
//   0x3C0      attribute controller: index, then data, alternating (a read of 0x3DA resets to
//              index); 0x00-0x0F palette registers (text colour -> DAC entry), 0x10 mode control
//              (bit 3: 1 = attribute bit 7 blinks, 0 = bright background). 0x3C1 reads data.
//   0x3C6      DAC pixel mask (ANDed with every colour index).
//   0x3C7      write: DAC read index; read: DAC state (3 = reading, 0 = writing).
//   0x3C8      DAC write index (read back too).
//   0x3C9      DAC data: red, green, blue (6 bits each), then the index advances by one.
//   0x3D4/5    CRT controller index / data: 0x08 preset row scan (bits 0-4), 0x09 maximum scan
//              line (bits 0-4), 0x0A cursor start (bit 5 = off), 0x0B cursor end, 0x0C/0x0D
//              start address high/low, 0x0E/0x0F cursor location high/low.
//   0x3DA      input status 1: bit 3 vertical retrace, bit 0 display disabled.
// The start address takes effect when it is latched at the start of vertical retrace, the preset
// row scan when it is read at the start of a frame (see FrameClock and Machine).
//
// Video memory: 1 MB, seen by the CPU through the 64 KB window at segment A000h. Mode 13h shows
// its first 64000 bytes as 320x200 pixels; the VESA modes show width x height bytes from offset 0
// and move the window in 64 KB banks. In a graphics mode a pixel's byte, ANDed with the pixel
// mask, is its DAC entry. Text memory (B800h) is kept apart: the programs never mix the two.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace pc {

inline constexpr int kDacEntries = 256;
inline constexpr uint32_t kTextMemoryBytes = 32768;  // shown in text mode from B800:0000
inline constexpr int kFontSlotBytes = 32;            // plane 2: 32 bytes per character
inline constexpr uint32_t kVideoMemoryBytes = 1u << 20;
inline constexpr uint32_t kWindowBytes = 65536;  // the window at A000h, and one bank

// The modes the adapter shows, by the number the BIOS sets them with (VESA modes by theirs).
inline constexpr uint16_t kModeText80x25 = 0x03;
inline constexpr uint16_t kMode320x200 = 0x13;
inline constexpr uint16_t kMode640x480 = 0x101;
inline constexpr uint16_t kMode800x600 = 0x103;

// A 256-colour graphics mode's picture: width x height pixels, one byte each, rows of
// bytes_per_line bytes from video memory offset 0.
struct GraphicsGeometry {
  int width = 0;
  int height = 0;
  int bytes_per_line = 0;
};
// The geometry of mode, or nothing for a text mode.
std::optional<GraphicsGeometry> GraphicsGeometryOf(uint16_t mode);

struct DacColour {
  uint8_t red = 0, green = 0, blue = 0;  // 6 bits each
  friend bool operator==(const DacColour&, const DacColour&) = default;
};

// What a frame shows of the registers: the values latched by the scan-out.
struct DisplayLatches {
  uint16_t start_address = 0;  // in character cells
  uint8_t preset_row_scan = 0;
};

class Vga {
 public:
  Vga();

  uint8_t In(uint16_t port, bool in_retrace, bool display_disabled);
  void Out(uint16_t port, uint8_t value);

  // Video memory as the CPU sees it: segment 0xB800, and 0xA000 (the 64 KB at window A).
  std::array<uint8_t, 65536>& text_segment() { return text_segment_; }
  const std::array<uint8_t, 65536>& text_segment() const { return text_segment_; }
  std::span<uint8_t> graphics_segment() {
    return std::span<uint8_t>(video_memory_.get(), kVideoMemoryBytes)
        .subspan(size_t{window_a_} * kWindowBytes, kWindowBytes);
  }
  // All of graphics video memory, as the scan-out reads it.
  std::span<uint8_t> video_memory() { return {video_memory_.get(), kVideoMemoryBytes}; }
  std::span<const uint8_t> video_memory() const { return {video_memory_.get(), kVideoMemoryBytes}; }
  // Window A's position, in 64 KB banks.
  uint16_t window_a() const { return window_a_; }
  void set_window_a(uint16_t bank) {
    if (bank < kVideoMemoryBytes / kWindowBytes) window_a_ = bank;
  }

  // Plane 2, where the character generator reads its glyphs.
  std::array<uint8_t, 256 * kFontSlotBytes>& font() { return font_; }
  const std::array<uint8_t, 256 * kFontSlotBytes>& font() const { return font_; }

  const std::array<DacColour, kDacEntries>& dac() const { return dac_; }
  std::array<DacColour, kDacEntries>& dac() { return dac_; }
  uint8_t pel_mask() const { return pel_mask_; }

  uint8_t crtc(int index) const { return crtc_[static_cast<size_t>(index)]; }
  void set_crtc(int index, uint8_t value) { crtc_[static_cast<size_t>(index)] = value; }
  uint8_t attribute(int index) const { return attribute_[static_cast<size_t>(index)]; }
  void set_attribute(int index, uint8_t value) { attribute_[static_cast<size_t>(index)] = value; }

  uint16_t start_address() const { return static_cast<uint16_t>(crtc_[0x0C] << 8 | crtc_[0x0D]); }
  uint16_t cursor_location() const { return static_cast<uint16_t>(crtc_[0x0E] << 8 | crtc_[0x0F]); }
  int max_scan_line() const { return crtc_[0x09] & 0x1F; }
  bool blink_enabled() const { return (attribute_[0x10] & 0x08) != 0; }

  // The scan-out's latches, updated by the frame clock.
  const DisplayLatches& latches() const { return latches_; }
  void LatchStartAddress() { latches_.start_address = start_address(); }
  void LatchRowScan() { latches_.preset_row_scan = static_cast<uint8_t>(crtc_[0x08] & 0x1F); }
  // A copy of another adapter's display (a recording's) takes its latches as they stand.
  void set_latches(const DisplayLatches& latches) { latches_ = latches; }

  // The mode number (kMode*), which stands in for the many registers that select a mode.
  uint16_t mode() const { return mode_; }
  void set_mode(uint16_t mode) {
    mode_ = mode;
    ++register_generation_;
  }
  bool text_mode() const { return !GraphicsGeometryOf(mode_).has_value(); }

  // Increments on every write that can change the picture's colours or layout; front ends use it
  // (with the memory contents) to skip presenting unchanged frames.
  uint32_t register_generation() const { return register_generation_; }

 private:
  std::array<uint8_t, 65536> text_segment_{};
  // Zeroed by the allocator (fresh pages from the system): a text-mode run never touches the
  // megabyte, so it costs no memory.
  struct FreeMemory {
    void operator()(uint8_t* memory) const { std::free(memory); }
  };
  std::unique_ptr<uint8_t[], FreeMemory> video_memory_{
      static_cast<uint8_t*>(std::calloc(kVideoMemoryBytes, 1))};
  uint16_t window_a_ = 0;
  std::array<uint8_t, 256 * kFontSlotBytes> font_{};

  std::array<DacColour, kDacEntries> dac_{};
  uint8_t dac_read_index_ = 0;
  uint8_t dac_write_index_ = 0;
  int dac_read_component_ = 0;
  int dac_write_component_ = 0;
  bool dac_reading_ = false;
  uint8_t pel_mask_ = 0xFF;

  std::array<uint8_t, 0x19> crtc_{};
  uint8_t crtc_index_ = 0;

  std::array<uint8_t, 0x15> attribute_{};
  uint8_t attribute_index_ = 0;  // bit 5 (palette address source) kept with the index
  bool attribute_expects_data_ = false;

  DisplayLatches latches_;
  uint16_t mode_ = kModeText80x25;
  uint32_t register_generation_ = 0;
};

}  // namespace pc
