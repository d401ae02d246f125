/*
 * Works out what the terminal on standard output can do and turns colours into SGR escape codes
 * for it. DetectTerminalCaps reads terminfo through ncurses, passes its answers with COLORTERM and
 * any forced depth to ChooseColourDepth, and reads the character set the environment's locale
 * names. AppendColours writes one CSI…m sequence setting both colours, reducing each to the
 * nearest palette index first when the depth is 256 or 16. Both reductions measure closeness with
 * the same weighted distance.
 */
#include "platform/frontends/terminal_caps.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

// ncurses' terminfo interface; its header defines many short macros, so it comes last.
#include <curses.h>
#include <term.h>

namespace pc {
namespace {

// VGA's 16 text colours in ANSI order (ANSI 3 is VGA's brown, 8-15 the bright forms).
constexpr std::array<Rgb24, 16> kSixteen = {{
    {0, 0, 0},
    {170, 0, 0},
    {0, 170, 0},
    {170, 85, 0},
    {0, 0, 170},
    {170, 0, 170},
    {0, 170, 170},
    {170, 170, 170},
    {85, 85, 85},
    {255, 85, 85},
    {85, 255, 85},
    {255, 255, 85},
    {85, 85, 255},
    {255, 85, 255},
    {85, 255, 255},
    {255, 255, 255},
}};

// The levels of xterm's colour cube (16 + 36 r + 6 g + b) and its grey ramp (232-255).
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// The squared differences stay well inside int: at most 9 × 255², about 585,000.
int DistanceSquared(Rgb24 a, Rgb24 b) {
  const int red = a.red - b.red;
  const int green = a.green - b.green;
  const int blue = a.blue - b.blue;
  // Weighted as the eye sees differences: green most, blue least.
  return 3 * red * red + 4 * green * green + 2 * blue * blue;
}

// Returns the index (0-5) of the closest level, not the level itself. Ties keep the lower index
// because the test is strict: 115 is 20 from both 95 and 135 and gives 1.
int NearestCubeLevel(int value) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (std::abs(kCubeLevels[static_cast<size_t>(i)] - value) <
        std::abs(kCubeLevels[static_cast<size_t>(best)] - value)) {
      best = i;
    }
  }
  return best;
}

void AppendNumber(std::string& out, int value) {
  out += std::to_string(value);
}

// terminfo's answers for the terminal on standard output; nothing when it cannot be read.
struct TerminfoAnswers {
  bool direct_colour = false;
  int colours = 0;
  bool cursor_shape = false;
};

std::optional<TerminfoAnswers> ReadTerminfo() {
  int error = 0;
  // A null name means $TERM. Passing &error makes setupterm return an error instead of ending the
  // program when the terminal is unknown.
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return std::nullopt;
  TerminfoAnswers answers;
  auto has_string = [](const char* name) {
    const char* value = tigetstr(name);
    // tigetstr returns (char*)-1 when the name is not a string capability and null when the
    // terminal lacks it; neither counts.
    return value != nullptr && value != reinterpret_cast<char*>(-1);
  };
  answers.direct_colour = tigetflag("RGB") > 0 || tigetflag("Tc") > 0 || has_string("setrgbf");
  // tigetnum gives negative values for an absent or non-numeric capability, so these become 0
  // colours.
  answers.colours = std::max(tigetnum("colors"), 0);
  answers.cursor_shape = has_string("Ss");
  // Frees the terminal setupterm loaded; the answers are already copied out.
  del_curterm(cur_term);
  return answers;
}

}  // namespace

std::optional<ColourDepth> ParseColourDepth(std::string_view name) {
  if (name == "24bit") return ColourDepth::k24Bit;
  if (name == "256") return ColourDepth::k256;
  if (name == "16") return ColourDepth::k16;
  return std::nullopt;
}

ColourDepth ChooseColourDepth(std::optional<ColourDepth> forced, std::string_view colorterm,
                              bool terminfo_direct_colour, int terminfo_colours) {
  // A forced depth wins over everything detected.
  if (forced) return *forced;
  if (colorterm == "truecolor" || colorterm == "24bit" || terminfo_direct_colour) {
    return ColourDepth::k24Bit;
  }
  if (terminfo_colours >= 256) return ColourDepth::k256;
  return ColourDepth::k16;
}

