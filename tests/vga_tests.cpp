// The VGA as programs drive it through ports and the BIOS, and the picture the scan-out makes.
#include <gtest/gtest.h>

#include "platform/bios/bios_tables.h"
#include "platform/checkpoints.h"
#include "platform/composer.h"
#include "platform/frame_clock.h"
#include "tests/machine_fixture.h"

namespace {

using testing_support::MachineTest;

class VgaTest : public MachineTest {
 protected:
  std::array<uint8_t, 3> Pixel(int x, int y) {
    pc::ComposeDisplay(machine().vga(), frame(), image_);
    const size_t i = static_cast<size_t>((y * image_.width + x) * 4);
    return {image_.pixels[i], image_.pixels[i + 1], image_.pixels[i + 2]};
  }
  void Poke(int column, int row, uint8_t ch, uint8_t attribute) {
    auto memory = pc::Segment(0xB800);
    const size_t at = static_cast<size_t>(((row - 1) * 80 + column - 1) * 2);
    memory[at] = ch;
    memory[at + 1] = attribute;
  }
  void WaitFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      while (pc::PortIn(0x3DA) & 8) {
      }
      while (!(pc::PortIn(0x3DA) & 8)) {
      }
    }
  }
  pc::RgbaImage image_;
};

TEST_F(VgaTest, DacWritesThreeComponentsThenAdvancesAndKeepsSixBits) {
  pc::PortOut(0x3C8, 10);
  for (int value : {1, 2, 3, 0x44, 0xFF, 6}) pc::PortOut(0x3C9, static_cast<uint8_t>(value));
  EXPECT_EQ(machine().vga().dac()[10], (pc::DacColour{1, 2, 3}));
  EXPECT_EQ(machine().vga().dac()[11], (pc::DacColour{4, 63, 6}));
  EXPECT_EQ(pc::PortIn(0x3C8), 12);

  // A read index of its own: reading does not disturb the write sequence.
  pc::PortOut(0x3C8, 20);
  pc::PortOut(0x3C9, 9);
  pc::PortOut(0x3C7, 10);
  EXPECT_EQ(pc::PortIn(0x3C9), 1);
  EXPECT_EQ(pc::PortIn(0x3C9), 2);
  EXPECT_EQ(pc::PortIn(0x3C9), 3);
  EXPECT_EQ(pc::PortIn(0x3C9), 4);  // entry 11 follows
  pc::PortOut(0x3C9, 8);
  pc::PortOut(0x3C9, 7);
  EXPECT_EQ(machine().vga().dac()[20], (pc::DacColour{9, 8, 7}));
}

