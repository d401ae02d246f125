// The terminal's picture: the page taken from the VGA state, the bytes that draw it, and the page
// left in the terminal at the end.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/checkpoints.h"
#include "platform/cp437.h"
#include "platform/frontends/tty_render.h"
#include "tests/machine_fixture.h"

namespace {

using pc::Rgb24;
using pc::TtyPage;
using pc::TtyRenderer;
using testing_support::MachineTest;

class TtyPageTest : public MachineTest {
 protected:
  void Poke(int column, int row, uint8_t ch, uint8_t attribute) {
    auto memory = pc::Segment(0xB800);
    const size_t at = static_cast<size_t>((row * 80 + column) * 2);
    memory[at] = ch;
    memory[at + 1] = attribute;
  }
  TtyPage Page(int64_t frame = 0) { return pc::PageOfDisplay(machine().vga(), frame); }
  // The page's glyphs as the text dump writes them.
  static std::string Text(const TtyPage& page) {
    std::string text;
    for (int row = 0; row < pc::kTtyRows; ++row) {
      for (int column = 0; column < pc::kTtyColumns; ++column) {
        pc::AppendUtf8(text, page.at(row, column).glyph);
      }
      text += '\n';
    }
    return text;
  }
};

TEST_F(TtyPageTest, CellsTakeTheirColoursFromPaletteAndDac) {
  Poke(0, 3, 'A', 0x1E);  // yellow on blue
  TtyPage page = Page();
  EXPECT_EQ(page.at(3, 0).glyph, U'A');
  EXPECT_EQ(page.at(3, 0).foreground, (Rgb24{255, 255, 85}));
  EXPECT_EQ(page.at(3, 0).background, (Rgb24{0, 0, 170}));
  // A fade writes the DAC: the cell follows, through the palette (colour 14 is DAC entry 62).
  pc::PortOut(0x3C8, 62);
  for (uint8_t value : {uint8_t{10}, uint8_t{20}, uint8_t{30}}) pc::PortOut(0x3C9, value);
  page = Page();
  EXPECT_EQ(page.at(3, 0).foreground, (Rgb24{40, 81, 121}));
  // The DOS prompt of the start stands on row 1 as on the real screen.
  EXPECT_EQ(Text(page).substr(0, 10), "C:\\ART>tes");
}

TEST_F(TtyPageTest, BlinkHidesCharactersInTheOffPhaseOnly) {
  Poke(5, 5, 'B', 0x8C);
  EXPECT_EQ(Page(0).at(5, 5).foreground, (Rgb24{255, 85, 85}));
  EXPECT_EQ(Page(16).at(5, 5).foreground, Page(16).at(5, 5).background);
  EXPECT_EQ(Page(16).at(5, 5).glyph, U'B');
  pc::bios::SetBlink(false);  // bright backgrounds instead
  EXPECT_EQ(Page(16).at(5, 5).background, (Rgb24{85, 85, 85}));
  EXPECT_EQ(Page(16).at(5, 5).foreground, (Rgb24{255, 85, 85}));
}

TEST_F(TtyPageTest, DisplayStartIsRoundedToRowsAsTheTextDumpDoes) {
  for (int row = 0; row < 30; ++row) Poke(0, row, static_cast<uint8_t>('a' + row % 26), 7);
  struct Case {
    uint16_t start;
    uint8_t row_scan;
  };
  for (const Case c :
       {Case{0, 0}, Case{80, 0}, Case{80, 7}, Case{80, 8}, Case{160, 15}, Case{16300, 0}}) {
    pc::PortOutWord(0x3D4, static_cast<uint16_t>(0x0C | (c.start & 0xFF00)));
    pc::PortOutWord(0x3D4, static_cast<uint16_t>(0x0D | (c.start & 0xFF) << 8));
    pc::PortOutWord(0x3D4, static_cast<uint16_t>(0x08 | c.row_scan << 8));
    pc::Delay(30);  // latched at the next retrace and frame start
    ASSERT_EQ(machine().vga().latches().start_address, c.start);
    EXPECT_EQ(Text(Page()), pc::TextDump(machine().vga()))
        << "start " << c.start << " row scan " << int{c.row_scan};
  }
  // Past the end of text memory the cells are blank and black.
  EXPECT_EQ(Page().at(24, 79).glyph, U' ');
  EXPECT_EQ(Page().at(24, 79).background, Rgb24{});
}

TEST_F(TtyPageTest, CursorStandsWhereTheCrtcPutsItUnlessSwitchedOff) {
  pc::GotoXY(12, 7);
  TtyPage page = Page();
  EXPECT_TRUE(page.cursor_shown);
  EXPECT_EQ(page.cursor_row, 6);
  EXPECT_EQ(page.cursor_column, 11);
  pc::bios::SetCursorShape(0x2000);
  page = Page();
  EXPECT_FALSE(page.cursor_shown);
  EXPECT_EQ(page.cursor_row, 6);  // still where the prompt would follow
}

// The terminal output broken into what it holds: our own escape sequences and the text between.
struct Parsed {
  std::vector<std::string> sequences;  // each from ESC up to its final byte
  std::u32string text;
  bool stray_control = false;  // a control code (C0, DEL or C1) outside our sequences
};

Parsed ParseOutput(std::string_view out) {
  Parsed parsed;
  while (!out.empty()) {
    if (out.front() == '\x1b') {
      size_t end = 1;
      if (out.size() > 1 && out[1] == '[') {
        end = 2;
        while (end < out.size() && out[end] >= 0x20 && out[end] <= 0x3F) ++end;
      }
      parsed.sequences.emplace_back(out.substr(0, end + 1));
      out.remove_prefix(std::min(out.size(), end + 1));
      continue;
    }
    const std::optional<char32_t> ch = pc::TakeUtf8(out);
    if (!ch || *ch < 0x20 || (*ch >= 0x7F && *ch < 0xA0)) {
      if (!(ch && (*ch == '\r' || *ch == '\n'))) parsed.stray_control = true;
    }
    if (ch) parsed.text += *ch;
  }
  return parsed;
}

bool OurOwn(const std::string& sequence) {
  // Cursor moves, colours, and the private modes for the cursor and synchronised output.
  if (sequence.size() < 3 || sequence[1] != '[') return false;
  const char final_byte = sequence.back();
  const std::string body = sequence.substr(2, sequence.size() - 3);
  if (final_byte == 'H' || final_byte == 'm') {
    return body.find_first_not_of("0123456789;") == std::string::npos;
  }
  if (final_byte == 'q') return body == "1 " || body == "3 ";  // the cursor's shape
  return body == "?25" || body == "?2026";
}

TEST_F(TtyPageTest, HostileTextMemoryNeverReachesTheTerminalUnmapped) {
  // Everything a file could hold: ESC [ 2 J, an OSC title, BEL, C1 controls, every byte.
  const std::string hostile = std::string(
      "\x1b[2J\x1b]0;owned\x07\x9b"
      "31m\x90q\x9c\x85\x8d\x84\x7f\x00",
      22);
  for (size_t i = 0; i < hostile.size(); ++i) {
    Poke(static_cast<int>(i), 2, static_cast<uint8_t>(hostile[i]), 0x07);
  }
  for (int i = 0; i < 256; ++i) Poke(i % 80, 4 + i / 80, static_cast<uint8_t>(i), 0x9F);

  TtyRenderer renderer;
  for (int64_t frame : {0, 16}) {
    const std::string out = renderer.Render(Page(frame));
    const Parsed parsed = ParseOutput(out);
    EXPECT_FALSE(parsed.stray_control) << "frame " << frame;
    for (const std::string& sequence : parsed.sequences) {
      EXPECT_TRUE(OurOwn(sequence)) << "sequence ESC" << sequence.substr(1);
    }
  }
  pc::GotoXY(1, 25);
  const Parsed final_page = ParseOutput(pc::FinalPageText(Page()));
  EXPECT_FALSE(final_page.stray_control);
  for (const std::string& sequence : final_page.sequences) EXPECT_TRUE(OurOwn(sequence));
  // The ESC of memory is drawn as its glyph, the arrow.
  EXPECT_NE(final_page.text.find(U"\u2190[2J\u2190]0;owned\u2022\u00A2"), std::u32string::npos);
}

TEST_F(TtyPageTest, OnlyChangesAreRedrawnAndNothingWhenNothingChanged) {
  TtyRenderer renderer;
  const std::string first = renderer.Render(Page());
  EXPECT_NE(first.find("\x1b[?2026h"), std::string::npos);
  EXPECT_NE(first.find("\x1b[?2026l"), std::string::npos);
  EXPECT_EQ(ParseOutput(first).text.size(), 80u * 25u);  // every cell, once
  EXPECT_EQ(renderer.Render(Page()), "");

  Poke(40, 10, 'X', 0x4F);
  Poke(42, 10, 'Y', 0x4F);
  std::string out = renderer.Render(Page());
  // One jump to row 11 column 41, the two cells and the one between, then the cursor.
  EXPECT_NE(out.find("\x1b[11;41H"), std::string::npos);
  EXPECT_EQ(ParseOutput(out).text, U"X Y");
  EXPECT_EQ(out.find("\x1b[?25h"), out.rfind("\x1b[?25h"));

  // Colour sequences only where the colour changes.
  Poke(0, 12, 'a', 0x07);
  Poke(1, 12, 'b', 0x07);
  Poke(2, 12, 'c', 0x1F);
  out = renderer.Render(Page());
  size_t colours = 0;
  for (const std::string& sequence : ParseOutput(out).sequences) colours += sequence.back() == 'm';
  EXPECT_EQ(colours, 2u);

  // A moved cursor alone is redrawn; Invalidate draws everything again.
  pc::GotoXY(1, 20);
  out = renderer.Render(Page());
  EXPECT_TRUE(ParseOutput(out).text.empty());
  EXPECT_NE(out.find("\x1b[20;1H\x1b[?25h"), std::string::npos);
  renderer.Invalidate();
  EXPECT_EQ(ParseOutput(renderer.Render(Page())).text.size(), 80u * 25u);
}

TEST_F(TtyPageTest, FinalPageEndsAtTheCursorRow) {
  pc::ClrScr();
  pc::WriteLn("first");
  for (int column = 0; column < 80; ++column) Poke(column, 1, ' ', 0x17);  // blank but blue: kept
  struct Case {
    int column, row;  // 1-based, as GotoXY
    size_t lines;
  };
  // The prompt follows on the cursor's row when nothing stands left of the cursor there.
  for (const Case c : {Case{1, 3, 2}, Case{1, 1, 0}, Case{3, 1, 1}, Case{1, 25, 24}}) {
    pc::GotoXY(c.column, c.row);
    const std::string text = pc::FinalPageText(Page());
    size_t lines = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1)) {
      ++lines;
    }
    EXPECT_EQ(lines, c.lines) << "cursor " << c.column << "," << c.row;
  }
  pc::GotoXY(1, 3);
  const std::u32string text = ParseOutput(pc::FinalPageText(Page())).text;
  // Whole rows from column 1: a clean rectangle on a terminal of any colours.
  EXPECT_EQ(text,
            U"first" + std::u32string(75, U' ') + U"\r\n" + std::u32string(80, U' ') + U"\r\n");
}

