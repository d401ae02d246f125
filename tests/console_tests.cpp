// The console: output rules, attributes, the page copies, line input, and the runtime's ending.
#include <gtest/gtest.h>

#include <string>

#include "platform/entry.h"
#include "screen/text_screen.h"
#include "tests/machine_fixture.h"

namespace {

using screen::ReadCell;
using testing_support::MachineTest;

// Reads only the characters of cells from..to on one row, ignoring attributes. Rows and columns
// are 1-based.
std::string RowText(int row, int from = 1, int to = 80) {
  std::string text;
  for (int column = from; column <= to; ++column) {
    text += static_cast<char>(ReadCell(column, row).character);
  }
  return text;
}

class ConsoleTest : public MachineTest {};

TEST_F(ConsoleTest, StartsWithTheDosPromptAndTheCursorOnRowTwo) {
  // The fixture boots with a prompt on row 1, the cursor at the start of row 2, and attribute 7.
  EXPECT_EQ(RowText(1, 1, 11), "C:\\ART>test");
  EXPECT_EQ(pc::WhereX(), 1);
  EXPECT_EQ(pc::WhereY(), 2);
  EXPECT_EQ(pc::TextAttr(), 7);
}

TEST_F(ConsoleTest, ControlCharactersAreActedOnAndOthersWritten) {
  pc::SetTextAttr(0x1E);
  pc::GotoXY(1, 5);
  // Backspace moves left without erasing, so 'c' overwrites 'b'.
  pc::Write("ab\bc");  // backspace steps back over b
  EXPECT_EQ(RowText(5, 1, 2), "ac");
  // '\r' returns to column 1; code 1 is drawn as a glyph, moving the cursor to column 2; 7 only
  // beeps and does not move the cursor.
  pc::Write("\r\x01\x07");
  EXPECT_EQ(ReadCell(1, 5), (screen::Cell{1, 0x1E}));  // code 1 is a glyph
  EXPECT_EQ(machine().beeps(), 1);
  EXPECT_EQ(pc::WhereX(), 2);
  pc::GotoXY(1, 7);
  pc::Write("\b\b");
  EXPECT_EQ(pc::WhereX(), 1);  // never past column 1
  // '\n' moves down one row and also back to column 1.
  pc::Write("\n");
  EXPECT_EQ(pc::WhereY(), 8);
  EXPECT_EQ(pc::WhereX(), 1);
}

TEST_F(ConsoleTest, OutputWrapsAtColumnEightyAndScrollsAtTheBottom) {
  // 'x' and 'y' fill columns 79 and 80, and 'z' wraps to column 1 of the next row.
  pc::GotoXY(79, 3);
  pc::Write("xyz");
  EXPECT_EQ(RowText(3, 79, 80), "xy");
  EXPECT_EQ(RowText(4, 1, 1), "z");
  EXPECT_EQ(pc::WhereX(), 2);

  // A character written into cell (80,25) scrolls the page at once. The new bottom row is spaces
  // in the current attribute 0x4F, and the cursor waits at (1,25).
  pc::GotoXY(1, 25);
  pc::Write("last row");
  pc::SetTextAttr(0x4F);
  pc::GotoXY(80, 25);
  pc::Write("!");  // the character in the last cell scrolls the page
  EXPECT_EQ(RowText(24, 1, 8), "last row");
  EXPECT_EQ(RowText(24, 80, 80), "!");
  EXPECT_EQ(ReadCell(1, 25), (screen::Cell{' ', 0x4F}));
  EXPECT_EQ(RowText(1, 1, 3), "   ");  // the prompt row went off the top
  EXPECT_EQ(pc::WhereY(), 25);
  EXPECT_EQ(pc::WhereX(), 1);
}

TEST_F(ConsoleTest, ClearScreenFillsThePageInTheCurrentAttributeAndHomesTheCursor) {
  pc::SetTextAttr(0x17);
  screen::ClearScreen();
  EXPECT_EQ(ReadCell(1, 1), (screen::Cell{' ', 0x17}));
  EXPECT_EQ(ReadCell(80, 25), (screen::Cell{' ', 0x17}));
  EXPECT_EQ(pc::WhereX(), 1);
  EXPECT_EQ(pc::WhereY(), 1);
}

// Checks all 256 x 256 pairs. SetForeground with c < 16 replaces the low nibble and clears blink;
// a larger c sets blink and uses c % 16 (0x9E with 20 gives 0x94). SetBackground keeps blink and
// foreground and puts c % 8 in bits 4-6 (0x9E with 10 gives 0xAE).
TEST_F(ConsoleTest, SetForegroundAndSetBackgroundOverEveryAttributeAndValue) {
  for (int attribute = 0; attribute < 256; ++attribute) {
    for (int c = 0; c < 256; ++c) {
      const int blink = attribute & 0x80, background = attribute & 0x70,
                foreground = attribute & 0x0F;
      pc::SetTextAttr(static_cast<uint8_t>(attribute));
      screen::SetForeground(static_cast<uint8_t>(c));
      const int want_fg = c < 16 ? (background | c) : (0x80 | background | (c % 16));
      ASSERT_EQ(pc::TextAttr(), want_fg) << attribute << " " << c;
      pc::SetTextAttr(static_cast<uint8_t>(attribute));
      screen::SetBackground(static_cast<uint8_t>(c));
      ASSERT_EQ(pc::TextAttr(), blink | (c % 8) * 16 | foreground) << attribute << " " << c;
    }
  }
}

TEST_F(ConsoleTest, SaveAndRestoreCopyTheWholePage) {
  screen::ScreenImage image{};
  pc::GotoXY(80, 25);
  pc::SetTextAttr(0x2A);
  pc::Write("#");
  screen::SaveScreen(image);
  // The image holds a character byte then an attribute byte per cell, 160 bytes per row. Cell
  // (80,24) starts at 23*160 + 79*2 = 3838.
  EXPECT_EQ(image[3838], '#');  // the write scrolled it up to row 24
  EXPECT_EQ(image[3839], 0x2A);
  screen::ClearScreen();
  screen::RestoreScreen(image);
  EXPECT_EQ(ReadCell(80, 24), (screen::Cell{'#', 0x2A}));
  // Byte 4000 is the first one past the 80x25 page of two-byte cells.
  EXPECT_EQ(pc::Segment(0xB800)[4000], ' ');  // nothing past the page is touched
}

class LineInputTest : public MachineTest {
 protected:
  // Boots with the key script, places the cursor, and returns the line ReadLn collects.
  std::string ReadLineTyping(std::string_view script, int column = 33, int row = 14) {
    Boot(script);
    pc::GotoXY(column, row);
    return pc::ReadLn().str();
  }
};

TEST_F(LineInputTest, EditingKeys) {
  struct Case {
    const char* script;
    const char* line;
  };
  // Ctrl-S erases like Backspace. Esc and Ctrl-A discard what was typed so far. Backspace on an
  // empty line does nothing.
  const Case cases[] = {
      {"hello<Enter>", "hello"},
      {"helo<Bksp>lo<Enter>", "hello"},
      {"hex<Ctrl-S>llo<Enter>", "hello"},
      {"junk<Esc>ok<Enter>", "ok"},
      {"junk<Ctrl-A>ok<Enter>", "ok"},
      {"<Bksp><Esc><Enter>", ""},
      {"a<Left><F1><Home>b<Enter>", "ab"},  // keys without a character are swallowed whole
      {"a<Tab><Ctrl-Z>b<Enter>", "ab"},     // other control keys are ignored
  };
  for (const Case& c : cases) EXPECT_EQ(ReadLineTyping(c.script), c.line) << c.script;
}

TEST_F(LineInputTest, CtrlDAndCtrlFRecallThePreviousLine) {
  // Ctrl-D copies one character of the previous line at the current position; Ctrl-F copies the
  // rest of it. "x" then two Ctrl-D give "x" + 'i' + 'r' = "xir". "fi" then Ctrl-F adds the 'r' at
  // position 2 of "xir".
  Boot("first line<Enter>x<Ctrl-D><Ctrl-D><Enter>fi<Ctrl-F><Enter><Ctrl-F><Enter>");
  EXPECT_EQ(pc::ReadLn(), "first line");
  EXPECT_EQ(pc::ReadLn(), "xir");  // one character each, from the same place of the buffer
  EXPECT_EQ(pc::ReadLn(), "fir");  // the rest of the previous line, three long
  EXPECT_EQ(pc::ReadLn(), "fir");
}

TEST_F(LineInputTest, EchoesInTheCurrentAttributeAndEndsOnTheNextRow) {
  Boot("abc<Enter>");
  pc::SetTextAttr(0x0F);
  pc::GotoXY(33, 14);
  pc::ReadLn();
  EXPECT_EQ(RowText(14, 33, 35), "abc");
  EXPECT_EQ(ReadCell(33, 14).attribute, 0x0F);
  EXPECT_EQ(pc::WhereX(), 1);
  EXPECT_EQ(pc::WhereY(), 15);
}

// 48 characters fill columns 33-80 and 78 more fill row 15, for 126 in all. Columns 79-80 of row
// 15 stay blank and row 16 is untouched.
TEST_F(LineInputTest, TakesAtMost126CharactersAndEchoRunsIntoTheNextRow) {
  const std::string typed(130, 'k');
  EXPECT_EQ(ReadLineTyping(typed + "<Enter>"), std::string(126, 'k'));
  EXPECT_EQ(RowText(14, 33, 80), std::string(48, 'k'));
  EXPECT_EQ(RowText(15), std::string(78, 'k') + "  ");
  EXPECT_EQ(RowText(16, 1, 1), " ");  // the 127th and later were not echoed either
}

TEST_F(LineInputTest, BackspaceAfterWrappingLeavesTheCharacterOnTheRowAbove) {
  // 'a' and 'b' land in columns 79-80 and 'c' wraps. Two backspaces leave "a" in the buffer, but
  // 'b' is still shown on row 10.
  EXPECT_EQ(ReadLineTyping("abc<Bksp><Bksp><Enter>", 79, 10), "a");
  EXPECT_EQ(RowText(10, 79, 80), "ab");  // the b stays visible, as the runtime left it
}

class RuntimeEndTest : public MachineTest {};

TEST_F(RuntimeEndTest, RunErrorReportsOnTheConsoleAndReturnsTheErrorNumber) {
  pc::GotoXY(1, 5);
  // The segment and offset are printed as four uppercase hex digits each. FinishProgram returns
  // the error number as the exit code, and the report leaves the cursor on the next row.
  const auto result = Run([] { pc::RunError(101, {0x1A2B, 0x0C4D}); });
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.end.cause, pc::ProgramEnd::Cause::kRunError);
  EXPECT_EQ(pc::FinishProgram(), 101);
  EXPECT_EQ(RowText(5, 1, 32), "Runtime error 101 at 1A2B:0C4D. ");
  EXPECT_EQ(pc::WhereY(), 6);
}

