// The VESA BIOS extensions (VBE 1.2) of the video BIOS, and the VESA driver kit that programs
// link to use them.
//
// Function reference (int 10h, AH=4Fh; AX=004Fh on success, 014Fh on failure):
//   AL=00h  controller information: "VESA", version 1.2, the OEM string, the mode list, memory
//   AL=01h  CX=mode: mode information (window A at A000h, 64 KB, granularity 64 KB, read/write)
//   AL=02h  BX=mode: set mode (bit 15: keep video memory); below 100h a BIOS mode
//   AL=03h  BX := the current mode
//   AL=05h  BH=00h set window BL to position DX (granularity units); BH=01h DX := position
// Only window A exists. The modes: 101h 640x480 and 103h 800x600, 256 colours, packed pixels.
#include <algorithm>

#include "platform/machine.h"

namespace pc {
namespace {

constexpr int64_t kBiosCallNs = 2'000;
constexpr uint16_t kWindowGranularityKb = kWindowBytes / 1024;
constexpr std::array<uint16_t, 2> kVesaModes = {kMode640x480, kMode800x600};

Machine& M() {
  return CurrentMachine();
}

// A VBE call: its cost, and whether the BIOS has the extensions at all. Without them the BIOS
// does not know AH=4Fh and leaves AX as it was: the caller sees 4Fxxh, not 004Fh.
bool VbeCall(uint8_t function) {
  M().NoteIo();
  M().Spend(kBiosCallNs);
  (void)function;
  return M().setup().vesa_bios;
}
uint16_t NoVbe(uint8_t function) {
  return static_cast<uint16_t>(0x4F00 | function);
}

bool IsVesaMode(uint16_t mode) {
  return std::find(kVesaModes.begin(), kVesaModes.end(), mode) != kVesaModes.end();
}

}  // namespace

namespace bios {

uint16_t VbeGetControllerInfo(VbeControllerInfo& info) {
  if (!VbeCall(0x00)) return NoVbe(0x00);
  info = VbeControllerInfo{};
  info.signature = {'V', 'E', 'S', 'A'};
  info.version = 0x0102;
  info.oem_string = std::string_view("Emulated VGA with VESA BIOS Extensions");
  info.capabilities = 0;  // a 6-bit DAC
  info.modes.fill(0xFFFF);
  std::copy(kVesaModes.begin(), kVesaModes.end(), info.modes.begin());
  info.total_memory = static_cast<uint16_t>(kVideoMemoryBytes / kWindowBytes);
  return kVbeSuccess;
}

uint16_t VbeGetModeInfo(uint16_t mode, VbeModeInfo& info) {
  if (!VbeCall(0x01)) return NoVbe(0x01);
  mode &= static_cast<uint16_t>(~kVbeKeepMemory);
  if (!IsVesaMode(mode)) return kVbeFailed;
  const GraphicsGeometry geometry = *GraphicsGeometryOf(mode);
  info = VbeModeInfo{};
  info.mode_attributes = 0x1F;  // supported, extended info, BIOS output, colour, graphics
  info.window_a_attributes = 0x07;
  info.window_b_attributes = 0x00;
  info.window_granularity_kb = kWindowGranularityKb;
  info.window_size_kb = kWindowGranularityKb;
  info.window_a_segment = 0xA000;
  info.window_b_segment = 0x0000;
  info.bytes_per_scan_line = static_cast<uint16_t>(geometry.bytes_per_line);
  info.x_resolution = static_cast<uint16_t>(geometry.width);
  info.y_resolution = static_cast<uint16_t>(geometry.height);
  info.x_char_size = 8;
  info.y_char_size = 16;
  info.number_of_planes = 1;
  info.bits_per_pixel = 8;
  info.number_of_banks = 1;
  info.memory_model = 4;
  info.bank_size_kb = 0;
  const uint32_t page_bytes = static_cast<uint32_t>(geometry.bytes_per_line * geometry.height);
  info.number_of_image_pages = static_cast<uint8_t>(kVideoMemoryBytes / page_bytes - 1);
  return kVbeSuccess;
}

uint16_t VbeSetMode(uint16_t mode) {
  if (!VbeCall(0x02)) return NoVbe(0x02);
  const bool keep_memory = (mode & kVbeKeepMemory) != 0;
  const auto number = static_cast<uint16_t>(mode & 0x7FFF);
  if (number < 0x100) {
    if (number != kModeText80x25 && number != kMode320x200) return kVbeFailed;
    M().SetVideoMode(static_cast<uint8_t>(number | (keep_memory ? 0x80 : 0)));
    return kVbeSuccess;
  }
  if (!IsVesaMode(number)) return kVbeFailed;
  M().SetGraphicsMode(number, keep_memory);
  return kVbeSuccess;
}

uint16_t VbeGetMode(uint16_t& mode) {
  if (!VbeCall(0x03)) return NoVbe(0x03);
  mode = M().vga().mode();
  return kVbeSuccess;
}

uint16_t VbeSetWindow(uint8_t window, uint16_t position) {
  if (!VbeCall(0x05)) return NoVbe(0x05);
  if (window != 0 || position >= kVideoMemoryBytes / kWindowBytes) return kVbeFailed;
  M().vga().set_window_a(position);
  return kVbeSuccess;
}

uint16_t VbeGetWindow(uint8_t window, uint16_t& position) {
  if (!VbeCall(0x05)) return NoVbe(0x05);
  if (window != 0) return kVbeFailed;
  position = M().vga().window_a();
  return kVbeSuccess;
}

}  // namespace bios

// ---- the VESA driver kit
// ---------------------------------------------------------------------------

namespace vesa {

uint16_t VesaOpenMode(uint16_t mode, bool clear) {
  VesaKitState& kit = M().vesa_kit();
  kit = VesaKitState{};
  bios::VbeControllerInfo controller;
  uint16_t status = bios::VbeGetControllerInfo(controller);
  if (status != bios::kVbeSuccess) return status;
  if (controller.signature != std::array<char, 4>{'V', 'E', 'S', 'A'}) return bios::kVbeFailed;
  bios::VbeModeInfo info;
  status = bios::VbeGetModeInfo(mode, info);
  if (status != bios::kVbeSuccess) return status;
  status = bios::VbeSetMode(clear ? mode : static_cast<uint16_t>(mode | bios::kVbeKeepMemory));
  if (status != bios::kVbeSuccess) return status;
  status = bios::VbeSetWindow(0, 0);
  if (status != bios::kVbeSuccess) return status;
  kit.open = true;
  kit.width = info.x_resolution;
  kit.height = info.y_resolution;
  kit.bytes_per_scan_line = info.bytes_per_scan_line;
  kit.granularity_kb = std::max<uint16_t>(1, info.window_granularity_kb);
  kit.bank = 0;
  return 0;
}

void VesaPutPixel(int x, int y, uint8_t colour) {
  VesaKitState& kit = M().vesa_kit();
  if (!kit.open || x < 0 || y < 0 || x >= kit.width || y >= kit.height) return;
  const uint32_t offset =
      static_cast<uint32_t>(y) * kit.bytes_per_scan_line + static_cast<uint32_t>(x);
  const auto bank = static_cast<int>(offset / kWindowBytes);
  if (bank != kit.bank) {
    bios::VbeSetWindow(
        0, static_cast<uint16_t>(static_cast<uint32_t>(bank) * 64 / kit.granularity_kb));
    kit.bank = bank;
  }
  Segment(0xA000)[offset % kWindowBytes] = colour;
}

}  // namespace vesa
}  // namespace pc