TEST_F(TtyPageTest, CursorIsHiddenWhereItsColourIsItsCellsBackgroundAndKeepsItsShape) {
  pc::GotoXY(1, 1);
  Poke(0, 0, ' ', 0x00);  // black on black: the PC draws the cursor, nobody sees it
  EXPECT_FALSE(Page().cursor_shown);
  Poke(0, 0, ' ', 0x17);
  TtyPage page = Page();
  EXPECT_TRUE(page.cursor_shown);
  EXPECT_FALSE(page.cursor_block);  // the BIOS's underline, lines 13-14
  pc::bios::SetCursorShape(0x000F);
  page = Page();
  EXPECT_TRUE(page.cursor_block);

  TtyRenderer plain;
  EXPECT_EQ(plain.Render(page).find(" q"), std::string::npos);  // a terminal without shapes
  TtyRenderer shaped({pc::ColourDepth::k24Bit, true, {}});
  EXPECT_NE(shaped.Render(page).find("\x1b[1 q"), std::string::npos);
  pc::bios::SetCursorShape(0x0607);
  EXPECT_NE(shaped.Render(Page()).find("\x1b[3 q"), std::string::npos);
  EXPECT_EQ(shaped.Render(Page()), "");
}

// In a terminal larger than the page, the page stands in the middle with black margins around it,
// and the cursor goes with it.
TEST_F(TtyPageTest, PageIsCentredInALargerTerminalWithBlackMargins) {
  EXPECT_EQ(pc::PlaceOfPage(120, 40).row, 7);
  EXPECT_EQ(pc::PlaceOfPage(120, 40).column, 20);
  EXPECT_EQ(pc::PlaceOfPage(81, 25).column, 0);
  EXPECT_EQ(pc::PlaceOfPage(0, 0).row, 0);
  Poke(0, 0, 'A', 0x1F);
  pc::GotoXY(3, 2);
  TtyRenderer renderer;
  const std::string out = renderer.Render(Page(), 120, 40);
  EXPECT_NE(out.find("\x1b[8;21H"), std::string::npos);           // the page's first row
  EXPECT_NE(out.find("\x1b[9;23H\x1b[?25h"), std::string::npos);  // the cursor, moved with it
  const Parsed parsed = ParseOutput(out);
  EXPECT_EQ(parsed.text.size(), 120u * 40u);  // every cell of the terminal, margins included
  EXPECT_NE(out.find("\x1b[38;2;0;0;0;48;2;0;0;0m"), std::string::npos);
  for (const std::string& sequence : parsed.sequences) EXPECT_TRUE(OurOwn(sequence));
  // A change is drawn where the page stands; a new size draws everything again.
  Poke(1, 0, 'B', 0x1F);
  EXPECT_NE(renderer.Render(Page(), 120, 40).find("\x1b[8;22H"), std::string::npos);
  EXPECT_EQ(ParseOutput(renderer.Render(Page(), 100, 30)).text.size(), 100u * 30u);
}