TEST_F(VgaTest, DacDefaultsAreTheTextModeColours) {
  const pc::DacColour expected[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                      {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                      {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  const int entries[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(machine().vga().dac()[entries[c]], expected[c]) << "colour " << c;
  }
  EXPECT_EQ(machine().vga().dac()[100], (pc::DacColour{0, 0, 0}));
}

TEST_F(VgaTest, CrtcWordWritesSetRegistersReadBackThroughTheDataPort) {
  pc::PortOutWord(0x3D4, 0x120C);
  pc::PortOutWord(0x3D4, 0x340D);
  pc::PortOutWord(0x3D4, 0x0508);
  EXPECT_EQ(machine().vga().start_address(), 0x1234);
  pc::PortOut(0x3D4, 0x08);
  EXPECT_EQ(pc::PortIn(0x3D5), 5);
  pc::PortOut(0x3D4, 0x09);
  EXPECT_EQ(pc::PortIn(0x3D5) & 0x1F, 15);
}

TEST_F(VgaTest, RetraceBitFollowsTheSeventyHertzFrameClock) {
  WaitFrames(1);
  const double first_ms = now_ms();
  EXPECT_NEAR(first_ms, 13.092, 0.01);  // line 412 of frame 0
  WaitFrames(70);
  EXPECT_NEAR(now_ms() - first_ms, 70 * 14.26806, 0.01);
  EXPECT_EQ(frame(), 70);
  // The retrace lasts two lines.
  while (pc::PortIn(0x3DA) & 8) {
  }
  EXPECT_NEAR(now_ms() - first_ms - 70 * 14.26806, 0.0636, 0.002);
}

TEST_F(VgaTest, StartAddressIsLatchedAtRetraceAndRowScanAtFrameStart) {
  WaitFrames(1);
  pc::Delay(2);  // early in frame 1
  pc::PortOutWord(0x3D4, 0x500D);  // start address 80: row 2 at the top
  pc::PortOutWord(0x3D4, 0x0308);
  pc::Delay(5);
  EXPECT_EQ(machine().vga().latches().start_address, 0);
  WaitFrames(1);  // retrace: the start address is taken, the row scan not yet
  EXPECT_EQ(frame(), 1);
  EXPECT_EQ(machine().vga().latches().start_address, 80);
  EXPECT_EQ(machine().vga().latches().preset_row_scan, 0);
  pc::Delay(2);  // past the start of frame 2
  EXPECT_EQ(machine().vga().latches().preset_row_scan, 3);
}

TEST_F(VgaTest, SettingModeThreeResetsPageDisplayCursorAndColours) {
  auto memory = pc::Segment(0xB800);
  std::fill(memory.begin(), memory.end(), uint8_t{0x41});
  pc::PortOutWord(0x3D4, 0x100C);
  pc::PortOut(0x3C8, 7);
  pc::PortOut(0x3C9, 0);
  pc::bios::SetCursorShape(0x2000);
  pc::bios::SetVideoMode(3);
  for (size_t i = 0; i < 32768; i += 2) {
    ASSERT_EQ(memory[i], 0x20);
    ASSERT_EQ(memory[i + 1], 0x07);
  }
  EXPECT_EQ(memory[32768], 0x41);  // beyond the text memory nothing is cleared
  EXPECT_EQ(machine().vga().start_address(), 0);
  EXPECT_EQ(machine().vga().latches().start_address, 0);
  EXPECT_EQ(machine().vga().dac()[7], (pc::DacColour{42, 42, 42}));
  EXPECT_EQ(machine().vga().crtc(0x0A), 13);
  EXPECT_EQ(machine().vga().crtc(0x0B), 14);
  EXPECT_EQ(pc::bios::GetVideoMode(), 3);
  EXPECT_EQ(pc::Segment(0x40)[0x4A], 80);
  EXPECT_EQ(pc::Segment(0x40)[0x84], 24);
}

TEST_F(VgaTest, CursorShapesAreScaledOrHiddenAsTheBiosDoes) {
  struct Case {
    uint16_t shape;
    bool visible;
    int start, end;
  };
  const Case cases[] = {{0x0607, true, 13, 14}, {0x0506, true, 13, 14}, {0x0708, true, 13, 14},
                        {0x2607, false, 0, 0},  {0x2000, false, 0, 0},  {0xFFFF, false, 0, 0},
                        {0x000F, true, 0, 15}};
  for (const Case& c : cases) {
    pc::bios::SetCursorShape(c.shape);
    const int start = machine().vga().crtc(0x0A);
    const int end = machine().vga().crtc(0x0B);
    const bool visible = (start & 0x20) == 0 && start <= end;
    EXPECT_EQ(visible, c.visible) << std::hex << c.shape;
    if (c.visible) {
      EXPECT_EQ(start, c.start) << std::hex << c.shape;
      EXPECT_EQ(end, c.end) << std::hex << c.shape;
    }
  }
}

TEST_F(VgaTest, RomFontsSetRowsInTheDataAreaAndTheCharacterHeight) {
  pc::bios::LoadRomFont8x8();
  EXPECT_EQ(pc::Segment(0x40)[0x84], 49);
  EXPECT_EQ(machine().vga().max_scan_line(), 7);
  EXPECT_EQ(machine().vga().font()[0x41 * 32 + 1], 0x78);  // 'A' of the 8x8 set
  pc::bios::LoadRomFont8x16();
  EXPECT_EQ(pc::Segment(0x40)[0x84], 24);
  EXPECT_EQ(machine().vga().max_scan_line(), 15);
  EXPECT_EQ(machine().vga().font()[0x41 * 32 + 2], 0x10);  // 'A' of the 8x16 set
}

TEST_F(VgaTest, ComposerDrawsNineDotCellsRepeatingTheEighthForLineGraphics) {
  pc::bios::SetCursorShape(0x2000);
  Poke(1, 1, 0xC4, 0x0F);  // ─ : the ninth dot continues the line
  Poke(2, 1, 0xDB, 0x0F);  // █ : outside 0xC0-0xDF? no, 0xDB is inside
  Poke(3, 1, 0xB0, 0x0F);  // ░ : the ninth dot is background
  Poke(4, 1, 0xDB, 0x0F);
  const int line_y = 7;  // the line of ─ is glyph row 7
  EXPECT_EQ(Pixel(7, line_y), (std::array<uint8_t, 3>{255, 255, 255}));
  EXPECT_EQ(Pixel(8, line_y), (std::array<uint8_t, 3>{255, 255, 255}));
  EXPECT_EQ(Pixel(9 + 8, 5), (std::array<uint8_t, 3>{255, 255, 255}));
  EXPECT_EQ(Pixel(18 + 8, 0), (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(image_.width, 720);
  EXPECT_EQ(image_.height, 400);
}

TEST_F(VgaTest, BlinkingCellsShowTheirBackgroundInTheOffPhaseUnlessBackgroundsAreBright) {
  pc::bios::SetCursorShape(0x2000);
  Poke(1, 1, 0xDB, 0x9E);  // blinking yellow █ on blue
  const std::array<uint8_t, 3> yellow = {255, 255, 85}, blue = {0, 0, 170},
                               light_blue = {85, 85, 255};
  std::vector<std::array<uint8_t, 3>> seen;
  for (int f = 0; f < 64; f += 8) {
    while (frame() < f) WaitFrames(1);
    seen.push_back(Pixel(3, 3));
  }
  EXPECT_EQ(seen[0], yellow);   // frames 0-15 on
  EXPECT_EQ(seen[1], yellow);
  EXPECT_EQ(seen[2], blue);     // frames 16-31 off
  EXPECT_EQ(seen[3], blue);
  EXPECT_EQ(seen[4], yellow);
  pc::bios::SetBlink(false);
  Poke(1, 1, 0x20, 0x9E);
  EXPECT_EQ(Pixel(3, 3), light_blue);  // bit 7 now brightens the background
  WaitFrames(16);
  EXPECT_EQ(Pixel(3, 3), light_blue);
}

TEST_F(VgaTest, CursorBlinksEightFramesOnEightOffInTheCellForeground) {
  Poke(1, 2, ' ', 0x0C);
  pc::GotoXY(1, 2);
  pc::bios::SetCursorShape(0x0607);
  const std::array<uint8_t, 3> light_red = {255, 85, 85}, black = {0, 0, 0};
  EXPECT_EQ(Pixel(0, 16 + 13), light_red);
  EXPECT_EQ(Pixel(0, 16 + 12), black);
  while (frame() < 8) WaitFrames(1);
  EXPECT_EQ(Pixel(0, 16 + 13), black);
  while (frame() < 16) WaitFrames(1);
  EXPECT_EQ(Pixel(0, 16 + 13), light_red);
  pc::bios::SetCursorShape(0x2607);
  EXPECT_EQ(Pixel(0, 16 + 13), black);
}

TEST_F(VgaTest, RowHeightFollowsMaximumScanLineAndCellsPastTextMemoryAreBlank) {
  pc::bios::SetCursorShape(0x2000);
  auto memory = pc::Segment(0xB800);
  for (size_t i = 0; i < 32768; i += 2) {
    memory[i] = 0xDB;
    memory[i + 1] = 0x0F;
  }
  pc::PortOutWord(0x3D4, 0x4109);  // two scan lines per row: 200 rows of memory on screen
  WaitFrames(2);
  EXPECT_EQ(Pixel(0, 399), (std::array<uint8_t, 3>{255, 255, 255}));
  // Start near the end of text memory: the rows past it are blank.
  pc::PortOutWord(0x3D4, 0x3F0C);
  pc::PortOutWord(0x3D4, 0xB00D);  // start 16304: one row of memory left
  WaitFrames(2);
  EXPECT_EQ(Pixel(0, 0), (std::array<uint8_t, 3>{255, 255, 255}));
  EXPECT_EQ(Pixel(0, 1), (std::array<uint8_t, 3>{255, 255, 255}));
  EXPECT_EQ(Pixel(0, 2), (std::array<uint8_t, 3>{0, 0, 0}));
}

TEST_F(VgaTest, DacChangesShowInTheNextPictureScaledToEightBits) {
  pc::bios::SetCursorShape(0x2000);
  Poke(1, 1, 0xDB, 0x01);
  pc::PortOut(0x3C8, 1);
  for (int v : {21, 42, 63}) pc::PortOut(0x3C9, static_cast<uint8_t>(v));
  EXPECT_EQ(Pixel(0, 0), (std::array<uint8_t, 3>{85, 170, 255}));
}

TEST_F(VgaTest, TextDumpShowsTwentyFiveRowsFromTheDisplayStart) {
  pc::GotoXY(1, 26 - 25);
  Poke(1, 26, 'Z', 7);  // the row just after the page
  EXPECT_EQ(pc::TextDump(machine().vga()).substr(0, 6), "C:\\ART");
  pc::PortOutWord(0x3D4, 0x500D);  // start at row 2
  pc::PortOutWord(0x3D4, 0x0708);  // and 7 scan lines into it: still row 2 first
  WaitFrames(2);
  std::string dump = pc::TextDump(machine().vga());
  EXPECT_EQ(dump.size(), 25u * 81u);  // blanks kept, one line per row
  EXPECT_EQ(dump.substr(24 * 81, 1), "Z");
  pc::PortOutWord(0x3D4, 0x0808);  // half a row or more: the next row is first
  WaitFrames(2);
  dump = pc::TextDump(machine().vga());
  EXPECT_EQ(dump.substr(23 * 81, 1), "Z");
}

}  // namespace
