/*
 * Keeps one saved copy of the 256-entry colour table and steps the live table toward black or back
 * toward that copy, reading and writing it through the DAC ports. SavePalette has to run before
 * FadeFromBlack: with the saved copy still zero, no component is ever raised. Each fade step first
 * waits for a retrace, so the table changes once per frame.
 */
#include "screen/palette.h"

#include "platform/pc.h"

namespace screen {

SavedPalette& TheSavedPalette() {
  static SavedPalette saved{};
  return saved;
}

// Any retrace already in progress is waited out first, so a call made during one returns at the
// start of the next rather than at once.
void WaitRetrace() {
  while (pc::PortIn(0x3DA) & 8) {
  }
  while (!(pc::PortIn(0x3DA) & 8)) {
  }
}

void ReadDacColour(uint8_t entry, uint8_t& red, uint8_t& green, uint8_t& blue) {
  pc::PortOut(0x3C7, entry);
  red = pc::PortIn(0x3C9);
  green = pc::PortIn(0x3C9);
  blue = pc::PortIn(0x3C9);
}

void WriteDacColour(uint8_t entry, uint8_t red, uint8_t green, uint8_t blue) {
  pc::PortOut(0x3C8, entry);
  pc::PortOut(0x3C9, red);
  pc::PortOut(0x3C9, green);
  pc::PortOut(0x3C9, blue);
}

void SavePalette() {
  SavedPalette& saved = TheSavedPalette();
  for (int entry = 0; entry < 256; ++entry) {
    const auto i = static_cast<size_t>(entry * 3);
    ReadDacColour(static_cast<uint8_t>(entry), saved[i], saved[i + 1], saved[i + 2]);
  }
}

void FadeToBlack() {
  for (int step = 0; step < 64; ++step) {
    WaitRetrace();
    for (int entry = 1; entry < 256; ++entry) {
      uint8_t rgb[3];
      ReadDacColour(static_cast<uint8_t>(entry), rgb[0], rgb[1], rgb[2]);
      for (uint8_t& component : rgb) {
        // A component already at 0 stays there; since components are 6 bits (at most 63), 64 steps
        // bring every one to 0.
        if (component > 0) --component;
      }
      WriteDacColour(static_cast<uint8_t>(entry), rgb[0], rgb[1], rgb[2]);
    }
  }
}

void BlackPalette() {
  WaitRetrace();
  for (int entry = 0; entry < 256; ++entry) WriteDacColour(static_cast<uint8_t>(entry), 0, 0, 0);
}

void FadeFromBlack() {
  const SavedPalette& saved = TheSavedPalette();
  for (int step = 0; step < 64; ++step) {
    WaitRetrace();
    for (int entry = 0; entry < 256; ++entry) {
      uint8_t rgb[3];
      ReadDacColour(static_cast<uint8_t>(entry), rgb[0], rgb[1], rgb[2]);
      for (int c = 0; c < 3; ++c) {
        // Each component stops at its saved value: one saved at 42 and starting from 0 reaches 42
        // on step 42 and stays there for the remaining 22 steps.
        if (rgb[c] < saved[static_cast<size_t>(entry * 3 + c)]) ++rgb[c];
      }
      WriteDacColour(static_cast<uint8_t>(entry), rgb[0], rgb[1], rgb[2]);
    }
  }
}

}  // namespace screen
