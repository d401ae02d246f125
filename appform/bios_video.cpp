// The program's own small screen and timing operations, straight on the BIOS and the VGA.
#include <algorithm>

#include "appform/appform.h"
#include "screen/text_screen.h"

namespace appform {

Appform& Program() {
  static Appform program;
  return program;
}

void ResetVideoMode() {
  pc::bios::SetVideoMode(pc::bios::GetVideoMode());
}

void BiosGotoXY(int column, int row) {
  column = std::clamp(column, 1, 80);
  row = std::clamp(row, 1, 25);
  pc::bios::SetCursorPosition(static_cast<uint8_t>(column - 1), static_cast<uint8_t>(row - 1));
}

void BiosWait(uint16_t milliseconds) {
  pc::bios::Wait(uint32_t{milliseconds} * 1000);
}

uint8_t BiosReadKey() {
  return pc::bios::ReadKey().character;
}

void BlankHomeCell() {
  BiosGotoXY(1, 1);
  screen::SetForeground(0);
  pc::Write(' ');
  BiosGotoXY(1, 1);
}

void WaitRetraceEnd() {
  while (!(pc::PortIn(0x3DA) & 8)) {
  }
  while (pc::PortIn(0x3DA) & 8) {
  }
}

}  // namespace appform
