#include "platform/frontends/pc_keys.h"

#include <array>

namespace pc {
namespace {

// Scan code and character alone, with Shift, Ctrl and Alt (a zero scan code: no code of its own).
struct BiosRow {
  KeyStroke plain, shift, ctrl, alt;
};

constexpr KeyStroke K(uint8_t character, uint8_t scan_code) {
  return {character, scan_code};
}
constexpr KeyStroke kNone{};

constexpr BiosRow FunctionKey(int n) {
  const auto i = static_cast<uint8_t>(n - 1);
  return {K(0, static_cast<uint8_t>(0x3B + i)), K(0, static_cast<uint8_t>(0x54 + i)),
          K(0, static_cast<uint8_t>(0x5E + i)), K(0, static_cast<uint8_t>(0x68 + i))};
}

// In the order of PcKey. The grey keys report character 0 through int 16h AH=00h.
constexpr std::array<BiosRow, 25> kRows = {{
    {K(0x1B, 0x01), K(0x1B, 0x01), K(0x1B, 0x01), kNone},          // Esc
    {K(0x0D, 0x1C), K(0x0D, 0x1C), K(0x0A, 0x1C), kNone},          // Enter
    {K(0x08, 0x0E), K(0x08, 0x0E), K(0x7F, 0x0E), kNone},          // Backspace
    {K(0x09, 0x0F), K(0x00, 0x0F), kNone, kNone},                  // Tab
    {K(0x20, 0x39), K(0x20, 0x39), K(0x20, 0x39), K(0x20, 0x39)},  // Space
    FunctionKey(1),
    FunctionKey(2),
    FunctionKey(3),
    FunctionKey(4),
    FunctionKey(5),
    FunctionKey(6),
    FunctionKey(7),
    FunctionKey(8),
    FunctionKey(9),
    FunctionKey(10),
    {K(0, 0x47), kNone, K(0, 0x77), kNone},  // Home
    {K(0, 0x48), kNone, kNone, kNone},       // Up
    {K(0, 0x49), kNone, K(0, 0x84), kNone},  // PgUp
    {K(0, 0x4B), kNone, K(0, 0x73), kNone},  // Left
    {K(0, 0x4D), kNone, K(0, 0x74), kNone},  // Right
    {K(0, 0x4F), kNone, K(0, 0x75), kNone},  // End
    {K(0, 0x50), kNone, kNone, kNone},       // Down
    {K(0, 0x51), kNone, K(0, 0x76), kNone},  // PgDn
    {K(0, 0x52), kNone, kNone, kNone},       // Ins
    {K(0, 0x53), kNone, kNone, kNone},       // Del
}};

}  // namespace

KeyStroke BiosKey(PcKey key, KeyModifiers modifiers) {
  const BiosRow& row = kRows[static_cast<size_t>(key)];
  // The BIOS looks at Alt first, then Ctrl, then Shift.
  const KeyStroke chosen = modifiers.alt     ? row.alt
                           : modifiers.ctrl  ? row.ctrl
                           : modifiers.shift ? row.shift
                                             : row.plain;
  return chosen.scan_code != 0 ? chosen : row.plain;
}

std::optional<KeyStroke> BiosKeyForCharacter(char ch, KeyModifiers modifiers) {
  if (ch < 0x20 || ch > 0x7E) return std::nullopt;
  const KeyStroke typed = KeyForCharacter(static_cast<uint8_t>(ch));
  char lower = ch;
  if (ch >= 'A' && ch <= 'Z') lower = static_cast<char>(ch - 'A' + 'a');
  if (modifiers.alt) {
    if (lower >= 'a' && lower <= 'z') return KeyStroke{0, typed.scan_code};
    if (ch >= '1' && ch <= '9') return KeyStroke{0, static_cast<uint8_t>(0x78 + (ch - '1'))};
    if (ch == '0') return KeyStroke{0, 0x81};
    if (ch == '-') return KeyStroke{0, 0x82};
    if (ch == '=') return KeyStroke{0, 0x83};
    return std::nullopt;
  }
  if (modifiers.ctrl) {
    if (lower >= 'a' && lower <= 'z') {
      return KeyStroke{static_cast<uint8_t>(lower - 'a' + 1), typed.scan_code};
    }
    switch (ch) {
      case '[':
        return KeyStroke{0x1B, 0x1A};
      case ']':
        return KeyStroke{0x1D, 0x1B};
      case '\\':
        return KeyStroke{0x1C, 0x2B};
      case '-':
        return KeyStroke{0x1F, 0x0C};
      case '6':
        return KeyStroke{0x1E, 0x07};
      case '2':
        return KeyStroke{0x00, 0x03};
      case ' ':
        return KeyStroke{0x20, 0x39};
      default:
        return std::nullopt;
    }
  }
  return typed;
}

}  // namespace pc
