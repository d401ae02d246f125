// artview's graphics views: the text-art renderer (a table of byte sequences and the cells,
// cursor and line count they give in the virtual screen), the shell's extended-memory block and
// the pixel preview with its mixed shade colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "artview/preview.h"
#include "artview/shell.h"
#include "artview/text_art_renderer.h"
#include "artview/xms.h"
#include "browser/entry_table.h"
#include "platform/entry.h"
#include "screen/screen.h"
#include "tests/machine_fixture.h"
#include "tests/scratch_directory.h"

namespace {

using testing_support::MachineTest;
using testing_support::ScratchDirectory;

// Each row is 80 cells of two bytes, character then attribute, laid out as Offset does.
constexpr uint32_t kRowBytes = 160;
// Rows in the virtual screen. Render copies all 2000 × 160 = 320000 bytes out of the block.
constexpr int kRows = 2000;

// Each boot maps scratch_ as drive root index 2 and as the host working directory, so files the
// test writes there open by bare name. The browser context and the shell are reset to defaults
// before XmsDetect runs.
class ArtviewGraphicsTest : public MachineTest {
 protected:
  void SetUp() override { BootWith(""); }

  void BootWith(const std::string& script) {
    pc::DosSetup dos;
    dos.drive_roots[2] = scratch_.path().string();
    dos.host_working_directory = scratch_.path().string();
    Boot(script, &dos);
    browser::Context() = browser::Browsing{};
    artview::TheShell() = artview::Shell{};
    artview::XmsDetect();
  }

  // A fresh block with rows 1-1000 filled, as the shell prepares it, the bytes rendered into it.
  int32_t Render(const std::string& bytes, bool guard = false) {
    scratch_.Write("ART.ANS", bytes);
    artview::Shell& shell = artview::TheShell();
    // Any earlier block is freed first so repeated renders in one test do not each hold a block.
    // The new block then starts as FillVirtualRows leaves it, never with the previous file's
    // cells.
    if (shell.virtual_screen_handle != 0) artview::XmsFree(shell.virtual_screen_handle);
    shell.virtual_screen_handle = artview::XmsAllocate(626);
    EXPECT_NE(shell.virtual_screen_handle, 0);
    artview::FillVirtualRows();
    // The -1 stays visible in a case where the renderer never sets the count.
    int32_t line_count = -1;
    artview::RenderTextArt({shell.virtual_screen_handle}, "ART.ANS", 80, kRows, line_count, guard);
    // cells_ is sized to the whole block so that Char, Attr and Marker can index any row up to
    // 2000.
    cells_.assign(kRows * kRowBytes, 0);
    EXPECT_TRUE(artview::XmsCopyFrom(shell.virtual_screen_handle, 0, cells_));
    return line_count;
  }

  uint8_t Char(int column, int row) const { return cells_[Offset(column, row)]; }
  uint8_t Attr(int column, int row) const { return cells_[Offset(column, row) + 1]; }
  // Worked example: column 1, row 2 gives (1 × 80 + 0) × 2 = 160, the first byte of the second
  // row.
  static size_t Offset(int column, int row) {
    return (static_cast<size_t>(row - 1) * 80 + static_cast<size_t>(column - 1)) * 2;
  }
  // Where "@" stands, 1-based, or (0, 0).
  std::pair<int, int> Marker() const {
    // Only the even (character) bytes are scanned, and the first "@" wins. Byte 160 is cell 80,
    // giving column 80 % 80 + 1 = 1 and row 80 / 80 + 1 = 2.
    for (size_t i = 0; i < cells_.size(); i += 2) {
      if (cells_[i] == '@')
        return {static_cast<int>(i / 2 % 80 + 1), static_cast<int>(i / 2 / 80 + 1)};
    }
    return {0, 0};
  }

