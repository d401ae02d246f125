#include "platform/frontends/pc_keys.h"

#include <array>

#include "platform/cp437.h"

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

namespace {

// USB usages 0x04-0x38 (letters A-Z, digits 1-0, Enter, Esc, Backspace, Tab, Space and the
// punctuation keys up to "/"), in usage order.
constexpr std::array<uint8_t, 0x39 - 0x04> kMainBlock = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // A-M
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // N-Z
    0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,                    // 1-0
    0x1C, 0x01, 0x0E, 0x0F, 0x39,                          // Enter Esc Backspace Tab Space
    0x0C, 0x0D, 0x1A, 0x1B, 0x2B, 0x2B, 0x27, 0x28, 0x29,  // - = [ ] \ # ; ' `
    0x33, 0x34, 0x35,                                      // , . /
};

// USB usages 0x54-0x63: the keypad's / * - + Enter 1-9 0 and the point.
constexpr std::array<uint8_t, 0x64 - 0x54> kKeypad = {
    0x35, 0x37, 0x4A, 0x4E, 0x1C, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52, 0x53,
};

char32_t Lower(char32_t ch) {
  return ch >= U'A' && ch <= U'Z' ? ch - U'A' + U'a' : ch;
}

}  // namespace

uint8_t ScanCodeOfUsbKey(int usb_usage) {
  if (usb_usage >= 0x04 && usb_usage < 0x39) return kMainBlock[static_cast<size_t>(usb_usage - 4)];
  if (usb_usage >= 0x54 && usb_usage < 0x64) return kKeypad[static_cast<size_t>(usb_usage - 0x54)];
  if (usb_usage == 0x64) return 0x56;  // the key beside the left Shift on European keyboards
  return 0;
}

std::optional<KeyStroke> TypedCharacter(char32_t ch, uint8_t scan_code) {
  if (ch < 0x20 || ch == 0x7F) return std::nullopt;
  const std::optional<uint8_t> code = UnicodeToCp437(ch);
  if (!code) return std::nullopt;
  if (scan_code == 0 && *code < 0x80) return KeyForCharacter(*code);
  return KeyStroke{*code, scan_code};
}

std::vector<KeyStroke> KeysOfPress(const HostKeyPress& press, std::string_view text) {
  std::vector<KeyStroke> keys;
  const KeyModifiers& modifiers = press.modifiers;
  std::string_view rest = text;
  const std::optional<char32_t> first = rest.empty() ? std::nullopt : TakeUtf8(rest);
  // Ctrl and the left Alt make combinations; AltGr makes the layout's characters, except on a
  // layout where the right Alt is a plain Alt and the text is just the key's own character.
  const bool combination = modifiers.ctrl || press.left_alt ||
                           (modifiers.alt && (!first || Lower(*first) == Lower(press.base)));
  if (first && !combination) {
    rest = text;
    while (!rest.empty()) {
      const std::optional<char32_t> ch = TakeUtf8(rest);
      if (ch) {
        if (std::optional<KeyStroke> key = TypedCharacter(*ch, press.scan_code))
          keys.push_back(*key);
      }
    }
    return keys;
  }
  if (press.special) {
    keys.push_back(BiosKey(*press.special, modifiers));
  } else if ((modifiers.ctrl || modifiers.alt) && press.base >= 0x20 && press.base <= 0x7E) {
    if (std::optional<KeyStroke> key =
            BiosKeyForCharacter(static_cast<char>(press.base), modifiers)) {
      keys.push_back(*key);
    }
  }
  return keys;
}

}  // namespace pc