namespace chain {
// Records the order in which the handlers run.
std::string order;
pc::ExitHandler previous = nullptr;
void Inner() { order += "inner;"; }
// When an error address is set, Outer clears it so the runtime prints no report, and sets exit
// code 1. It then puts the previous handler back so the chain goes on to Inner.
void Outer() {
  order += "outer;";
  if (pc::ErrorAddr()) {  // report in our own words and end with 1
    pc::SetErrorAddr(std::nullopt);
    pc::SetExitCode(1);
  }
  pc::SetExitProc(previous);
}
}  // namespace chain

TEST_F(RuntimeEndTest, ExitHandlersRunLastInstalledFirstAndMayTakeOverTheReport) {
  chain::order.clear();
  // Inner is installed first and its pointer is kept in previous; Outer is installed over it, so
  // Outer runs first.
  pc::SetExitProc(chain::Inner);
  chain::previous = pc::GetExitProc();
  pc::SetExitProc(chain::Outer);
  pc::GotoXY(1, 5);
  Run([] { pc::RunError(2, {1, 2}); });
  EXPECT_EQ(pc::FinishProgram(), 1);
  EXPECT_EQ(chain::order, "outer;inner;");
  EXPECT_EQ(RowText(5, 1, 7), "       ");  // the runtime printed nothing

  chain::order.clear();
  pc::SetExitProc(chain::Inner);
  // With only Inner installed, Halt's code 3 reaches FinishProgram unchanged.
  Run([] { pc::Halt(3); });
  EXPECT_EQ(pc::FinishProgram(), 3);
  EXPECT_EQ(chain::order, "inner;");
}

TEST(RuntimeArguments, SplitLikeDosAndTheTailIsCutAt126) {
  auto setup = testing_support::SetupWithScript("");
  // The arguments are joined into one tail separated by spaces and split again on blanks and tabs.
  // The tail is cut at 126 bytes, so the 200-x argument keeps 126 - 5 - 1 - 12 - 1 = 107
  // characters.
  setup.arguments = {"*.ans", "  two\tthree ", std::string(200, 'x')};
  pc::Machine machine(std::move(setup));
  pc::MachineScope scope(machine);
  EXPECT_EQ(pc::ParamCount(), 4);
  EXPECT_EQ(pc::ParamStr(0), "C:\\ART\\TEST.EXE");
  EXPECT_EQ(pc::ParamStr(1), "*.ans");
  EXPECT_EQ(pc::ParamStr(2), "two");
  EXPECT_EQ(pc::ParamStr(3), "three");
  EXPECT_EQ(pc::ParamStr(4).size(), 126u - 5 - 1 - 12 - 1);
  // An index past ParamCount gives an empty string.
  EXPECT_EQ(pc::ParamStr(5), "");
}

}  // namespace
