// The keys of a PC keyboard as the BIOS reports them (character and scan code), for the live front
// ends: the window and the terminal each name the key that was pressed, this table says what a
// DOS program reads for it.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/key_script.h"

namespace pc {

// Keys that do not simply type a character.
enum class PcKey : uint8_t {
  kEsc,
  kEnter,
  kBackspace,
  kTab,
  kSpace,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kHome,
  kUp,
  kPgUp,
  kLeft,
  kRight,
  kEnd,
  kDown,
  kPgDn,
  kIns,
  kDel,
};

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// What int 16h returns for key with the modifiers held. A combination the BIOS has no code of its
// own for (Alt+Up, Ctrl+Esc) gives the key's plain code, as the nearest thing a program can read.
KeyStroke BiosKey(PcKey key, KeyModifiers modifiers);

// The key typing the ASCII character ch (as on a US keyboard, 0x20-0x7E) with Ctrl or Alt held:
// Ctrl+letter is 1-26 with the letter's scan code, Alt+letter is its scan code with 0. Without
// Ctrl and Alt it is the character itself (KeyForCharacter). Nothing when the BIOS has no code
// for the combination (Ctrl+1, Alt+;).
std::optional<KeyStroke> BiosKeyForCharacter(char ch, KeyModifiers modifiers);

}  // namespace pc