// Text bytes of a terminal output, our own escape sequences taken out.
std::string TextBytes(std::string_view out) {
  std::string text;
  while (!out.empty()) {
    if (out.front() == '\x1b' && out.size() > 1 && out[1] == '[') {
      size_t end = 2;
      while (end < out.size() && out[end] >= 0x20 && out[end] <= 0x3F) ++end;
      out.remove_prefix(std::min(out.size(), end + 1));
      continue;
    }
    text += out.front();
    out.remove_prefix(1);
  }
  return text;
}

// A locale that is not UTF-8: one byte per cell, the set's own where it has the glyph, never a
// byte of UTF-8 or a control.
TEST_F(TtyPageTest, PageInALocaleOfOneBytePerCharacter) {
  for (int i = 0; i < 256; ++i) Poke(i % 80, 4 + i / 80, static_cast<uint8_t>(i), 0x1E);
  pc::GotoXY(1, 25);
  struct Case {
    const char* charset;
    uint8_t e_acute, double_corner, full_block;
  };
  for (const Case c : {Case{"ANSI_X3.4-1968", 'e', '+', ' '}, Case{"ISO-8859-1", 0xE9, '+', ' '},
                       Case{"KOI8-R", 'e', 0xA5, ' '}}) {
    const pc::TtyOutput output = {pc::ColourDepth::k24Bit, false,
                                  pc::TerminalCharset::Named(c.charset)};
    // Drawn whole (25 rows) and left at the end (24 rows, each ended by CR LF).
    for (const auto& [out, rows] : {std::pair{TtyRenderer(output).Render(Page()), 25},
                                    std::pair{pc::FinalPageText(Page(), output), 24}}) {
      std::string text = TextBytes(out);
      for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
        text.erase(at, 2);
      }
      ASSERT_EQ(text.size(), 80u * static_cast<size_t>(rows)) << c.charset << ": a byte a cell";
      for (const char byte : text) {
        const auto value = static_cast<uint8_t>(byte);
        EXPECT_TRUE(value >= 0x20 && value != 0x7F && (value < 0x80 || value >= 0xA0))
            << c.charset << ": byte " << int{value};
      }
      EXPECT_EQ(static_cast<uint8_t>(text[4 * 80 + 0x82]), c.e_acute) << c.charset;
      EXPECT_EQ(static_cast<uint8_t>(text[4 * 80 + 0xC9]), c.double_corner) << c.charset;
      EXPECT_EQ(static_cast<uint8_t>(text[4 * 80 + 0xDB]), c.full_block) << c.charset;
    }
  }
  // A full block the set has not is a space in the block's colour: yellow on yellow.
  TtyRenderer renderer({pc::ColourDepth::k24Bit, false, pc::TerminalCharset::Named("ISO-8859-1")});
  Poke(0, 0, 0xDB, 0x1E);
  Poke(1, 0, 'x', 0x1E);
  EXPECT_NE(renderer.Render(Page()).find(
                "\x1b[38;2;255;255;85;48;2;255;255;85m \x1b[38;2;255;255;85;48;2;0;0;170mx"),
            std::string::npos);
}

