// What the terminal the program runs in can do, found as tmux and neovim find it: terminfo (read
// through the ncurses library) first, COLORTERM as the override, --colors for the user. And the
// one function that turns a colour into the terminal's SGR codes at whatever depth it has.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

struct Rgb24 {
  uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb24&, const Rgb24&) = default;
};

enum class ColourDepth : uint8_t {
  k16,     // the 8 colours and their bright forms (SGR 30-37, 90-97, 40-47, 100-107)
  k256,    // xterm's 256 colours: the 6x6x6 cube and the grey ramp (SGR 38;5 / 48;5)
  k24Bit,  // any colour (SGR 38;2 / 48;2)
};

// "--colors=24bit|256|16": the depth named, or nothing for anything else.
std::optional<ColourDepth> ParseColourDepth(std::string_view name);

// The depth to draw in: the one forced by --colors; 24-bit where COLORTERM says truecolor or
// 24bit, or terminfo says so (the RGB or Tc flag, or a setrgbf string); 256 where terminfo has at
// least 256 colours; 16 otherwise.
ColourDepth ChooseColourDepth(std::optional<ColourDepth> forced, std::string_view colorterm,
                              bool terminfo_direct_colour, int terminfo_colours);

struct TerminalCaps {
  ColourDepth colours = ColourDepth::k24Bit;
  bool cursor_shape = false;  // the terminal takes DECSCUSR (CSI n SP q): terminfo's Ss
  // The locale's character set is UTF-8; otherwise glyphs are written in the locale's own
  // character set where it has them, and as ASCII look-alikes where not.
  bool utf8 = true;
  std::string charset = "UTF-8";  // the locale's character set (nl_langinfo(CODESET))
};

// Reads terminfo for $TERM on standard output and the locale's character set. A terminal that
// terminfo does not know is taken as a 16-colour one without cursor shapes.
TerminalCaps DetectTerminalCaps(std::optional<ColourDepth> forced);

// The palette index at each reduced depth nearest to a colour: one of the 16 (VGA's colours in
// ANSI order: black, red, green, brown, blue, magenta, cyan, grey, then their bright forms), one
// of the cube's 216 or the ramp's 24 greys (16-255).
int NearestOf16(Rgb24 colour);
int NearestOf256(Rgb24 colour);

// Appends the SGR sequence that sets these two colours at the depth given.
void AppendColours(std::string& out, const Rgb24& foreground, const Rgb24& background,
                   ColourDepth depth);

}  // namespace pc
