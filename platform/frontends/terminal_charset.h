// The character set a terminal writes and reads, as the person's locale names it. In UTF-8 every
// CP437 glyph is written as its Unicode character. In any other set a glyph takes one byte: the
// set's own where the set has the glyph, else an ASCII look-alike (box drawing as + - = |, shades
// as a ramp of . : #). Never a control byte (C0, DEL or C1), and never a character of two bytes,
// which East Asian terminals draw two cells wide. Keys typed in a set of one byte per character
// are read back in it.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

class TerminalCharset {
 public:
  // UTF-8.
  TerminalCharset() = default;

  // The set of this name (iconv's name, as nl_langinfo(CODESET) gives it: "UTF-8",
  // "ISO-8859-1", "KOI8-R", "ANSI_X3.4-1968" for the C locale). A set iconv does not know is
  // taken as ASCII.
  static TerminalCharset Named(std::string_view name);

  bool utf8() const { return utf8_; }

  // Appends a glyph (a CP437 character as Unicode, as Cp437ToUnicode gives it) as this terminal
  // shows it. A character CP437 has not is written as "?".
  void AppendGlyph(std::string& out, char32_t glyph) const;

  // Whether the glyph is written as itself rather than as a look-alike.
  bool HasGlyph(char32_t glyph) const;

  // The character a byte of 0x80-0xFF from the terminal stands for, in a set of one byte per
  // character; nothing for a byte that is no character there (a C1 control, a byte the set leaves
  // out, any byte of a set of several bytes per character). Not for UTF-8, which is decoded as
  // such.
  std::optional<char32_t> CharacterOfByte(uint8_t byte) const;

 private:
  bool utf8_ = true;
  std::array<char, 256> glyph_bytes_{};     // by CP437 code: the byte written
  std::bitset<256> own_glyph_;              // by CP437 code: the byte is the set's own glyph
  std::array<char32_t, 128> high_bytes_{};  // 0x80-0xFF read: the character, 0 for none
};

// The ASCII character that looks most like a CP437 glyph: the glyph itself for 0x20-0x7E, a
// plain letter for an accented one, "+" "-" "=" "|" for box drawing, "." ":" "#" for the shades.
// Always printable ASCII.
char AsciiLookAlike(uint8_t code);

}  // namespace pc