TEST(TtyPictureCharsetTest, WithoutTheHalfBlockEachCellShowsTheMeanOfItsPixels) {
  pc::TtyPicture picture;
  picture.columns = 2;
  picture.rows = 1;
  picture.cells = {{U'\u2580', {200, 0, 10}, {100, 50, 0}}, {U'\u2580', {}, {}}};
  const pc::TtyOutput ascii = {pc::ColourDepth::k24Bit, false, pc::TerminalCharset::Named("C")};
  const std::string out = pc::TtyPictureRenderer(ascii).Render(picture);
  EXPECT_EQ(TextBytes(out), "  ");
  EXPECT_NE(out.find("\x1b[38;2;150;25;5;48;2;150;25;5m "), std::string::npos);
  // In UTF-8 the half block carries both pixels.
  EXPECT_NE(
      pc::TtyPictureRenderer().Render(picture).find("\x1b[38;2;200;0;10;48;2;100;50;0m\u2580"),
      std::string::npos);
}

// Each glyph of CP437 in a set: its own byte there, or a look-alike.
TEST(TerminalCharsetTest, GlyphsAreTheSetsOwnOrAsciiLookAlikes) {
  struct Case {
    const char* charset;
    uint8_t code;  // CP437
    uint8_t written;
    bool own;
  };
  const Case cases[] = {
      {"ANSI_X3.4-1968", 0x82, 'e', false},  // the C and POSIX locales
      {"ANSI_X3.4-1968", 0xC9, '+', false},
      {"ANSI_X3.4-1968", 0xCD, '=', false},
      {"ANSI_X3.4-1968", 0xBA, '|', false},
      {"ANSI_X3.4-1968", 0xC4, '-', false},
      {"ANSI_X3.4-1968", 0xB0, '.', false},
      {"ANSI_X3.4-1968", 0xB2, '#', false},
      {"ANSI_X3.4-1968", 0x1A, '>', false},
      {"ANSI_X3.4-1968", 0x1B, '<', false},  // ESC's glyph: never ESC itself
      {"ANSI_X3.4-1968", 0x41, 'A', true},
      {"ISO-8859-1", 0x82, 0xE9, true},
      {"ISO-8859-1", 0x81, 0xFC, true},
      {"ISO-8859-1", 0xAB, 0xBD, true},  // one half
      {"ISO-8859-1", 0xE1, 0xDF, true},  // sharp s
      {"ISO-8859-1", 0xFF, ' ', true},
      {"ISO-8859-1", 0xC9, '+', false},
      {"ISO-8859-1", 0x9E, 'P', false},
      {"ISO-8859-15", 0x82, 0xE9, true},
      {"ISO-8859-15", 0xAB, '/', false},  // the euro's set has no one half
      {"iso88591", 0x82, 0xE9, true},
      {"KOI8-R", 0xC9, 0xA5, true},
      {"KOI8-R", 0xC4, '-', false},  // KOI8's single lines sit where C1 controls are
      {"KOI8-R", 0xDB, '#', false},
      {"CP1252", 0x9F, 'f', false},  // f with hook is 0x83 there, a C1 control to a terminal
      {"EUC-JP", 0xC9, '+', false},  // two bytes there, two cells wide
      {"EUC-JP", 0x82, 'e', false},
      {"no such set", 0x82, 'e', false},
  };
  for (const Case& c : cases) {
    const pc::TerminalCharset charset = pc::TerminalCharset::Named(c.charset);
    std::string out;
    charset.AppendGlyph(out, pc::Cp437ToUnicode(c.code));
    EXPECT_EQ(out, std::string(1, static_cast<char>(c.written)))
        << c.charset << " " << std::hex << int{c.code};
    EXPECT_EQ(charset.HasGlyph(pc::Cp437ToUnicode(c.code)), c.own)
        << c.charset << " " << std::hex << int{c.code};
  }
  for (const char* name : {"UTF-8", "utf8", "utf-8"}) {
    EXPECT_TRUE(pc::TerminalCharset::Named(name).utf8()) << name;
  }
  std::string out;
  pc::TerminalCharset::Named("UTF-8").AppendGlyph(out, U'\u2554');
  EXPECT_EQ(out, "\u2554");
  // Every look-alike is printable ASCII.
  for (int code = 0; code < 256; ++code) {
    const char look_alike = pc::AsciiLookAlike(static_cast<uint8_t>(code));
    EXPECT_TRUE(look_alike >= 0x20 && look_alike < 0x7F) << code;
  }
}

