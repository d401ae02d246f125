// The 256-colour graphics modes: mode 13h, the VESA BIOS and its driver kit, the BIOS's text
// output in graphics modes, and the pictures the scan-out makes of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/bios/bios_tables.h"
#include "platform/checkpoints.h"
#include "platform/composer.h"
#include "tests/machine_fixture.h"

namespace {

using testing_support::MachineTest;

// Helpers that compose the scan-out into image_ and read back pixels, DAC colours, raw video
// memory and elapsed machine time, so each test can compare what memory holds with what the screen
// shows.
class GraphicsTest : public MachineTest {
 protected:
  // Composes again on every call, so the picture follows the latest memory, mode and DAC writes;
  // Rgb calls it for that reason.
  const pc::RgbaImage& Picture() {
    pc::ComposeDisplay(machine().vga(), frame(), image_);
    return image_;
  }
  // The DAC entry whose colour pixel (x, y) shows (the first entry of that colour).
  std::array<uint8_t, 3> Rgb(int x, int y) {
    Picture();
    // RGBA at four bytes a pixel, row by row: (319, 199) at 320 wide is (199 * 320 + 319) * 4 =
    // 255996.
    const size_t i = static_cast<size_t>((y * image_.width + x) * 4);
    return {image_.pixels[i], image_.pixels[i + 1], image_.pixels[i + 2]};
  }
  static std::array<uint8_t, 3> RgbOfDac(const pc::DacColour& c) {
    // Expected colours are given as 6-bit DAC components and widened with Dac6To8 so they compare
    // with the composed image's 8-bit values.
    return {pc::Dac6To8(c.red), pc::Dac6To8(c.green), pc::Dac6To8(c.blue)};
  }
  // Reads video memory by its linear offset, past the A000h window and whatever bank it shows.
  uint8_t VideoByte(uint32_t offset) { return machine().vga().video_memory()[offset]; }
  // The kit's BIOS calls cost time; a pixel written without one costs none.
  int64_t NsOf(auto&& action) {
    // Measures time on the machine's clock, not the host's, so a call that makes no BIOS call
    // reads exactly 0.
    const int64_t before = machine().now_ns();
    action();
    return machine().now_ns() - before;
  }
  pc::RgbaImage image_;
};

TEST_F(GraphicsTest, ModeThirteenIsLinearMemoryShownAt320x200InTheDefaultPalette) {
  pc::Segment(0xA000)[0] = 0x42;  // cleared by the mode set
  pc::bios::SetVideoMode(0x13);
  EXPECT_EQ(pc::bios::GetVideoMode(), 0x13);
  EXPECT_EQ(Picture().width, 320);
  EXPECT_EQ(Picture().height, 200);
  EXPECT_EQ(VideoByte(0), 0);
  auto screen = pc::Segment(0xA000);
  // 199 * 320 + 319 = 63999, the last byte of the 64000-byte frame, which the picture shows at its
  // bottom-right corner.
  screen[199 * 320 + 319] = 44;
  screen[1 * 320 + 2] = 6;
  EXPECT_EQ(Rgb(319, 199), RgbOfDac({63, 63, 0}));  // ring 1, hue 8+4: yellow
  EXPECT_EQ(Rgb(2, 1), RgbOfDac({42, 21, 0}));      // text brown
  EXPECT_EQ(Rgb(0, 0), RgbOfDac({0, 0, 0}));
  // In a graphics mode there are no text cells to dump.
  EXPECT_TRUE(pc::TextDump(machine().vga()).empty());
  // The BIOS's text grid is 320 / 8 = 40 columns and 200 / 8 = 25 rows of 8x8 cells.
  EXPECT_EQ(pc::bios::TextColumns(), 40);
  EXPECT_EQ(pc::bios::TextRows(), 25);
  // Bit 7 keeps the memory.
  pc::bios::SetVideoMode(0x93);
  EXPECT_EQ(screen[1 * 320 + 2], 6);
}

TEST_F(GraphicsTest, TheDefaultPaletteHasTextColoursGreysAndNineHueRingsIn248Entries) {
  pc::PortOut(0x3C8, 250);  // above the 248 entries the BIOS loads: kept
  // Three writes after the index set red, green and blue of entry 250 in that order.
  for (int i = 0; i < 3; ++i) pc::PortOut(0x3C9, 33);
  pc::bios::SetVideoMode(0x13);
  const auto& dac = machine().vga().dac();
  const struct {
    int entry;
    pc::DacColour colour;
  } cases[] = {
      {1, {0, 0, 42}},     {6, {42, 21, 0}},   {8, {21, 21, 21}},   {15, {63, 63, 63}},
      {16, {0, 0, 0}},     {23, {24, 24, 24}}, {31, {63, 63, 63}},  {32, {0, 0, 63}},
      {33, {16, 0, 63}},   {40, {63, 0, 0}},   {48, {0, 63, 0}},    {56, {31, 31, 63}},
      {80, {45, 45, 63}},  {104, {0, 0, 28}},  {128, {14, 14, 28}}, {152, {20, 20, 28}},
      {176, {0, 0, 16}},   {200, {8, 8, 16}},  {247, {11, 12, 16}}, {248, {0, 0, 0}},
      {250, {33, 33, 33}}, {255, {0, 0, 0}},
  };
  // Streaming the entry number names the failing entry when a case does not match.
  for (const auto& c : cases) EXPECT_EQ(dac[static_cast<size_t>(c.entry)], c.colour) << c.entry;
  // Back in text mode, the 64 EGA colours and black above them.
  pc::bios::SetVideoMode(3);
  // After the text-mode set, entry 20 holds the brown that entry 6 holds in mode 13h, and entries
  // from 64 up are black.
  EXPECT_EQ(dac[20], (pc::DacColour{42, 21, 0}));
  EXPECT_EQ(dac[104], (pc::DacColour{}));
}

TEST_F(GraphicsTest, DacWritesAndReadsWorkInGraphicsModesAndTheMaskApplies) {
  pc::bios::SetVideoMode(0x13);
  // Pixel 0 now shows DAC entry 200, so rewriting that entry must change the picture without
  // touching memory.
  pc::Segment(0xA000)[0] = 200;
  pc::PortOut(0x3C8, 200);
  for (uint8_t v : {uint8_t{10}, uint8_t{20}, uint8_t{30}}) pc::PortOut(0x3C9, v);
  EXPECT_EQ(Rgb(0, 0), RgbOfDac({10, 20, 30}));
  // Port 3C7h sets the read index; reads return the components in the order they were written.
  pc::PortOut(0x3C7, 200);
  EXPECT_EQ(pc::PortIn(0x3C9), 10);
  EXPECT_EQ(pc::PortIn(0x3C9), 20);
  EXPECT_EQ(pc::PortIn(0x3C9), 30);
  pc::PortOut(0x3C6, 0x0F);  // 200 & 15 = 8
  EXPECT_EQ(Rgb(0, 0), RgbOfDac({21, 21, 21}));
}

TEST_F(GraphicsTest, VbeControllerAndModeInformation) {
  pc::bios::VbeControllerInfo controller;
  ASSERT_EQ(pc::bios::VbeGetControllerInfo(controller), pc::bios::kVbeSuccess);
  // The signature has no terminator, so exactly four characters are compared.
  EXPECT_EQ(std::string(controller.signature.data(), 4), "VESA");
  EXPECT_EQ(controller.version, 0x0102);
  // The mode list ends with 0xFFFF after the two supported modes.
  EXPECT_EQ(controller.modes[0], 0x101);
  EXPECT_EQ(controller.modes[1], 0x103);
  EXPECT_EQ(controller.modes[2], 0xFFFF);
  EXPECT_GE(controller.total_memory, 16);  // 1 MB at least

  const struct {
    uint16_t mode;
    uint16_t width, height;
  } modes[] = {{0x101, 640, 480}, {0x103, 800, 600}};
  for (const auto& m : modes) {
    pc::bios::VbeModeInfo info;
    ASSERT_EQ(pc::bios::VbeGetModeInfo(m.mode, info), pc::bios::kVbeSuccess);
    EXPECT_EQ(info.x_resolution, m.width);
    EXPECT_EQ(info.y_resolution, m.height);
    // One byte a pixel, so a scan line is exactly as many bytes as the mode is wide.
    EXPECT_EQ(info.bytes_per_scan_line, m.width);
    EXPECT_EQ(info.bits_per_pixel, 8);
    // Memory model 4 is the VBE packed-pixel model.
    EXPECT_EQ(info.memory_model, 4);
    EXPECT_EQ(info.window_a_segment, 0xA000);
    EXPECT_EQ(info.window_granularity_kb, 64);
    EXPECT_EQ(info.window_size_kb, 64);
    // Bits 0 to 2 of window A's attributes: the window exists and can be read and written.
    EXPECT_EQ(info.window_a_attributes & 0x07, 0x07);
    EXPECT_EQ(info.mode_attributes & 0x19, 0x19);
  }
  // A failed query must leave the caller's structure as it was, checked here through a field set
  // beforehand.
  pc::bios::VbeModeInfo untouched;
  untouched.x_resolution = 7;
  EXPECT_EQ(pc::bios::VbeGetModeInfo(0x105, untouched), pc::bios::kVbeFailed);
  EXPECT_EQ(untouched.x_resolution, 7);
}

TEST_F(GraphicsTest, VbeSetModeShowsTheModeAndBitFifteenKeepsMemory) {
  // Offset 700000 lies past the 480000 bytes an 800x600 frame uses, yet the mode set still clears
  // it.
  machine().vga().video_memory()[700000] = 9;
  ASSERT_EQ(pc::bios::VbeSetMode(0x103), pc::bios::kVbeSuccess);
  EXPECT_EQ(Picture().width, 800);
  EXPECT_EQ(Picture().height, 600);
  EXPECT_EQ(VideoByte(700000), 0);
  uint16_t mode = 0;
  EXPECT_EQ(pc::bios::VbeGetMode(mode), pc::bios::kVbeSuccess);
  EXPECT_EQ(mode, 0x103);
  // 800 / 8 = 100 columns; 600 / 16 = 37.5 rows of 16-line cells, so 37 whole rows.
  EXPECT_EQ(pc::bios::TextColumns(), 100);
  EXPECT_EQ(pc::bios::TextRows(), 37);
  machine().vga().video_memory()[1000] = 5;
  ASSERT_EQ(pc::bios::VbeSetMode(0x101 | pc::bios::kVbeKeepMemory), pc::bios::kVbeSuccess);
  EXPECT_EQ(Picture().width, 640);
  EXPECT_EQ(VideoByte(1000), 5);
  EXPECT_EQ(Rgb(360, 1), RgbOfDac({42, 0, 42}));  // offset 1000 is (360, 1) at 640 a line
  // An unsupported mode fails and leaves the current mode at 0x101, as the next query shows.
  EXPECT_EQ(pc::bios::VbeSetMode(0x107), pc::bios::kVbeFailed);
  EXPECT_EQ(pc::bios::VbeGetMode(mode), pc::bios::kVbeSuccess);
  EXPECT_EQ(mode, 0x101);
  // A BIOS mode through VBE.
  EXPECT_EQ(pc::bios::VbeSetMode(0x03), pc::bios::kVbeSuccess);
  EXPECT_EQ(pc::bios::GetVideoMode(), 3);
}

TEST_F(GraphicsTest, WindowAMovesInSixtyFourKilobyteBanksAndWindowBDoesNotExist) {
  pc::bios::VbeSetMode(0x103);
  // Window A moves in 64 KB steps, so bank 7 maps A000:0000 to linear offset 7 * 65536.
  EXPECT_EQ(pc::bios::VbeSetWindow(0, 7), pc::bios::kVbeSuccess);
  pc::Segment(0xA000)[5] = 77;
  // The byte written through the window lands at 458752 + 5 = 458757.
  EXPECT_EQ(VideoByte(7 * 65536 + 5), 77);
  uint16_t position = 0;
  EXPECT_EQ(pc::bios::VbeGetWindow(0, position), pc::bios::kVbeSuccess);
  EXPECT_EQ(position, 7);
  // Window 1 (window B) is refused; only window 0 can be moved.
  EXPECT_EQ(pc::bios::VbeSetWindow(1, 0), pc::bios::kVbeFailed);
  EXPECT_EQ(pc::bios::VbeSetWindow(0, 16), pc::bios::kVbeFailed);  // past 1 MB
  // The refused calls leave window A at bank 7.
  EXPECT_EQ(pc::bios::VbeGetWindow(0, position), pc::bios::kVbeSuccess);
  EXPECT_EQ(position, 7);
}

TEST_F(GraphicsTest, TheKitOpensAModeAndPutsPixelsSwitchingBanksOnlyWhenTheyChange) {
  ASSERT_EQ(pc::vesa::VesaOpenMode(0x103, true), 0);
  EXPECT_EQ(pc::bios::GetVideoMode(), 0x5C);
  // 65535 = (735, 81) is the last byte of bank 0; (736, 81) the first of bank 1.
  EXPECT_EQ(NsOf([] { pc::vesa::VesaPutPixel(735, 81, 40); }), 0);
  // The first byte of bank 1 forces a bank switch, a BIOS call that costs time.
  EXPECT_GT(NsOf([] { pc::vesa::VesaPutPixel(736, 81, 48); }), 0);
  EXPECT_GT(NsOf([] { pc::vesa::VesaPutPixel(799, 599, 15); }), 0);  // 479999: bank 7
  EXPECT_EQ(NsOf([] { pc::vesa::VesaPutPixel(0, 599, 15); }), 0);    // 479200: bank 7
  // Returning to bank 0 switches again, so the kit's remembered bank must follow each switch.
  EXPECT_GT(NsOf([] { pc::vesa::VesaPutPixel(0, 0, 1); }), 0);
  EXPECT_EQ(VideoByte(65535), 40);
  EXPECT_EQ(VideoByte(65536), 48);
  EXPECT_EQ(VideoByte(479999), 15);
  // Entry 48 is the default palette's pure green, the colour written at (736, 81).
  EXPECT_EQ(Rgb(736, 81), RgbOfDac({0, 63, 0}));
  EXPECT_EQ(Rgb(799, 599), RgbOfDac({63, 63, 63}));
  // Outside the mode nothing is written (and nothing wraps onto another pixel).
  pc::vesa::VesaPutPixel(800, 0, 9);
  pc::vesa::VesaPutPixel(-1, 1, 9);
  pc::vesa::VesaPutPixel(0, 600, 9);
  EXPECT_EQ(VideoByte(800), 0);
  EXPECT_EQ(VideoByte(799), 0);
  EXPECT_EQ(VideoByte(480000), 0);
}

TEST_F(GraphicsTest, OpeningWithoutClearKeepsMemoryAndAnUnknownModeFails) {
  ASSERT_EQ(pc::vesa::VesaOpenMode(0x101, true), 0);
  pc::vesa::VesaPutPixel(10, 10, 3);
  ASSERT_EQ(pc::vesa::VesaOpenMode(0x101, false), 0);
  // (10, 10) at 640 bytes a line is offset 6410.
  EXPECT_EQ(VideoByte(10 * 640 + 10), 3);
  // The failed open leaves no mode open for the kit.
  EXPECT_EQ(pc::vesa::VesaOpenMode(0x105, true), pc::bios::kVbeFailed);
  pc::vesa::VesaPutPixel(10, 10, 4);  // no mode open: nothing happens
  EXPECT_EQ(VideoByte(10 * 640 + 10), 3);
}

TEST_F(GraphicsTest, WithoutVesaExtensionsTheKitFailsAndTheScreenStaysInTextMode) {
  // Same machine set-up as the fixture's, but without the VESA BIOS extensions.
  pc::MachineSetup setup = testing_support::SetupWithScript("");
  setup.vesa_bios = false;
  pc::Machine bare(std::move(setup));
  pc::MachineScope scope(bare);
  pc::bios::VbeControllerInfo info;
  EXPECT_NE(pc::bios::VbeGetControllerInfo(info), pc::bios::kVbeSuccess);
  // The kit's open fails, and neither it nor the pixel write leaves text mode or touches memory.
  EXPECT_NE(pc::vesa::VesaOpenMode(0x101, true), 0);
  pc::vesa::VesaPutPixel(0, 0, 15);
  EXPECT_EQ(pc::bios::GetVideoMode(), 3);
  EXPECT_EQ(bare.vga().video_memory()[0], 0);
  pc::bios::SetVideoMode(0x13);  // plain VGA is still there
  EXPECT_EQ(pc::bios::GetVideoMode(), 0x13);
}

TEST_F(GraphicsTest, BiosWritesGlyphsInTheModesFont) {
  const auto& font8 = pc::RomFont8x8();
  const auto& font16 = pc::RomFont8x16();
  const struct {
    uint16_t mode;
    int width, height;
    std::span<const uint8_t> font;
  } cases[] = {{0x13, 320, 8, font8}, {0x101, 640, 16, font16}, {0x103, 800, 16, font16}};
  for (const auto& c : cases) {
    pc::bios::VbeSetMode(c.mode);
    // Column 2, row 1: with the count of 2, the glyph is drawn in columns 2 and 3.
    pc::bios::SetCursorPosition(2, 1);
    pc::bios::WriteCharAndAttribute('A', 0x8C, 2);  // all 8 bits are the colour
    uint8_t column = 0, row = 0;
    pc::bios::GetCursorPosition(column, row);
    EXPECT_EQ(column, 2);  // the cursor does not move
    for (int line = 0; line < c.height; ++line) {
      for (int copy = 0; copy < 2; ++copy) {
        for (int dot = 0; dot < 8; ++dot) {
          // Each glyph takes height bytes, one a line, with the leftmost dot in bit 7.
          const bool set = (c.font[size_t{'A'} * c.height + line] & (0x80 >> dot)) != 0;
          const size_t at = static_cast<size_t>((c.height + line) * c.width + (2 + copy) * 8 + dot);
          ASSERT_EQ(VideoByte(static_cast<uint32_t>(at)), set ? 0x8C : 0) << c.mode;
        }
      }
    }
  }
}

TEST_F(GraphicsTest, ADataAreaOverwrittenByTheProgramCannotLeadTheBiosOutOfMemory) {
  // The data area is overwritten in a text, a 320x200 and an 800x600 mode. Each call below is
  // given the largest column, row, count and scroll window it can take; the BIOS must keep every
  // write inside video memory.
  for (uint16_t mode : {uint16_t{0x03}, uint16_t{0x13}, uint16_t{0x103}}) {
    pc::bios::VbeSetMode(mode);
    auto data = pc::Segment(0x0040);
    data[0x4A] = 0xFF;  // columns
    data[0x84] = 0xFF;  // rows - 1
    data[0x85] = 0xFF;  // character height
    pc::bios::SetCursorPosition(0xFF, 0xFF);
    pc::bios::WriteCharAndAttribute('X', 0x0F, 0xFFFF);
    pc::bios::WriteTeletype('X', 0x0F);
    pc::bios::ScrollUp(0, 0x0F, 0, 0, 0xFF, 0xFF);
    pc::bios::SetCursorPosition(0, 0);
    pc::bios::WriteCharAndAttribute('X', 0x0F, 0xFFFF);  // fills the screen and stops
  }
  // After the last mode, 0x103, the grid the BIOS reports still fits in 800x600.
  EXPECT_LE(pc::bios::TextColumns() * 8, 800);
  EXPECT_LE(pc::bios::TextRows() * 16, 600);
}

TEST_F(GraphicsTest, TeletypeScrollsTheGraphicsScreenAtTheBottom) {
  pc::bios::SetVideoMode(0x13);
  // (39, 24) is the last cell of the 40x25 grid.
  pc::bios::SetCursorPosition(39, 24);
  pc::bios::WriteTeletype(0xDB, 14);  // the last cell; the screen scrolls one row
  uint8_t column = 0, row = 0;
  pc::bios::GetCursorPosition(column, row);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 24);
  // Row 23, column 39 starts at 23 * 8 * 320 + 39 * 8 = 59192; its top-left dot now holds colour
  // 14.
  EXPECT_EQ(VideoByte(23 * 8 * 320 + 39 * 8), 14);  // the block moved up one row
  EXPECT_EQ(VideoByte(24 * 8 * 320 + 39 * 8), 0);
}

