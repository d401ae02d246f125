// The fades: every step writes the whole colour table as the saved one scaled to a level, so a
// fade in starts black and ends exactly on the saved colours.
#include "appform/appform.h"

namespace appform {

void SavePalette() {
  pc::PortOut(0x3C7, 0);
  for (uint8_t& component : Program().saved_palette) component = pc::PortIn(0x3C9);
}

void SetPaletteLevel(uint8_t level) {
  pc::PortOut(0x3C8, 0);
  for (const uint8_t component : Program().saved_palette) {
    pc::PortOut(0x3C9, static_cast<uint8_t>(component * level / 63));
  }
}

void FadePaletteIn(uint16_t pause_ms) {
  for (int level = 0; level <= 63; ++level) {
    WaitRetraceEnd();
    SetPaletteLevel(static_cast<uint8_t>(level));
    BiosWait(pause_ms);
  }
}

void FadePaletteOut(uint16_t pause_ms) {
  for (int level = 63; level >= 0; --level) {
    WaitRetraceEnd();
    SetPaletteLevel(static_cast<uint8_t>(level));
    BiosWait(pause_ms);
  }
}

}  // namespace appform