// One function maps every colour to what the terminal has.
TEST(TerminalColoursTest, DepthComesFromTheUserThenColortermThenTerminfo) {
  using pc::ColourDepth;
  struct Case {
    std::optional<ColourDepth> forced;
    const char* colorterm;
    bool direct;
    int colours;
    ColourDepth expected;
  };
  const Case cases[] = {
      {std::nullopt, "truecolor", false, 8, ColourDepth::k24Bit},  // COLORTERM wins
      {std::nullopt, "24bit", false, 0, ColourDepth::k24Bit},
      {std::nullopt, "", true, 256, ColourDepth::k24Bit},  // terminfo's RGB or Tc
      {std::nullopt, "", false, 256, ColourDepth::k256},
      {std::nullopt, "", false, 88, ColourDepth::k16},
      {std::nullopt, "", false, 8, ColourDepth::k16},  // GNU screen's TERM=screen
      {std::nullopt, "", false, 0, ColourDepth::k16},  // a terminal terminfo does not know
      {std::nullopt, "yes", false, 8, ColourDepth::k16},
      {ColourDepth::k256, "truecolor", true, 8, ColourDepth::k256},
      {ColourDepth::k24Bit, "", false, 8, ColourDepth::k24Bit},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc::ChooseColourDepth(c.forced, c.colorterm, c.direct, c.colours), c.expected)
        << c.colorterm << " " << c.colours;
  }
  EXPECT_EQ(pc::ParseColourDepth("256"), ColourDepth::k256);
  EXPECT_EQ(pc::ParseColourDepth("24bit"), ColourDepth::k24Bit);
  EXPECT_EQ(pc::ParseColourDepth("16"), ColourDepth::k16);
  EXPECT_FALSE(pc::ParseColourDepth("8").has_value());
  EXPECT_FALSE(pc::ParseColourDepth("").has_value());
}