TerminalCaps DetectTerminalCaps(std::optional<ColourDepth> forced) {
  TerminalCaps caps;
  const std::optional<TerminfoAnswers> terminfo = ReadTerminfo();
  const char* colorterm = std::getenv("COLORTERM");
  caps.colours =
      ChooseColourDepth(forced, colorterm != nullptr ? colorterm : "",
                        terminfo && terminfo->direct_colour, terminfo ? terminfo->colours : 0);
  caps.cursor_shape = terminfo && terminfo->cursor_shape;
  // The locale the person's environment names, without changing the process's own.
  if (const locale_t locale = newlocale(LC_CTYPE_MASK, "", nullptr); locale != nullptr) {
    const char* charset = nl_langinfo_l(CODESET, locale);
    caps.charset = charset != nullptr ? charset : "";
    freelocale(locale);
  } else {
    caps.charset = "ANSI_X3.4-1968";
  }
  // Only these two exact spellings count; "utf-8" does not.
  caps.utf8 = caps.charset == "UTF-8" || caps.charset == "utf8";
  return caps;
}

// On equal distances the lower index stays, as in NearestCubeLevel.
int NearestOf16(Rgb24 colour) {
  int best = 0;
  for (int i = 1; i < 16; ++i) {
    if (DistanceSquared(colour, kSixteen[static_cast<size_t>(i)]) <
        DistanceSquared(colour, kSixteen[static_cast<size_t>(best)])) {
      best = i;
    }
  }
  return best;
}

int NearestOf256(Rgb24 colour) {
  const int red = NearestCubeLevel(colour.red);
  const int green = NearestCubeLevel(colour.green);
  const int blue = NearestCubeLevel(colour.blue);
  const Rgb24 cube = {static_cast<uint8_t>(kCubeLevels[static_cast<size_t>(red)]),
                      static_cast<uint8_t>(kCubeLevels[static_cast<size_t>(green)]),
                      static_cast<uint8_t>(kCubeLevels[static_cast<size_t>(blue)])};
  // The grey ramp: 8, 18, ..., 238.
  const int average = (colour.red + colour.green + colour.blue) / 3;
  // The ramp runs 8 to 238 in steps of 10. An average of 128 gives step 12, level 128; 255 gives
  // 25, clamped to 23 (level 238).
  const int grey_step = std::clamp((average - 3) / 10, 0, 23);
  const auto grey_level = static_cast<uint8_t>(8 + grey_step * 10);
  const Rgb24 grey = {grey_level, grey_level, grey_level};
  // Ties go to the cube. For (128,128,128) the grey is exact, so the index is 244 rather than the
  // cube's 135-level entry 16 + 36·2 + 6·2 + 2 = 102.
  if (DistanceSquared(colour, grey) < DistanceSquared(colour, cube)) return 232 + grey_step;
  return 16 + 36 * red + 6 * green + blue;
}

void AppendColours(std::string& out, const Rgb24& foreground, const Rgb24& background,
                   ColourDepth depth) {
  out += "\x1b[";
  switch (depth) {
    case ColourDepth::k24Bit:
      // Produces "38;2;r;g;b;48;2;r;g;b"; the background introducer carries its own leading
      // separator.
      for (const auto& [introducer, colour] :
           {std::pair{"38;2;", &foreground}, std::pair{";48;2;", &background}}) {
        out += introducer;
        AppendNumber(out, colour->red);
        out += ';';
        AppendNumber(out, colour->green);
        out += ';';
        AppendNumber(out, colour->blue);
      }
      break;
    case ColourDepth::k256:
      out += "38;5;";
      AppendNumber(out, NearestOf256(foreground));
      out += ";48;5;";
      AppendNumber(out, NearestOf256(background));
      break;
    case ColourDepth::k16: {
      const int fg = NearestOf16(foreground);
      const int bg = NearestOf16(background);
      // Indices 0-7 become 30-37 and 8-15 become 90-97; bright red, index 9, gives 91.
      AppendNumber(out, fg < 8 ? 30 + fg : 90 + fg - 8);
      out += ';';
      // Backgrounds use 40-47 and 100-107 the same way.
      AppendNumber(out, bg < 8 ? 40 + bg : 100 + bg - 8);
      break;
    }
  }
  out += 'm';
}

}  // namespace pc
