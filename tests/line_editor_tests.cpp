// The line editor, the yes/no toggle and Spaces, driven by key scripts on the emulated PC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/line_editor.h"
#include "screen/text_screen.h"
#include "tests/machine_fixture.h"

namespace {

using testing_support::MachineTest;

// The edited field's first cell; DrawPage, Field and the column checks all measure from here.
constexpr int kFieldColumn = 10;
constexpr int kFieldRow = 5;

class LineEditorTest : public MachineTest {
 protected:
  // The field's row shows dots; rows 6-8 below it hold another field's text.
  void DrawPage() {
    // Attribute 8 and glyph 0xFA mark an empty field cell, and the tests expect {0xFA, 8} wherever
    // no text stands.
    screen::SetTextAttr(8);
    screen::GotoXY(kFieldColumn, kFieldRow);
    for (int i = 0; i < 20; ++i) screen::Write('\xFA');
    for (int row = kFieldRow + 1; row <= kFieldRow + 3; ++row) {
      // Each row gets its own attribute, 0x16 to 0x18, so a cell drawn over by the editor would
      // differ from the saved copy.
      screen::SetTextAttr(static_cast<uint8_t>(0x10 + row));
      screen::GotoXY(1, row);
      screen::Write("another field's answer, in its own colours, under the edited one");
    }
    // EditLine starts at the cursor, so it must stand back on the field's first cell.
    screen::GotoXY(kFieldColumn, kFieldRow);
  }

  // Boots a fresh machine first, so the clock starts at 0 and now_ms() afterwards is the time the
  // edit took.
  std::string Edit(const std::string& script, std::string_view text, int max_length) {
    Boot(script);
    DrawPage();
    return screen::EditLine(text, max_length).str();
  }

  // The characters and attributes of the field's first n cells.
  std::vector<screen::Cell> Field(int n) {
    std::vector<screen::Cell> cells;
    for (int i = 0; i < n; ++i) cells.push_back(screen::ReadCell(kFieldColumn + i, kFieldRow));
    return cells;
  }
};

// The key that ends the edit appends its code: Esc 0x1B, Up and Left 0x01, Down and Right 0x02,
// PgUp 0x1E, PgDn 0x1F, F10 0x03. Enter, Home, End, Del and F1 append nothing. A typed byte 0x02
// goes into the text like any character, so "<0x02><Enter>" gives the same string as Down.
TEST_F(LineEditorTest, KeysThatEndTheEditAppendTheirNavigationCode) {
  struct Case {
    const char* script;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"<Enter>", "old"},          {"<Esc>", "old\x1B"},         {"<Up>", "old\x01"},
      {"<Left>", "old\x01"},       {"<Down>", "old\x02"},        {"<Right>", "old\x02"},
      {"<PgUp>", "old\x1E"},       {"<PgDn>", "old\x1F"},        {"<F10>", "old\x03"},
      {"<Home>", "old"},           {"<End>", "old"},             {"<Del>", "old"},
      {"<F1>", "old"},             {"x<Enter>", "oldx"},         {"<0x02><Enter>", "old\x02"},
      {"<Bksp><Bksp><Esc>", "o\x1B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Edit(c.script, "old", 10), c.result);
  }
}

// With <at 0> every key is already in the buffer when the edit ends. Down and Home, keys that
// arrive as 0 plus a scan code, flush what follows them; Esc and Enter leave it waiting.
TEST_F(LineEditorTest, PrefixedKeysFlushTypeAheadEscAndEnterDoNot) {
  struct Case {
    const char* script;
    bool key_left;
  };
  for (const Case& c : {Case{"<at 0><Down><at 0>x<at 0>y", false},
                        Case{"<at 0><Home><at 0>x", false}, Case{"<at 0><Esc><at 0>x", true},
                        Case{"<at 0><Enter><at 0>x", true}}) {
    SCOPED_TRACE(c.script);
    Edit(c.script, "", 10);
    EXPECT_EQ(screen::KeyPressed(), c.key_left);
  }
}

// Typed text and the old text turn white (15), and the cells past them keep their dots. Two
// letters at 200 ms each make 400 ms. The cursor ends after the last letter with attribute 15 left
// set.
TEST_F(LineEditorTest, TypedLettersDropInAndEndWhite) {
  const std::string result = Edit("ab<Enter>", "hi", 10);
  EXPECT_EQ(result, "hiab");
  EXPECT_NEAR(now_ms(), 2 * 200, 0.1);  // four 50 ms steps a letter
  EXPECT_EQ(Field(5), (std::vector<screen::Cell>{
                          {'h', 15}, {'i', 15}, {'a', 15}, {'b', 15}, {0xFA, 8}}));
  EXPECT_EQ(screen::WhereX(), kFieldColumn + 4);
  EXPECT_EQ(screen::TextAttr(), 15);
}

// The rows below are saved before the edit and compared cell by cell afterwards, so the falling
// letter must not change any of them. Run catches the end of the run when the script is used up.
TEST_F(LineEditorTest, BackspaceLeavesADotAndTheLetterFallsAwayWithoutATrace) {
  Boot("ab<Bksp>");
  DrawPage();
  std::vector<screen::Cell> below;
  for (int row = kFieldRow + 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) below.push_back(screen::ReadCell(column, row));
  }
  Run([] { screen::EditLine("", 10); });  // ends when the script is used up
  EXPECT_NEAR(now_ms(), 2 * 200 + 150, 0.1);
  EXPECT_EQ(Field(3), (std::vector<screen::Cell>{{'a', 15}, {0xFA, 8}, {0xFA, 8}}));
  EXPECT_EQ(screen::WhereX(), kFieldColumn + 1);
  EXPECT_EQ(screen::TextAttr(), 8);
  size_t i = 0;
  for (int row = kFieldRow + 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(screen::ReadCell(column, row), below[i++]) << column << "," << row;
    }
  }
}