TEST(TerminalColoursTest, DacColoursGoToTheNearestTheTerminalHas) {
  struct Case {
    Rgb24 colour;
    int of16, of256;
  };
  const Case cases[] = {
      {{0, 0, 0}, 0, 16},
      {{255, 255, 255}, 15, 231},
      {{0, 0, 170}, 4, 19},       // VGA blue: ANSI 4, the cube's (0,0,175)
      {{170, 85, 0}, 3, 130},     // VGA brown is ANSI 3
      {{85, 85, 85}, 8, 240},     // dark grey: the grey ramp's 88
      {{170, 170, 170}, 7, 248},  // light grey: the ramp's 168
      {{255, 85, 85}, 9, 203},
      {{40, 81, 121}, 8, 24},  // a colour in the middle of a fade: nearest is grey
      {{10, 10, 10}, 0, 232},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc::NearestOf16(c.colour), c.of16) << int(c.colour.red) << "," << int(c.colour.green);
    EXPECT_EQ(pc::NearestOf256(c.colour), c.of256)
        << int(c.colour.red) << "," << int(c.colour.green);
  }
  std::string out;
  pc::AppendColours(out, {255, 255, 85}, {0, 0, 170}, pc::ColourDepth::k16);
  EXPECT_EQ(out, "\x1b[93;44m");
  out.clear();
  pc::AppendColours(out, {255, 255, 85}, {0, 0, 170}, pc::ColourDepth::k256);
  EXPECT_EQ(out, "\x1b[38;5;227;48;5;19m");
  out.clear();
  pc::AppendColours(out, {255, 255, 85}, {0, 0, 170}, pc::ColourDepth::k24Bit);
  EXPECT_EQ(out, "\x1b[38;2;255;255;85;48;2;0;0;170m");
}

}  // namespace

