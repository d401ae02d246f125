/*
 * Moves the visible part of text memory by writing the CRT controller's start address and preset
 * row scan through port 0x3D4, timing the writes against the retrace bit of port 0x3DA.
 * SetScrollLine splits a scan-line position into whole rows and a remainder. ScrollIn and
 * ScrollOut instead step the row with SetDisplayStart and the scan line within it with SetRowScan,
 * pausing after each step.
 */
#include "screen/scroll.h"

#include "platform/pc.h"

namespace screen {
namespace {

// One turn of the empty loop of ShortPause on the machines of the time (a 486 at 33 MHz: a
// decrement and a conditional jump, about 13 clocks).
constexpr uint32_t kCountDownTurnNs = 400;
constexpr int kShortPauseTurns = 250;

bool InRetrace() { return (pc::PortIn(0x3DA) & 8) != 0; }

void WriteStartAddress(uint16_t address) {
  // Each word sent carries the register index in its low byte and the value in its high byte:
  // address 400 (0x0190) goes out as 0x010C, then 0x900D.
  pc::PortOutWord(0x3D4, static_cast<uint16_t>(0x0C | (address & 0xFF00)));
  pc::PortOutWord(0x3D4, static_cast<uint16_t>(0x0D | (address & 0x00FF) << 8));
}

}  // namespace

void SetScrollLine(uint16_t scan_line) {
  WriteStartAddress(static_cast<uint16_t>(scan_line / 16 * 80));
  while (!InRetrace()) {
  }
  pc::PortOutWord(0x3D4, static_cast<uint16_t>(0x08 | (scan_line % 16) << 8));
  while (InRetrace()) {
  }
}

void SetDisplayStart(uint16_t address) {
  while (InRetrace()) {
  }
  WriteStartAddress(address);
  while (InRetrace()) {
  }
}

void SetRowScan(uint8_t row_scan) {
  while (!InRetrace()) {
  }
  pc::PortOutWord(0x3D4, static_cast<uint16_t>(0x08 | row_scan << 8));
}

void ShortPause() { pc::SpendCpuTime(kCountDownTurnNs * kShortPauseTurns); }

void ScrollIn() {
  for (int row = 25; row >= 0; --row) {
    SetDisplayStart(static_cast<uint16_t>(row * 80));
    for (int scan = 15; scan >= 0; --scan) {
      SetRowScan(static_cast<uint8_t>(scan));
      ShortPause();
    }
  }
}

void ScrollOut() {
  for (int row = 0; row <= 25; ++row) {
    SetDisplayStart(static_cast<uint16_t>(row * 80));
    for (int scan = 0; scan <= 15; ++scan) {
      SetRowScan(static_cast<uint8_t>(scan));
      ShortPause();
    }
  }
}

}  // namespace screen
