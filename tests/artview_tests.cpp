// artview's run-time error report, its stored screens' fixed positions and its screen effects.
#include <gtest/gtest.h>

#include <string>

#include "artview/error_report.h"
#include "artview/shell.h"
#include "assets/artview/browser_screen.h"
#include "assets/artview/exit_screen.h"
#include "assets/artview/help_screen.h"
#include "assets/artview/splash_screen.h"
#include "platform/entry.h"
#include "screen/screen.h"
#include "tests/machine_fixture.h"

namespace {

using testing_support::MachineTest;

std::string RowText(int row) {
  std::string text;
  for (int column = 1; column <= 80; ++column) {
    text += static_cast<char>(screen::ReadCell(column, row).character);
  }
  return text;
}

TEST(ErrorReportTest, HexWordIsFourUpperCaseDigits) {
  EXPECT_EQ(artview::HexWord(0), "0000");
  EXPECT_EQ(artview::HexWord(0x0C4D), "0C4D");
  EXPECT_EQ(artview::HexWord(0xABCD), "ABCD");
  EXPECT_EQ(artview::HexWord(0xFFFF), "FFFF");
}

TEST(ErrorReportTest, MessagesEndInABlankAndUnknownCodesHaveNone) {
  EXPECT_EQ(artview::RuntimeMessage(2), "File not found ");
  EXPECT_EQ(artview::RuntimeMessage(100), "Disk read error ");
  EXPECT_EQ(artview::RuntimeMessage(101), "Disk write error ");
  EXPECT_EQ(artview::RuntimeMessage(155), "Bad drive request structure length ");
  EXPECT_EQ(artview::RuntimeMessage(214), "Collection overflow error ");
  for (int code : {0, 1, 7, 99, 107, 163, 199, 215, 255}) {
    EXPECT_EQ(artview::RuntimeMessage(code), "") << code;
  }
}

class ErrorReportRunTest : public MachineTest {
 protected:
  // Runs the exit-handler chain with the report installed in front of another handler.
  int Finish() {
    pc::SetExitProc(+[] { pc::Write("<previous ran>"); });
    artview::InstallErrorReport();
    return pc::FinishProgram();
  }
};

TEST_F(ErrorReportRunTest, ARunTimeErrorIsReportedInWordsWithExitCodeOne) {
  struct Case {
    int code;
    std::string line;
  };
  const Case cases[] = {
      {2, "Error:2Segment:1A2B Offset:0C4D File not found <previous ran>"},
      {101, "Error:101Segment:1A2B Offset:0C4D Disk write error <previous ran>"},
      {99, "Error:99Segment:1A2B Offset:0C4D <previous ran>"},
      {1, "Error:1Segment:1A2B Offset:0C4D <previous ran>"},
  };
  for (const Case& c : cases) {
    Boot("");
    pc::GotoXY(1, 5);
    Run([&] { pc::RunError(c.code, {0x1A2B, 0x0C4D}); });
    EXPECT_EQ(Finish(), 1) << c.code;
    EXPECT_FALSE(pc::ErrorAddr().has_value());
    // The report ends its line; the previous handler writes on the next row.
    EXPECT_EQ(RowText(5).substr(0, c.line.find('<')), c.line.substr(0, c.line.find('<')));
    EXPECT_EQ(RowText(6).substr(0, 14), "<previous ran>");
  }
}

TEST_F(ErrorReportRunTest, ANormalEndPrintsNothingAndKeepsItsExitCode) {
  pc::GotoXY(1, 5);
  Run([] { pc::Halt(0); });
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(RowText(5).substr(0, 14), "<previous ran>");
}

// Every place the list writes to on BrowserScreen is where the list expects it.
TEST(ArtviewScreensTest, BrowserScreenHasItsFieldsWhereTheListWrites) {
  auto cell = [](int column, int row) {
    const size_t offset = screen::CellOffset(column, row);
    return artview_assets::kBrowserScreenCells[offset];
  };
  auto text = [&](int column, int row, int length) {
    std::string s;
    for (int i = 0; i < length; ++i) s += static_cast<char>(cell(column + i, row));
    return s;
  };
  // Row 14: the headings over the name, title (position 23) and author (54) columns.
  EXPECT_EQ(text(5, 14, 9), "file name");
  EXPECT_EQ(text(26, 14, 5), "title");
  EXPECT_EQ(text(57, 14, 6), "author");
  // Rows 15-21, columns 4-77: blank, with the frame right beside them.
  for (int row = 15; row <= 21; ++row) {
    EXPECT_EQ(text(4, row, 74), std::string(74, ' ')) << row;
    EXPECT_NE(cell(3, row), ' ') << row;
    EXPECT_NE(cell(78, row), ' ') << row;
  }
  // Row 24: empty brackets round the mask field (28-32) and the mode field (46-53).
  EXPECT_EQ(text(27, 24, 7), "[     ]");
  EXPECT_EQ(text(45, 24, 10), "[        ]");
  EXPECT_EQ(text(4, 24, 2), "F1");
  EXPECT_EQ(text(19, 24, 2), "F2");
  EXPECT_EQ(text(37, 24, 2), "F3");
  // The version label ends at column 70; the version itself goes to 71-75.
  EXPECT_NE(cell(70, 24), ' ');
  EXPECT_EQ(text(71, 24, 5), "     ");
  // Row 25 starts blank where the deletion message goes.
  EXPECT_EQ(text(1, 25, 37), std::string(37, ' '));
}

TEST(ArtviewScreensTest, ExitScreenLeavesRowsThirteenOnBlank) {
  auto row_text = [](int row) {
    std::string s;
    for (int column = 1; column <= 80; ++column) {
      s += static_cast<char>(artview_assets::kExitScreenCells[screen::CellOffset(column, row)]);
    }
    return s;
  };
  EXPECT_NE(row_text(11).find("artview 1.3b1"), std::string::npos);
  for (int row = 13; row <= 25; ++row) EXPECT_EQ(row_text(row), std::string(80, ' ')) << row;
  EXPECT_EQ(artview_assets::kExitScreenHeight, 25);
  EXPECT_EQ(artview_assets::kHelpScreenHeight, 25);
  EXPECT_EQ(artview_assets::kSplashScreenHeight, 25);
}

class EffectsTest : public MachineTest {};

TEST_F(EffectsTest, SquashSplashShrinksTheCharactersOneLinePerRetraceThenSetsModeThree) {
  const int64_t start = frame();
  screen::RestoreScreen(screen::ScreenImage{});
  artview::SquashSplash();
  // Fifteen retraces: the first one in the frame where it began.
  EXPECT_GE(frame() - start, 14);
  EXPECT_LE(frame() - start, 15);
  EXPECT_EQ(machine().vga().crtc(9) & 0x1F, 15);
  // Mode 3 again: the page is blanks on light grey.
  EXPECT_EQ(screen::ReadCell(40, 12), (screen::Cell{' ', 7}));
}

TEST_F(EffectsTest, SlideDownOutMovesThePageDownARowPerRetraceUntilItIsBlack) {
  pc::GotoXY(1, 25);
  pc::Write("bottom");
  pc::GotoXY(1, 1);
  pc::Write("top");
  const int64_t start = frame();
  artview::SlideDownOut();
  EXPECT_GE(frame() - start, 24);  // 25 retraces, the first in the frame it began
  EXPECT_LE(frame() - start, 25);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(screen::ReadCell(column, row), (screen::Cell{0, 0})) << column << "," << row;
    }
  }
}

}  // namespace
