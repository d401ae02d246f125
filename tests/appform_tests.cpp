// appform's own screen and timing operations: the fades, the cursor, the keys, a field.
#include <gtest/gtest.h>

#include <string>

#include "appform/appform.h"
#include "screen/text_screen.h"
#include "tests/machine_fixture.h"

namespace {

using testing_support::MachineTest;

// Each test starts from a default-built Appform, so a saved palette or other state set by one test
// never reaches the next.
class AppformTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    appform::Program() = appform::Appform{};
  }
  pc::DacColour Dac(int entry) { return machine().vga().dac()[static_cast<size_t>(entry)]; }
  // A saved palette whose components run through every value 0..63.
  void SaveRamp() {
    auto& saved = appform::Program().saved_palette;
    // Since 7 and 64 share no factor, any 64 consecutive indices give every value 0..63 once; for
    // example, index 9 gives 63.
    for (size_t i = 0; i < saved.size(); ++i) saved[i] = static_cast<uint8_t>((i * 7) % 64);
  }
  void ExpectLevel(int level) {
    const auto& saved = appform::Program().saved_palette;
    for (int entry = 0; entry < 256; ++entry) {
      const auto at = static_cast<size_t>(entry * 3);
      // Integer division rounds down: a saved 63 at level 31 gives 31, and a saved 10 at level 31
      // gives 310 / 63 = 4.
      const pc::DacColour expected = {static_cast<uint8_t>(saved[at] * level / 63),
                                      static_cast<uint8_t>(saved[at + 1] * level / 63),
                                      static_cast<uint8_t>(saved[at + 2] * level / 63)};
      ASSERT_EQ(Dac(entry), expected) << "entry " << entry << " at level " << level;
    }
  }
};

TEST_F(AppformTest, SavePaletteReadsTheWholeColourTable) {
  appform::SavePalette();
  const auto& saved = appform::Program().saved_palette;
  for (int entry = 0; entry < 256; ++entry) {
    const auto at = static_cast<size_t>(entry * 3);
    ASSERT_EQ((pc::DacColour{saved[at], saved[at + 1], saved[at + 2]}), Dac(entry));
  }
  // Index 21 is the red component of entry 7.
  EXPECT_EQ(saved[7 * 3], 42);  // light grey
}

TEST_F(AppformTest, PaletteLevelScalesTheSavedColoursRoundingDown) {
  SaveRamp();
  for (const int level : {0, 1, 31, 62, 63}) {
    appform::SetPaletteLevel(static_cast<uint8_t>(level));
    ExpectLevel(level);
  }
}

TEST_F(AppformTest, FadesTakeOneFramePerStepAndEndOnTheirLevel) {
  SaveRamp();
  // A fade's 64 steps come on 64 retraces in a row, so the next retrace after it is the 65th.
  for (const uint16_t pause_ms : {uint16_t{10}, uint16_t{5}}) {
    SCOPED_TRACE(pause_ms);
    // Aligning to a retrace end before reading the frame count makes the count start on a frame
    // boundary.
    appform::WaitRetraceEnd();
    int64_t start = frame();
    appform::FadePaletteIn(pause_ms);
    ExpectLevel(63);
    appform::WaitRetraceEnd();
    // 64 steps take 64 retraces, and the WaitRetraceEnd after the fade adds one more, giving 65.
    EXPECT_EQ(frame() - start, 65);

    start = frame();
    appform::FadePaletteOut(pause_ms);
    ExpectLevel(0);
    appform::WaitRetraceEnd();
    EXPECT_EQ(frame() - start, 65);
  }
}

TEST_F(AppformTest, WaitRetraceEndReturnsAsTheRetraceEnds) {
  appform::WaitRetraceEnd();
  EXPECT_EQ(pc::PortIn(0x3DA) & 8, 0);
  const double first_ms = now_ms();
  appform::WaitRetraceEnd();
  EXPECT_EQ(pc::PortIn(0x3DA) & 8, 0);
  // Two calls in a row must be exactly one frame apart: the second call has to wait for the next
  // retrace, not return in the current one.
  EXPECT_NEAR(now_ms() - first_ms, 14.268, 0.01);  // one frame
}

TEST_F(AppformTest, BiosGotoXYClampsToThePage) {
  const struct {
    // Columns are clamped to 1..80 and rows to 1..25 on each axis separately: (200, -1) lands at
    // (80, 1). The machine reports its cursor 0-based, hence the + 1 below.
    int column, row, expected_column, expected_row;
  } cases[] = {
      {33, 14, 33, 14}, {1, 1, 1, 1},     {0, 0, 1, 1},     {-7, 3, 1, 3},
      {81, 25, 80, 25}, {80, 26, 80, 25}, {200, -1, 80, 1}, {40, 1000, 40, 25},
  };
  for (const auto& c : cases) {
    appform::BiosGotoXY(c.column, c.row);
    EXPECT_EQ(machine().cursor_column() + 1, c.expected_column) << c.column << "," << c.row;
    EXPECT_EQ(machine().cursor_row() + 1, c.expected_row) << c.column << "," << c.row;
  }
  appform::BiosGotoXY(10, 5);
  pc::Write('x');
  EXPECT_EQ(screen::ReadCell(10, 5).character, 'x');
}