TEST_F(GraphicsTest, WithoutDirectVideoTheConsoleWritesThroughTheBios) {
  // With direct video off, console output goes through the BIOS's character calls.
  pc::SetDirectVideo(false);
  pc::SetTextAttr(0x1E);
  // In text mode the result is the same cells.
  pc::GotoXY(1, 3);
  pc::Write("Hi");
  EXPECT_EQ(pc::Segment(0xB800)[2 * 160], 'H');
  EXPECT_EQ(pc::Segment(0xB800)[2 * 160 + 3], 0x1E);
  EXPECT_EQ(pc::WhereX(), 3);
  // In mode 13h the glyphs are drawn in the attribute as a colour.
  pc::bios::SetVideoMode(0x13);
  // Character 0xDB fills its whole 8x8 cell, so both (0, 0) and (7, 7) take the attribute's colour
  // 0x1E.
  pc::Write("\xDB");
  EXPECT_EQ(VideoByte(0), 0x1E);
  EXPECT_EQ(VideoByte(7 * 320 + 7), 0x1E);
  EXPECT_EQ(pc::WhereX(), 2);
  // ClrScr fills the screen with the attribute's colour and homes the cursor to X = 1.
  pc::ClrScr();
  EXPECT_EQ(VideoByte(0), 0x1E);  // cleared to the attribute's colour
  EXPECT_EQ(pc::WhereX(), 1);
  // The mode switch does not turn direct video back on.
  EXPECT_TRUE(pc::DirectVideo() == false);
}

