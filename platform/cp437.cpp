/*
 * Translates between CP437 bytes and the Unicode characters that match the ROM font's glyphs,
 * including the control-range pictures. It also provides the UTF-8 encoding and decoding used to
 * carry that text. The reverse mapping accepts some alternative characters for the same glyphs.
 * Both directions share the kLow and kHigh tables, so a byte and its character round-trip except
 * for the blank glyphs.
 */
#include "platform/cp437.h"

#include <array>
#include <utility>

namespace pc {
namespace {

// Glyphs of bytes 0x00-0x1F as the ROM font draws them (0x00 is blank).
constexpr std::array<char32_t, 32> kLow = {
    U' ',     U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

// Bytes 0x80-0xFF; 0xFF (a blank glyph) is shown as a space.
constexpr std::array<char32_t, 128> kHigh = {
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U' '};

// Other spellings of the same glyphs, accepted when text is turned back into CP437.
constexpr std::array<std::pair<char32_t, uint8_t>, 8> kAlternatives = {{{U'\u03B2', 0xE1},
                                                                        {U'\u03BC', 0xE6},
                                                                        {U'\u00F0', 0xEB},
                                                                        {U'\u03D5', 0xED},
                                                                        {U'\u2205', 0xED},
                                                                        {U'\u2208', 0xEE},
                                                                        {U'\u00A0', 0xFF},
                                                                        {U'\u2302', 0x7F}}};

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) {
  if (code < 0x20) return kLow[code];
  // 0x7F has a glyph of its own, not the DEL control.
  if (code == 0x7F) return U'\u2302';
  if (code >= 0x80) return kHigh[code - 0x80];
  // 0x20-0x7E are ASCII and map to themselves.
  return static_cast<char32_t>(code);
}

std::optional<uint8_t> UnicodeToCp437(char32_t ch) {
  // The space is answered here, so it never maps back to the blank glyphs 0x00 or 0xFF.
  if (ch >= 0x20 && ch < 0x7F) return static_cast<uint8_t>(ch);
  for (int code = 1; code < 0x20; ++code) {
    if (kLow[code] == ch) return static_cast<uint8_t>(code);
  }
  for (int i = 0; i < 127; ++i) {  // 0xFF is blank and has no glyph of its own
    if (kHigh[i] == ch) return static_cast<uint8_t>(0x80 + i);
  }
  // Alternatives are tried only after the main tables, so a character in both resolves to its
  // table byte.
  for (const auto& [alt, code] : kAlternatives) {
    if (alt == ch) return code;
  }
  return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    // Example: U+00E9 becomes 0xC3 0xA9.
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    // Example: U+2592 becomes 0xE2 0x96 0x92.
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

std::optional<char32_t> TakeUtf8(std::string_view& text) {
  // Empty input also yields nullopt, and callers can tell it from a malformed sequence by the view
  // being empty.
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<uint8_t>(text[0]);
  int extra = 0;
  char32_t ch = 0;
  if (lead < 0x80) {
    ch = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, ch = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, ch = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, ch = lead & 0x07;
  } else {
    // A stray continuation byte or an invalid lead byte is dropped on its own. Decoding then
    // resumes at the next byte.
    text.remove_prefix(1);
    return std::nullopt;
  }
  if (text.size() < static_cast<size_t>(extra) + 1) {
    text.remove_prefix(1);
    return std::nullopt;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<uint8_t>(text[i]);
    // On a bad continuation byte only the lead byte is consumed, so that byte is examined again as
    // a possible lead.
    if ((next & 0xC0) != 0x80) {
      text.remove_prefix(1);
      return std::nullopt;
    }
    ch = (ch << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and code points past Unicode are malformed too.
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  // Example: 0xC0 0x80 decodes to 0, which is below 0x80 for a 2-byte form, so it is rejected.
  if (ch < kSmallest[extra] || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) {
    text.remove_prefix(1);
    return std::nullopt;
  }
  // Only a well-formed sequence consumes all of its bytes.
  text.remove_prefix(static_cast<size_t>(extra) + 1);
  return ch;
}

}  // namespace pc