namespace {

class TtyPictureTest : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    pc::bios::SetVideoMode(0x13);
  }
  static void Plot(int x, int y, uint8_t colour) {
    pc::Segment(0xA000)[static_cast<size_t>(y * 320 + x)] = colour;
  }
  static pc::Rgb24 Colour(uint8_t r, uint8_t g, uint8_t b) {
    return {pc::Dac6To8(r), pc::Dac6To8(g), pc::Dac6To8(b)};
  }
  static size_t Count(std::string_view text, std::string_view what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) {
      ++n;
    }
    return n;
  }
};

TEST_F(TtyPictureTest, EachCellIsAnUpperHalfBlockOfTwoPixelsCentredOnTheFrame) {
  // An 80-pixel-wide picture in the middle of 320 (x 120-199) fills an 80-column terminal.
  Plot(120, 0, 1);  // blue above
  Plot(120, 1, 4);  // red below
  Plot(199, 59, 15);
  Plot(199, 60, 14);  // below what a 30-row terminal reaches
  const pc::TtyPicture picture = pc::PictureOfDisplay(machine().vga(), 80, 30);
  ASSERT_EQ(picture.cells.size(), 80u * 30u);
  EXPECT_EQ(picture.at(0, 0).glyph, U'\u2580');
  EXPECT_EQ(picture.at(0, 0).foreground, Colour(0, 0, 42));
  EXPECT_EQ(picture.at(0, 0).background, Colour(42, 0, 0));
  EXPECT_EQ(picture.at(29, 79).background, Colour(63, 63, 63));
  EXPECT_EQ(picture.at(29, 79).foreground, Colour(0, 0, 0));
  // A wider terminal shows the same pixel in its middle too, and black beyond the frame.
  const pc::TtyPicture wide = pc::PictureOfDisplay(machine().vga(), 400, 120);
  EXPECT_EQ(wide.at(0, 200 - 40).foreground, Colour(0, 0, 42));
  EXPECT_EQ(wide.at(30, 200 - 40 + 79).foreground, Colour(63, 63, 21));
  Plot(0, 0, 15);
  EXPECT_EQ(pc::PictureOfDisplay(machine().vga(), 400, 120).at(0, 40).foreground,
            Colour(63, 63, 63));
  EXPECT_EQ(wide.at(0, 39).foreground, Colour(0, 0, 0));
  EXPECT_EQ(wide.at(119, 399).background, Colour(0, 0, 0));
}

TEST_F(TtyPictureTest, TheVesaModesAreCentredTheSameWay) {
  pc::vesa::VesaOpenMode(0x103, true);
  pc::vesa::VesaPutPixel(400, 0, 2);  // the frame's middle column
  const pc::TtyPicture picture = pc::PictureOfDisplay(machine().vga(), 81, 25);
  EXPECT_EQ(picture.at(0, 40).foreground, Colour(0, 42, 0));
}

TEST_F(TtyPictureTest, OnlyTheCellsThatChangedAreRedrawn) {
  pc::TtyPictureRenderer renderer;
  const std::string first = renderer.Render(pc::PictureOfDisplay(machine().vga(), 80, 25));
  EXPECT_EQ(Count(first, "\u2580"), 80u * 25u);
  EXPECT_TRUE(renderer.Render(pc::PictureOfDisplay(machine().vga(), 80, 25)).empty());
  Plot(160, 11, 12);  // row 5, column 40
  const std::string change = renderer.Render(pc::PictureOfDisplay(machine().vga(), 80, 25));
  EXPECT_EQ(Count(change, "\u2580"), 1u);
  EXPECT_NE(change.find("\x1b[6;41H"), std::string::npos);
  EXPECT_NE(change.find("48;2;255;85;85"), std::string::npos);  // light red below
  // A new size draws everything again.
  EXPECT_EQ(Count(renderer.Render(pc::PictureOfDisplay(machine().vga(), 90, 25)), "\u2580"),
            90u * 25u);
}

}  // namespace
