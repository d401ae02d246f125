// The keys of a PC keyboard as the BIOS reports them (character and scan code), for the live front
// ends: the window and the terminal each name the key that was pressed, this table says what a
// DOS program reads for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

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

// The PC (set 1) scan code of the key at a position of the USB keyboard table (SDL's scan codes
// are these positions): the key's place, whatever the layout prints on it. 0 for a key the PC
// keyboard has not.
uint8_t ScanCodeOfUsbKey(int usb_usage);

// The key that typed character ch, as a keyboard driver for the person's layout reports it: the
// character's CP437 code with the scan code of the key pressed. Nothing for a character CP437 has
// not, or a control character (no layout types one as text).
std::optional<KeyStroke> TypedCharacter(char32_t ch, uint8_t scan_code);

// A key pressed on the window's keyboard, as the host reports it.
struct HostKeyPress {
  std::optional<PcKey> special;  // a key with a BIOS code of its own (arrows, Enter, Space ...)
  char32_t base = 0;             // what the key types alone in the layout (0: nothing, a dead key)
  uint8_t scan_code = 0;         // its PC scan code (ScanCodeOfUsbKey)
  KeyModifiers modifiers;        // alt: either Alt key (the right one may be AltGr)
  bool left_alt = false;         // the left Alt key is among them
};

// What the BIOS buffer receives for a press and the text the layout made of it (UTF-8, empty when
// none). A character the layout made types that character (AltGr+Q on a German keyboard is "@",
// a dead key then Space the accent); a combination with Ctrl or Alt is the BIOS's Ctrl+key or
// Alt+key only where no character comes of it: the text of Ctrl+key, of the left Alt+key, and of
// a right Alt that is a plain Alt (the key's own character) is not typed.
std::vector<KeyStroke> KeysOfPress(const HostKeyPress& press, std::string_view text);

}  // namespace pc