TEST_F(GraphicsTest, ScreenshotsOfGraphicsModesHaveTheModesOwnSize) {
  const std::string path = ::testing::TempDir() + "graphics_shot.png";
  for (uint16_t mode : {uint16_t{0x13}, uint16_t{0x101}, uint16_t{0x103}}) {
    pc::bios::VbeSetMode(mode);
    // Each listed mode has a geometry, so the result is dereferenced without a check.
    const pc::GraphicsGeometry geometry = *pc::GraphicsGeometryOf(mode);
    EXPECT_EQ(Picture().width, geometry.width);
    EXPECT_EQ(Picture().height, geometry.height);
    // The PNG's header names the same size (big-endian width and height at bytes 16-23).
    ASSERT_TRUE(pc::WriteScreenshot(machine(), path));
    std::ifstream file(path, std::ios::binary);
    std::array<unsigned char, 24> header{};
    file.read(reinterpret_cast<char*>(header.data()), header.size());
    // Only the low two bytes of each 32-bit field are read; the widths and heights here are all
    // below 65536.
    EXPECT_EQ(header[18] << 8 | header[19], geometry.width);
    EXPECT_EQ(header[22] << 8 | header[23], geometry.height);
  }
  // Deletes the screenshot before returning to text mode for the last check.
  std::remove(path.c_str());
  pc::bios::SetVideoMode(3);
  EXPECT_EQ(Picture().width, 720);
}

}  // namespace