  ScratchDirectory scratch_;
  std::vector<uint8_t> cells_;
};

std::string Esc(const std::string& rest) {
  return "\x1b[" + rest;
}

struct CellAt {
  int column, row;
  uint8_t character;
  int attribute;  // -1: not checked
};

struct RenderCase {
  const char* what;
  std::string bytes;
  int marker_column, marker_row;  // where "@" lands (0: nowhere)
  int line_count;
  std::vector<CellAt> cells;
};

TEST_F(ArtviewGraphicsTest, RendererTurnsBytesIntoCellsCursorAndLineCount) {
  // Worked numbers for the less obvious rows: 99999 modulo 65536 is 34463. The split sequence
  // follows 4094 = 51 × 80 + 14 characters, so "@" lands at column 15 of row 52. Bold red is 4 | 8
  // = 12, and reversing bright red on blue gives 0x49, with the bright bit staying in the
  // foreground. For the eleventh parameter, the 44 replaced the 31 in the tenth slot, leaving 15
  // on background 1, which is 0x1F.
  const std::vector<RenderCase> cases = {
      {"CR LF lines count one more", "ab\r\ncd\r\n", 0, 0, 3, {{1, 1, 'a', 7}, {1, 2, 'c', 7}}},
      {"a line feed keeps the column", "ab\n@", 3, 2, 2, {}},
      {"the 81st character wraps", std::string(80, 'x') + "@", 1, 2, 2, {}},
      {"no wrap to a new row on row 1999",
       Esc("1999H") + std::string(80, 'x') + "@",
       1,
       1999,
       1999,
       {}},
      {"no wrap to a new row on row 2000",
       Esc("2000H") + std::string(80, 'x') + "@",
       1,
       2000,
       2000,
       {}},
      {"a line feed from 1999 to 2000", Esc("1999H") + "\n@", 1, 2000, 2000, {}},
      {"ESC[2J homes and erases nothing", "abc\r\nxyz" + Esc("2J@"), 1, 1, 2, {{1, 2, 'x', 7}}},
      {"ESC[J erases to the row's end in the attribute",
       "abc\r" + Esc("44m") + Esc("J"),
       0,
       0,
       1,
       {{1, 1, ' ', 0x17}, {80, 1, ' ', 0x17}}},
      {"ESC[5H keeps the column", "abc" + Esc("5H@"), 4, 5, 5, {}},
      {"ESC[5;10H", Esc("5;10H@"), 10, 5, 5, {}},
      {"ESC[0;0H", "ab\r\ncd" + Esc("0;0H@"), 1, 1, 2, {}},
      {"ESC[H changes nothing", "abc" + Esc("H@"), 4, 1, 1, {}},
      {"a leading ; puts the first number into parameter 1", "abc" + Esc(";5H@"), 4, 5, 5, {}},
      {"ESC[1J homes and erases nothing", "abc\r\nxy" + Esc("1J@"), 1, 1, 2, {{2, 1, 'b', 7}}},
      {"ESC[3J does nothing", "abc" + Esc("3J@"), 4, 1, 1, {{1, 1, 'a', 7}}},
      {"ESC[K erases to the row's end whatever its parameter",
       "abcdef\r" + Esc("2C") + Esc("41m") + Esc("1K"),
       0,
       0,
       1,
       {{2, 1, 'b', 7}, {3, 1, ' ', 0x47}, {80, 1, ' ', 0x47}}},
      {"ESC[s and ESC[u", "ab" + Esc("s") + "\r\n\n" + Esc("u@"), 3, 1, 3, {}},
      {"= and the double quote open a parameter and move on: 5 is p2, 10 p3",
       Esc("=3h") + Esc("\"5;10H@"),
       5,
       1,
       1,
       {}},
      {"C stops at the edge", Esc("78C") + Esc("3C@"), 80, 1, 2, {}},
      {"D stops at column 1", "a" + Esc("3D@"), 1, 1, 1, {}},
      {"A on row 1", Esc("A@"), 1, 1, 1, {}},
      {"B 99999 wraps to 34463 and stops at 2000", Esc("99999B@"), 1, 2000, 2000, {}},
      {"ESC[?7h changes nothing", Esc("?7h@"), 1, 1, 1, {}},
      {"ESC[?7l runs on to the next command", Esc("?7lxyzH@"), 7, 1, 1, {}},
      {"two ESCs are two glyphs, and the [ after them text",
       "\x1b\x1b[@",
       4,
       1,
       1,
       {{1, 1, 27, 7}, {2, 1, 27, 7}, {3, 1, '[', 7}}},
      {"ESC and a letter",
       "\x1b"
       "A@",
       3,
       1,
       1,
       {{1, 1, 27, 7}, {2, 1, 'A', 7}}},
      {"Ctrl-Z ends rendering",
       "ab\x1a"
       "cd",
       0,
       0,
       1,
       {{3, 1, ' ', 7}}},
      {"Ctrl-Z inside a sequence does not",
       Esc("\x1a"
           "31m@"),
       1,
       1,
       1,
       {{1, 1, '@', 4}}},
      {"TAB from column 1", "\t@", 8, 1, 1, {}},
      {"TAB from column 8", Esc("7C") + "\t@", 16, 1, 1, {}},
      {"TAB from column 71", Esc("70C") + "\t@", 72, 1, 1, {}},
      {"TAB from column 72 does nothing", Esc("71C") + "\t@", 72, 1, 1, {}},
      {"backspace at column 1", "\b@", 1, 1, 1, {}},
      {"backspace blanks the cell", "abcde\b\b@", 4, 1, 1, {{5, 1, ' ', 7}}},
      {"1;31 and 31;1",
       Esc("1;31mA") + Esc("0;31;1mB") + Esc("0;31mC"),
       0,
       0,
       1,
       {{1, 1, 'A', 12}, {2, 1, 'B', 12}, {3, 1, 'C', 4}}},
      {"blink on and off, 40 after 44",
       Esc("5mA") + Esc("25mB") + Esc("44;40mC"),
       0,
       0,
       1,
       {{1, 1, 'A', 0x87}, {2, 1, 'B', 7}, {3, 1, 'C', 7}}},
      {"ESC[m changes nothing", Esc("31m") + Esc("mA"), 0, 0, 1, {{1, 1, 'A', 4}}},
      {"reverse video exchanges the colours",
       Esc("1;31;44m") + Esc("7mA"),
       0,
       0,
       1,
       {{1, 1, 'A', 0x49}}},
      {"an eleventh parameter overwrites the tenth",
       Esc("1;1;1;1;1;1;1;1;1;31;44mA"),
       0,
       0,
       1,
       {{1, 1, 'A', 0x1F}}},
      {"10000 parameters: the last one lands in the tenth",
       Esc(std::string(10000, ';') + "31mA"),
       0,
       0,
       1,
       {{1, 1, 'A', 4}}},
      {"a 65535-digit number wraps at 16 bits", Esc(std::string(65535, '9') + "C@"), 80, 1, 2, {}},
      {"a SAUCE record without Ctrl-Z is art", "ab\r\nSAUCE00title", 0, 0, 2, {{1, 2, 'S', 7}}},
      {"cursor moves alone do not count", "a" + Esc("10B"), 0, 0, 1, {}},
      {"a sequence split between blocks",
       std::string(4094, 'a') + Esc("31m@"),
       15,
       52,
       52,
       {{15, 52, '@', 4}}},
      {"control bytes 0 and 12 draw nothing", std::string("\0\x0c@", 3), 1, 1, 1, {}},
  };
  for (const RenderCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Render returns the line count. The marker and the checked cells are then read from cells_ as
    // copied after this render.
    EXPECT_EQ(Render(c.bytes), c.line_count);
    EXPECT_EQ(Marker(), std::make_pair(c.marker_column, c.marker_row));
    for (const CellAt& cell : c.cells) {
      EXPECT_EQ(Char(cell.column, cell.row), cell.character) << cell.column << "," << cell.row;
      if (cell.attribute >= 0) {
        EXPECT_EQ(Attr(cell.column, cell.row), cell.attribute) << cell.column << "," << cell.row;
      }
    }
  }
}

// With the guard on, black on the default black background (ESC[30m) is drawn as 15 until ESC[31m
// sets a colour again, which gives 4. With the guard off, the same byte keeps attribute 0.
TEST_F(ArtviewGraphicsTest, BlackOnBlackGuardDrawsWhiteUntilTheNextColour) {
  Render(Esc("30mA") + Esc("31mB"), true);
  EXPECT_EQ(Attr(1, 1), 15);
  EXPECT_EQ(Attr(2, 1), 4);
  Render(Esc("30mA"), false);
  EXPECT_EQ(Attr(1, 1), 0);
}

// Cells written into memory, for the renderer fed from memory.
class MemoryCells : public artview::TextArtCells {
 public:
  explicit MemoryCells(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  void Put(uint32_t offset, uint8_t character, uint8_t attribute) override {
    bytes_.at(offset) = character;
    bytes_.at(offset + 1) = attribute;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// The renderer fed from memory into memory (the fuzz target's way in) draws what it draws from
// the file into the block: the sample pack's art, and the ends that stop a file or cut a sequence.
TEST_F(ArtviewGraphicsTest, BytesInMemoryGiveTheCellsOfTheFile) {
  // The first five inputs cover an unfinished sequence, an ESC at the end of the file, text after
  // Ctrl-Z, black on black for the guard, and 5000 tabs before a 999-row move. The rest are every
  // regular file under examples/pack.
  std::vector<std::string> files = {"\x1b[1;3", "ab\x1b", "x\x1a\x1b[31mafter",
                                    "\x1b[1;30m\x1b[40mk", std::string(5000, '\t') + "\x1b[999Bz"};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           std::filesystem::path(ARTSCENE_SOURCE_DIR) / "examples/pack")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream art(entry.path(), std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(art), std::istreambuf_iterator<char>());
  }
  // More than ten inputs means at least six pack files were found, so a missing pack directory
  // fails here instead of passing on the built-in strings alone.
  ASSERT_GT(files.size(), 10u);
  artview::Shell& shell = artview::TheShell();
  shell.virtual_screen_handle = artview::XmsAllocate(626);
  ASSERT_NE(shell.virtual_screen_handle, 0);
  artview::FillVirtualRows();
  // fresh is the block as FillVirtualRows leaves it, so each memory render starts from the same
  // cells as the new block Render allocates.
  std::vector<uint8_t> fresh(kRows * kRowBytes);
  ASSERT_TRUE(artview::XmsCopyFrom(shell.virtual_screen_handle, 0, fresh));
  for (const std::string& bytes : files) {
    for (const bool guard : {false, true}) {
      SCOPED_TRACE(bytes.substr(0, 20) + (guard ? " (guard)" : ""));
      const int32_t file_lines = Render(bytes, guard);
      // MemoryCells takes its own copy of fresh, so one render's output never carries into the
      // next.
      MemoryCells memory(fresh);
      int32_t memory_lines = -1;
      artview::RenderTextArt({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, memory,
                             80, kRows, memory_lines, guard);
      EXPECT_EQ(memory_lines, file_lines);
      // The whole 320000-byte block must match, not only the cells that were drawn.
      EXPECT_TRUE(memory.bytes() == cells_);
    }
  }
}

TEST_F(ArtviewGraphicsTest, AFileThatCannotBeOpenedLeavesTheLineCount) {
  artview::Shell& shell = artview::TheShell();
  shell.virtual_screen_handle = artview::XmsAllocate(626);
  int32_t line_count = 1234;
  // The file does not exist, so RenderTextArt must return with the caller's count untouched.
  artview::RenderTextArt({shell.virtual_screen_handle}, "GONE.ANS", 80, kRows, line_count, false);
  EXPECT_EQ(line_count, 1234);
}

TEST_F(ArtviewGraphicsTest, ANewBlockHasRowsOneToAThousandBlankAndZerosBelow) {
  std::string tall;
  // 1500 lines each ending in CR LF give 1501, one more for the row after the last line feed.
  for (int row = 0; row < 1500; ++row) tall += Esc("1;35m") + "row\r\n";
  EXPECT_EQ(Render(tall), 1501);
  EXPECT_EQ(Char(1, 1200), 'r');
  // The second render gets a new block, so rows 1 to 1000 are spaces in attribute 7 and everything
  // from row 1001 on is zero.
  EXPECT_EQ(Render(""), 0);
  EXPECT_EQ(Char(80, 1000), ' ');
  EXPECT_EQ(Attr(80, 1000), 7);
  EXPECT_EQ(Char(1, 1001), 0);  // the earlier file's cells are gone
  EXPECT_EQ(Attr(1, 1200), 0);
}

TEST_F(ArtviewGraphicsTest,
       ViewFileRendersPreviewsAndFreesItsBlockAndKeepsTheLineCountOfAGoneFile) {
  // The script feeds two Esc keys. "one\r\ntwo" gives a line count of 2, the machine is back in
  // text mode 3 afterwards, and freeing the handle again fails because ViewFile already freed it.
  // For a file deleted since the listing, the count keeps the previous view's 2.
  scratch_.Write("TWO.ANS", "one\r\ntwo");
  BootWith("<Esc><Esc>");
  browser::Browsing& b = browser::Context();
  b.view_mode = artview::kMode320x200;
  b.selected_name = std::string_view("TWO.ANS");
  Run([] { artview::ViewFile(); });
  EXPECT_EQ(artview::TheShell().line_count, 2);
  EXPECT_EQ(pc::bios::GetVideoMode(), 3);
  EXPECT_FALSE(artview::XmsFree(artview::TheShell().virtual_screen_handle));  // freed already
  b.selected_name = std::string_view("GONE.ANS");  // deleted since the list
  Run([] { artview::ViewFile(); });
  EXPECT_EQ(artview::TheShell().line_count, 2);  // the previous view's rows, shown blank
  EXPECT_EQ(pc::bios::GetVideoMode(), 3);
}

// ---- the preview

class ArtviewPreviewTest : public ArtviewGraphicsTest {
 protected:
  // Reads the 320-pixel-wide frame at segment A000, one byte per pixel, at offset y × 320 + x.
  uint8_t Pixel(int x, int y) { return pc::Segment(0xA000)[static_cast<size_t>(y * 320 + x)]; }
  artview::Rgb Dac(uint8_t entry) {
    artview::Rgb rgb{};
    screen::ReadDacColour(entry, rgb[0], rgb[1], rgb[2]);
    return rgb;
  }
  void StartPreview() {
    artview::Preview& p = artview::ThePreview();
    p = artview::Preview{};
    // preview_palette entries 1 to 15 are read from the DAC entries the table lists, the same
    // mapping the text-screen test below expects. Entry 0 keeps the zero of the fresh Preview.
    for (uint8_t c = 1; c <= 15; ++c) {
      screen::ReadDacColour(
          std::array<uint8_t, 16>{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}[c],
          p.preview_palette[c][0], p.preview_palette[c][1], p.preview_palette[c][2]);
    }
    artview::SetPreviewMode(artview::kMode320x200);
  }
};

TEST_F(ArtviewPreviewTest, CellPixelsFollowTheCharacter) {
  struct Case {
    uint8_t character, foreground, background;
    uint8_t upper, lower;
  };
  const Case cases[] = {
      {'A', 4, 4, 4, 4},    {219, 4, 1, 4, 4}, {' ', 4, 1, 1, 1}, {0, 4, 1, 1, 1},
      {223, 4, 1, 4, 1},    {'-', 4, 1, 4, 1}, {196, 4, 1, 4, 1}, {220, 4, 1, 1, 4},
      {'A', 14, 9, 14, 14}, {178, 3, 3, 3, 3},
  };
  StartPreview();
  // Each call draws one cell as two vertical pixels, rows 20 and 21. The table shows which
  // characters put the foreground in the upper half, the lower half, both or neither, and that 178
  // with equal colours stays the plain colour.
  for (const Case& c : cases) {
    artview::DrawCellPixels(10, 20, c.character, c.foreground, c.background, artview::kMode320x200);
    EXPECT_EQ(Pixel(10, 20), c.upper) << int(c.character);
    EXPECT_EQ(Pixel(10, 21), c.lower) << int(c.character);
  }
}

TEST_F(ArtviewPreviewTest, ShadesMixNewColoursInTheOrderTheyAppear) {
  // Mixed colours take new DAC entries from 16 upward in the order they are first drawn. In the
  // first case, three quarters of (21, 21, 63) plus a quarter of (0, 0, 42) gives 15.75 → 16 and
  // 10.5 + 47.25 = 57.75 → 58. The medium shade gives one entry for both colour orders.
  StartPreview();
  // Dark shade of light blue on blue: (0, 0, 42) and (21, 21, 63) give (16, 16, 58).
  artview::DrawCellPixels(0, 0, 178, 9, 1, artview::kMode320x200);
  EXPECT_EQ(Pixel(0, 0), 16);
  EXPECT_EQ(Pixel(0, 1), 16);
  EXPECT_EQ(Dac(16), (artview::Rgb{16, 16, 58}));
  // Medium shade of red on green, then of green on red: one entry.
  artview::DrawCellPixels(1, 0, 177, 4, 2, artview::kMode320x200);
  artview::DrawCellPixels(2, 0, 177, 2, 4, artview::kMode320x200);
  EXPECT_EQ(Pixel(1, 0), 17);
  EXPECT_EQ(Pixel(2, 0), 17);
  EXPECT_EQ(Dac(17), (artview::Rgb{21, 21, 0}));
  // Light shade: three quarters background.
  artview::DrawCellPixels(3, 0, 176, 15, 0, artview::kMode320x200);
  EXPECT_EQ(Pixel(3, 0), 18);
  EXPECT_EQ(Dac(18), (artview::Rgb{16, 16, 16}));
}

TEST_F(ArtviewPreviewTest,
       MoreThanTwoHundredFortyMixedColoursReuseTheNearestAndKeepTheBaseColours) {
  // 3 shades × 16 backgrounds × 15 foregrounds = 720 cells, more mixes than entries 16 to 255 can
  // hold. The mixes stop at next_colour 256, no pixel falls below 16, and the 16 base DAC colours
  // stay as they were. Each cell takes two pixel rows, hence the y of 2 × (drawn / 320).
  StartPreview();
  std::array<artview::Rgb, 16> base{};
  for (uint8_t e = 0; e < 16; ++e) base[e] = Dac(e);
  int drawn = 0;
  for (uint8_t shade : {uint8_t{178}, uint8_t{177}, uint8_t{176}}) {
    for (uint8_t bg = 0; bg < 16; ++bg) {
      for (uint8_t fg = 0; fg < 16; ++fg) {
        if (fg == bg) continue;
        artview::DrawCellPixels(drawn % 320, 2 * (drawn / 320), shade, fg, bg,
                                artview::kMode320x200);
        const uint8_t pixel = Pixel(drawn % 320, 2 * (drawn / 320));
        EXPECT_GE(pixel, 16) << drawn;
        ++drawn;
      }
    }
  }
  EXPECT_EQ(artview::ThePreview().next_colour, 256);
  for (uint8_t e = 0; e < 16; ++e) EXPECT_EQ(Dac(e), base[e]) << int(e);
}

TEST_F(ArtviewPreviewTest, ThePreviewScrollsInStepsOfFiveAndEndsInTextMode) {
  std::string art;
  for (int row = 0; row < 300; ++row) art += Esc(row % 2 ? "44m" : "41m") + std::string(80, ' ');
  // 300 alternating rows of 80 spaces render to 301 lines.
  ASSERT_EQ(Render(art), 301);
  const std::vector<uint8_t> cells = cells_;
  struct Case {
    const char* keys;
    uint16_t top;
  };
  // From top 1 in steps of 5: Down, Down, P, Up gives 6, 11, 16, 11. Up at 1 stays 1, and the next
  // Down gives 6. Down then H gives 6, then 1.
  const Case cases[] = {
      {"<Down><Down>P<Up><Esc>", 11},  // the letter P scrolls as Down does
      {"<Up><Down><Enter>", 6},        // Up at the top does nothing
      {"<Down>H<Left>x<Esc>", 1},      // H as Up; other keys only redraw
  };
  for (const Case& c : cases) {
    // Each case reboots with its own keys and copies the same rendered cells into a new block.
    BootWith(c.keys);
    const uint16_t handle = artview::XmsAllocate(626);
    ASSERT_TRUE(artview::XmsCopyTo(handle, cells, 0));
    artview::PreviewTextArt(160, 301, artview::kMode320x200, handle);
    EXPECT_EQ(artview::ThePreview().preview_top, c.top) << c.keys;
    EXPECT_EQ(pc::bios::GetVideoMode(), 3);
    EXPECT_FALSE(pc::DirectVideo());  // the console stays with the BIOS
  }
}

TEST_F(ArtviewPreviewTest, ThePreviewTakesColoursOneToFifteenAsTheTextScreenShowsThem) {
  BootWith("<Esc>");
  // Brown is DAC entry 20 and light blue entry 57 on the text screen, not 6 and 9.
  screen::WriteDacColour(20, 1, 2, 3);
  screen::WriteDacColour(6, 60, 60, 60);
  screen::WriteDacColour(57, 4, 5, 6);
  const uint16_t handle = artview::XmsAllocate(626);
  artview::PreviewTextArt(160, 1, artview::kMode320x200, handle);
  const artview::Preview& p = artview::ThePreview();
  EXPECT_EQ(p.preview_palette[6], (artview::Rgb{1, 2, 3}));
  EXPECT_EQ(p.preview_palette[9], (artview::Rgb{4, 5, 6}));
  EXPECT_EQ(p.preview_palette[0], (artview::Rgb{0, 0, 0}));
}

TEST_F(ArtviewPreviewTest, DrawnPageIsCentredAndRowsPastTheEndKeepTheirPixels) {
  std::string art = Esc("41m") + std::string(80, ' ') + Esc("44m") + std::string(80, ' ');
  // Two 80-column rows, red then blue, render to 3 lines because the last character's wrap reaches
  // row 3.
  ASSERT_EQ(Render(art), 3);  // the last wrap reaches row 3
  StartPreview();
  const uint16_t handle = artview::TheShell().virtual_screen_handle;
  artview::DrawPreviewPage(160, 2, artview::kMode320x200, handle);
  // The page is centred: text columns fill pixel columns 120 to 199 of the 320, and each text row
  // takes two pixel rows.
  EXPECT_EQ(Pixel(119, 0), 0);
  EXPECT_EQ(Pixel(120, 0), 4);
  EXPECT_EQ(Pixel(199, 1), 4);
  EXPECT_EQ(Pixel(200, 0), 0);
  EXPECT_EQ(Pixel(150, 2), 1);
  EXPECT_EQ(Pixel(150, 4), 0);
  // With preview_top at 2 and a count of 2, only row 2 is drawn at the top. The pixel rows below
  // it keep what the first page left.
  artview::ThePreview().preview_top = 2;
  artview::DrawPreviewPage(160, 2, artview::kMode320x200, handle);
  EXPECT_EQ(Pixel(150, 0), 1);
  EXPECT_EQ(Pixel(150, 2), 1);  // past the end: the previous page's pixels stay
}

}  // namespace
