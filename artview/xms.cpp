/*
 * Wraps the extended-memory driver's requests. XmsDetect must run first, since every later call
 * goes through the entry point it stores in the shared XmsState. Each request puts its function
 * number in AH and reads the driver's reply, where an AX of 1 means success.
 */
#include "artview/xms.h"

namespace artview {
namespace {

constexpr uint8_t kInstalled = 0x80;

// The function number goes in the high byte of AX: for example, 0x0B becomes 0x0B00.
uint16_t Function(uint8_t function) {
  return static_cast<uint16_t>(function << 8);
}

}  // namespace

XmsState& TheXms() {
  static XmsState state;
  return state;
}

void XmsDetect() {
  XmsState& xms = TheXms();
  // The state is reset first, so a failed check leaves the entry zero and both flags false.
  xms = XmsState{};
  xms.driver_present = pc::xms::InstallationCheck() == kInstalled;
  if (!xms.driver_present) return;
  xms.entry = pc::xms::EntryPoint();
  const pc::xms::Registers version =
      pc::xms::Call(xms.entry, {.ax = Function(pc::xms::kGetVersion)});
  // The version call reports in DX whether the high memory area exists, and only a value of
  // exactly 1 sets the flag.
  xms.hma_present = version.dx == 1;
}

uint16_t XmsAllocate(uint16_t kilobytes) {
  const pc::xms::Registers result =
      pc::xms::Call(TheXms().entry, {.ax = Function(pc::xms::kAllocate), .dx = kilobytes});
  // On success DX holds the new handle; otherwise 0 is returned, which callers take as no block.
  return result.ax == 1 ? result.dx : 0;
}

bool XmsCopyTo(uint16_t handle, std::span<const uint8_t> source, uint32_t offset) {
  // A handle of 0 means conventional memory, which is addressed by the span rather than by handle
  // and offset.
  const pc::xms::MoveStruct move{.length = static_cast<uint32_t>(source.size()),
                                 .source_handle = 0,
                                 .source_offset = 0,
                                 .source_memory = source,
                                 .dest_handle = handle,
                                 .dest_offset = offset,
                                 .dest_memory = {}};
  return pc::xms::Call(TheXms().entry, {.ax = Function(pc::xms::kMove)}, &move).ax == 1;
}

bool XmsCopyFrom(uint16_t handle, uint32_t offset, std::span<uint8_t> destination) {
  const pc::xms::MoveStruct move{.length = static_cast<uint32_t>(destination.size()),
                                 .source_handle = handle,
                                 .source_offset = offset,
                                 .source_memory = {},
                                 .dest_handle = 0,
                                 .dest_offset = 0,
                                 .dest_memory = destination};
  return pc::xms::Call(TheXms().entry, {.ax = Function(pc::xms::kMove)}, &move).ax == 1;
}

bool XmsFree(uint16_t handle) {
  return pc::xms::Call(TheXms().entry, {.ax = Function(pc::xms::kFree), .dx = handle}).ax == 1;
}

}  // namespace artview
