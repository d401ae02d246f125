// Code page 437, the PC's character set, and Unicode.
//
// The text dump, the terminal front end and the screen compiler all need the same table: a glyph
// on the screen is a CP437 byte, and what a person reads or types in an editor is Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// The Unicode character shown for a CP437 byte. Control codes 0x01-0x1F and 0x7F map to the
// graphic glyphs the VGA ROM draws for them; 0x00, 0x20 and 0xFF (all blank cells) map to a space.
char32_t Cp437ToUnicode(uint8_t code);

// The CP437 byte whose glyph is this Unicode character, or nothing when CP437 has no such glyph.
// Accepts the ambiguous alternatives too (ß and β both give 0xE1). A space gives 0x20.
std::optional<uint8_t> UnicodeToCp437(char32_t ch);

// Appends the UTF-8 encoding of ch.
void AppendUtf8(std::string& out, char32_t ch);

// Decodes one UTF-8 character from the front of text and removes it. Returns nothing (and
// removes one byte) on a malformed sequence.
std::optional<char32_t> TakeUtf8(std::string_view& text);

}  // namespace pc
