// artview's use of extended memory: the driver found once at start-up, then one block per
// graphics view, filled and read two or 160 bytes at a time.
#pragma once

#include <cstdint>
#include <span>

#include "platform/pc.h"

namespace artview {

struct XmsState {
  bool driver_present = false;
  bool hma_present = false;
  pc::xms::FarPointer entry;  // 0000:0000 without a driver: every request then fails
};
XmsState& TheXms();

// The multiplex interrupt's check, the driver's entry point and its version.
void XmsDetect();
// A block of kilobytes; 0 when none can be had (no driver, no free memory, no handle).
uint16_t XmsAllocate(uint16_t kilobytes);
// Copies the bytes of source (an even number) to offset of the block; false when the driver
// refuses.
bool XmsCopyTo(uint16_t handle, std::span<const uint8_t> source, uint32_t offset);
// Copies destination.size() bytes (an even number) from offset of the block.
bool XmsCopyFrom(uint16_t handle, uint32_t offset, std::span<uint8_t> destination);
bool XmsFree(uint16_t handle);

}  // namespace artview