TEST_F(AppformTest, BiosReadKeyTakesAKeyWithoutACharacterWhole) {
  // Each arrow and function key yields 0 and its second byte is consumed with it, so the third
  // call returns 'q' and not a scan code.
  Boot("<Up><F1>q");
  EXPECT_EQ(appform::BiosReadKey(), 0);
  EXPECT_EQ(appform::BiosReadKey(), 0);
  EXPECT_EQ(appform::BiosReadKey(), 'q');
}

TEST_F(AppformTest, BlankHomeCellLeavesABlackBlankAndTheCursorHome) {
  pc::SetTextAttr(0x1E);
  pc::GotoXY(1, 1);
  pc::Write("AB");
  appform::BlankHomeCell();
  // The attribute 0x1E becomes 0x10: the foreground is cleared and the blue background stays. The
  // next cell keeps its own character and attribute.
  EXPECT_EQ(screen::ReadCell(1, 1), (screen::Cell{' ', 0x10}));
  EXPECT_EQ(screen::ReadCell(2, 1), (screen::Cell{'B', 0x1E}));
  EXPECT_EQ(machine().cursor_column(), 0);
  EXPECT_EQ(machine().cursor_row(), 0);
  EXPECT_EQ(pc::TextAttr(), 0x10);
}

TEST_F(AppformTest, ResetVideoModeClearsThePageAndRestoresTheColours) {
  pc::SetTextAttr(0x4F);
  pc::GotoXY(20, 10);
  pc::Write("left over");
  // Colours 0 to 15 are zeroed first, so ResetVideoMode must reload them for entries 7 and 63 to
  // show their values.
  for (int entry = 0; entry < 16; ++entry) {
    pc::PortOut(0x3C8, static_cast<uint8_t>(entry));
    for (int i = 0; i < 3; ++i) pc::PortOut(0x3C9, 0);
  }
  appform::ResetVideoMode();
  EXPECT_EQ(screen::ReadCell(20, 10), (screen::Cell{' ', 0x07}));
  EXPECT_EQ(machine().cursor_column(), 0);
  EXPECT_EQ(machine().cursor_row(), 0);
  EXPECT_EQ(Dac(7), (pc::DacColour{42, 42, 42}));
  EXPECT_EQ(Dac(63), (pc::DacColour{63, 63, 63}));  // white, colour 15 in text mode
}

TEST_F(AppformTest, ReadFieldEchoesAtTheFieldAndKeepsTheLineTyped) {
  // Esc rubs out "wrong", Backspace takes back one letter, and Up adds nothing to the answer. The
  // 130 x's must come back as 126.
  Boot("wrong<Esc>ri<Bksp>ight<Up><Enter>" + std::string(130, 'x') + "<Enter>");
  appform::Answer answer;
  pc::SetTextAttr(0x0F);
  appform::ReadField(33, 14, answer);
  EXPECT_EQ(answer, "right");
  EXPECT_EQ(screen::ReadCell(33, 14), (screen::Cell{'r', 0x0F}));
  EXPECT_EQ(screen::ReadCell(38, 14).character, ' ');  // where "wrong" was rubbed out
  // After Enter the cursor sits at column 1 of the row below the field (0-based column 0, row 14).
  EXPECT_EQ(machine().cursor_column(), 0);
  EXPECT_EQ(machine().cursor_row(), 14);

  appform::ReadField(33, 23, answer);
  EXPECT_EQ(answer, std::string(126, 'x'));
  // 48 characters fill row 23, the rest runs on in row 24; the page never scrolls.
  EXPECT_EQ(screen::ReadCell(80, 23).character, 'x');
  EXPECT_EQ(screen::ReadCell(78, 24).character, 'x');
  EXPECT_EQ(screen::ReadCell(79, 24).character, ' ');
  EXPECT_EQ(screen::ReadCell(33, 23).character, 'x');
}

TEST_F(AppformTest, QuitScreenLeavesTheCreditAndTheCursorInRowThree) {
  // QuitScreen's fade works toward the saved palette, so it needs the default colours saved first.
  appform::SavePalette();  // as at the start of the run
  appform::QuitScreen();
  std::string row1;
  for (int column = 1; column <= 47; ++column) {
    row1 += static_cast<char>(screen::ReadCell(column, 1).character);
  }
  EXPECT_EQ(row1, " plonkari appform v1.0 - code and art by lumen ");
  EXPECT_EQ(screen::ReadCell(2, 1).attribute, 0x07);
  EXPECT_EQ(machine().cursor_column(), 0);
  // Row 2 counted from 0 is the page's third row.
  EXPECT_EQ(machine().cursor_row(), 2);
  EXPECT_EQ(Dac(7), (pc::DacColour{42, 42, 42}));  // faded in on the default colours
}

}  // namespace
