// The colour table operations and hardware scrolling of the screen toolkit.
#include <gtest/gtest.h>

#include "platform/checkpoints.h"
#include "screen/palette.h"
#include "screen/scroll.h"
#include "screen/text_screen.h"
#include "tests/machine_fixture.h"

namespace {

using testing_support::MachineTest;

class PaletteTest : public MachineTest {
 protected:
  pc::DacColour Dac(int entry) { return machine().vga().dac()[static_cast<size_t>(entry)]; }
};

TEST_F(PaletteTest, ReadAndWriteGoThroughTheDacPorts) {
  // Only the low six bits of each component are stored: 70 is 1000110 in binary, so blue becomes
  // 6.
  screen::WriteDacColour(200, 1, 2, 70);
  EXPECT_EQ(Dac(200), (pc::DacColour{1, 2, 6}));  // six bits kept
  uint8_t r = 0, g = 0, b = 0;
  screen::ReadDacColour(200, r, g, b);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(g, 2);
  EXPECT_EQ(b, 6);
}

TEST_F(PaletteTest, FadeToBlackSparesEntryZeroUntilBlackPaletteClearsIt) {
  screen::WriteDacColour(0, 10, 20, 30);
  screen::WriteDacColour(255, 63, 1, 0);
  // Entry 0 keeps its colour through the fade; only BlackPalette zeroes it.
  screen::FadeToBlack();
  EXPECT_EQ(Dac(0), (pc::DacColour{10, 20, 30}));
  for (int entry = 1; entry < 256; ++entry) ASSERT_EQ(Dac(entry), (pc::DacColour{0, 0, 0}));
  screen::BlackPalette();
  EXPECT_EQ(Dac(0), (pc::DacColour{0, 0, 0}));
}

TEST_F(PaletteTest, FadeStepsEachComponentByOnePerRetrace) {
  screen::WriteDacColour(9, 3, 40, 63);
  screen::SavePalette();
  screen::BlackPalette();
  screen::WriteDacColour(9, 0, 50, 0);  // above its saved value: left alone
  // Each component climbs one step per retrace towards its saved value and stops there: red 0 to
  // 3, blue 0 to 63. Green, already above its saved 40, is not lowered, and entry 7 regains its
  // saved grey.
  screen::FadeFromBlack();
  EXPECT_EQ(Dac(9), (pc::DacColour{3, 50, 63}));
  EXPECT_EQ(Dac(7), (pc::DacColour{42, 42, 42}));
}

TEST_F(PaletteTest, FadeFromBlackWithoutASavedPaletteStaysBlack) {
  screen::TheSavedPalette().fill(0);
  screen::BlackPalette();
  // An all-zero saved palette gives every component a target of 0, so all 256 entries stay black.
  screen::FadeFromBlack();
  for (int entry = 0; entry < 256; ++entry) ASSERT_EQ(Dac(entry), (pc::DacColour{0, 0, 0}));
}

class ScrollTest : public MachineTest {
 protected:
  // The start address is latched at the retrace but the row scan only at the next frame's start,
  // so this waits past both before the latches are read.
  void AfterNextFrame() {
    screen::WaitRetrace();
    pc::Delay(2);  // into the next frame, whose row scan is now read
  }
};

TEST_F(ScrollTest, SetScrollLineSplitsIntoRowsAndRowScan) {
  struct Case {
    uint16_t line;
    uint16_t start;
    uint8_t row_scan;
  };
  // A line is one of 16 scan lines of a text row: row = line / 16, start = row * 80, row scan =
  // line % 16. For example, 3999 gives row 249, start 19920 and scan 15.
  for (const Case& c : {Case{0, 0, 0}, Case{17, 80, 1}, Case{400, 2000, 0}, Case{415, 2000, 15},
                        Case{3999, 19920, 15}}) {
    screen::SetScrollLine(c.line);
    AfterNextFrame();
    EXPECT_EQ(machine().vga().latches().start_address, c.start) << c.line;
    EXPECT_EQ(machine().vga().latches().preset_row_scan, c.row_scan) << c.line;
  }
}

TEST_F(ScrollTest, LineFourHundredShowsTheMemoryAfterThePage) {
  auto memory = pc::Segment(0xB800);
  // Byte offset 4000 is cell 2000, the first cell after the 25-row page, which is where start
  // address 2000 begins the picture.
  memory[4000] = 'N';  // row 26, column 1
  screen::SetScrollLine(400);
  AfterNextFrame();
  EXPECT_EQ(pc::TextDump(machine().vga()).substr(0, 1), "N");
}

TEST_F(ScrollTest, ScrollInFromAShownPageFirstJumpsToLine415) {
  screen::WaitRetrace();
  const int64_t start = frame();
  screen::SetDisplayStart(25 * 80);
  screen::SetRowScan(15);
  pc::Delay(2);
  EXPECT_EQ(frame(), start + 2);  // shown from the frame after the next retrace
  EXPECT_EQ(machine().vga().latches().start_address, 2000);
  EXPECT_EQ(machine().vga().latches().preset_row_scan, 15);
  screen::ScrollIn();
  AfterNextFrame();
  EXPECT_EQ(machine().vga().latches().start_address, 0);
  EXPECT_EQ(machine().vga().latches().preset_row_scan, 0);
}

TEST_F(ScrollTest, EachScrollStepLandsInItsOwnRetrace) {
  // Without the short pause two row-scan writes would fit into one 64 us retrace.
  screen::WaitRetrace();
  const int64_t start = frame();
  for (uint8_t s = 0; s < 4; ++s) {
    screen::SetRowScan(s);
    screen::ShortPause();
  }
  // The first write lands in the retrace just waited for and each later one in a retrace of its
  // own, so four steps span three frames.
  EXPECT_EQ(frame() - start, 3);
}

}  // namespace