// The two backspaces cost no time; only z's 200 ms is spent.
TEST_F(LineEditorTest, BackspaceOnAnEmptyBufferDoesNothing) {
  EXPECT_EQ(Edit("<Bksp><Bksp>z<Enter>", "", 10), "z");
  EXPECT_NEAR(now_ms(), 200, 0.1);
  EXPECT_EQ(Field(2), (std::vector<screen::Cell>{{'z', 15}, {0xFA, 8}}));
}

// Removing the trailing space of "a " costs 0 ms, while a letter's removal costs 150 ms in the
// test above.
TEST_F(LineEditorTest, ADeletedSpaceDrawsNothing) {
  EXPECT_EQ(Edit("<Bksp><Enter>", "a ", 10), "a");
  EXPECT_NEAR(now_ms(), 0, 0.1);
}

// With max_length 4 and "abcd", x replaces d and then y replaces x, so the result is "abcy".
TEST_F(LineEditorTest, AFullFieldHasItsLastCharacterReplaced) {
  EXPECT_EQ(Edit("xy<Enter>", "abcd", 4), "abcy");
  EXPECT_NEAR(now_ms(), 0, 0.1);  // no drop: a backspace and the key are written
  EXPECT_EQ(Field(5), (std::vector<screen::Cell>{
                          {'a', 15}, {'b', 15}, {'c', 15}, {'y', 15}, {0xFA, 8}}));
}

TEST_F(LineEditorTest, ControlCharactersInAnAnswerShowAsGlyphsAndStayInTheField) {
  // Loaded with a beep and a line feed in it, then a line feed typed into the full field: each
  // shows as its glyph in its own cell; nothing moves to or is written on the rows below.
  Boot("<Ctrl-J><Enter>");
  DrawPage();
  std::vector<screen::Cell> below;
  for (int row = kFieldRow + 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) below.push_back(screen::ReadCell(column, row));
  }
  // The loaded text is six characters and max_length is 6, so the field is full: Ctrl-J's line
  // feed replaces the last 'c'. Codes 10, 7 and 13 stay in their cells as glyphs.
  EXPECT_EQ(screen::EditLine("a\nb\a\rc", 6).str(), "a\nb\a\r\n");
  EXPECT_EQ(Field(7), (std::vector<screen::Cell>{
                          {'a', 15}, {10, 15}, {'b', 15}, {7, 15}, {13, 15}, {10, 15}, {0xFA, 8}}));
  EXPECT_EQ(screen::WhereX(), kFieldColumn + 6);
  EXPECT_EQ(screen::WhereY(), kFieldRow);
  size_t i = 0;
  for (int row = kFieldRow + 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(screen::ReadCell(column, row), below[i++]) << column << "," << row;
    }
  }
}

// The text is cut to 80 whatever max_length is, and max_length 0 still keeps a three-character
// text whole.
TEST_F(LineEditorTest, ALongTextIsCutToEightyCharacters) {
  const std::string long_text(100, 'w');
  EXPECT_EQ(Edit("<Enter>", long_text, 10), std::string(80, 'w'));
  EXPECT_EQ(Edit("<Enter>", std::string(3, 'w'), 0), "www");
}

// "yeh" and "nah" sit at column 30 and 30+5, with the chosen word in 15 and the other in 8. Left
// and Right each flip the choice, y or Y picks yes, n or N picks no, and any other letter changes
// nothing.
TEST_F(LineEditorTest, YesNoToggleStartsOnNoAndReturnsOnEnter) {
  struct Case {
    const char* script;
    bool yes;
  };
  for (const Case& c : {Case{"<Enter>", false}, Case{"<Left><Enter>", true},
                        Case{"<Right><Enter>", true}, Case{"<Left><Right><Enter>", false},
                        Case{"y<Enter>", true}, Case{"Yy<Enter>", true}, Case{"yN<Enter>", false},
                        Case{"n<Enter>", false}, Case{"q<Enter>", false}}) {
    SCOPED_TRACE(c.script);
    Boot(c.script);
    EXPECT_EQ(screen::YesNoToggle(30, 12), c.yes);
    const uint8_t yeh = c.yes ? 15 : 8;
    const uint8_t nah = c.yes ? 8 : 15;
    const std::vector<screen::Cell> expected = {{'y', yeh}, {'e', yeh}, {'h', yeh}, {' ', 8},
                                                {' ', 8},   {'n', nah}, {'a', nah}, {'h', nah}};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(screen::ReadCell(30 + i, 12), expected[size_t(i)]) << i;
    EXPECT_EQ(machine().bios_data()[0x61], 0x26);  // still hidden
  }
}

TEST_F(LineEditorTest, YesNoToggleTakesThreeHundredMillisecondsPerKey) {
  // Two keys at 300 ms each give 600 ms.
  Boot("<Left><Enter>");
  screen::YesNoToggle(1, 1);
  EXPECT_NEAR(now_ms(), 2 * 300, 0.1);
}

// The count is clamped to 0..80: negative counts give an empty string, and 81 or 300 give 80.
TEST(SpacesTest, GivesUpToEightySpaces) {
  for (const auto& [n, length] : std::vector<std::pair<int, size_t>>{
           {0, 0}, {1, 1}, {55, 55}, {80, 80}, {81, 80}, {300, 80}, {-4, 0}}) {
    const auto spaces = screen::Spaces(n);
    EXPECT_EQ(spaces.size(), length) << n;
    EXPECT_EQ(spaces.view().find_first_not_of(' '), std::string_view::npos) << n;
  }
}

}  // namespace
