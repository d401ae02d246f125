// appgen's menus and question pages driven by key scripts: the codes the menus return, the pages
// each code brings, where the cursor goes on every navigation key, where the answers land, and
// the save check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appgen/appgen.h"
#include "screen/text_screen.h"
#include "tests/machine_fixture.h"

namespace {

using testing_support::MachineTest;

class AppgenTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    appgen::Program() = appgen::Appgen{};
  }
  void Start(std::string_view script) {
    Boot(script);
    appgen::Program() = appgen::Appgen{};
  }
  appgen::Appgen& Program() { return appgen::Program(); }
  appgen::AnswerStore& Answers() { return appgen::Program().answers; }
  std::string Row(int row, int first, int last) {
    std::string text;
    for (int column = first; column <= last; ++column) {
      text += static_cast<char>(screen::ReadCell(column, row).character);
    }
    return text;
  }

  // Every required answer of every page given.
  void AnswerAllRequired() {
    for (int n = 1; n <= appgen::kGeneralAnswers; ++n) Answers().General(n) = std::string_view("g");
    for (int n = 1; n <= appgen::kSharedAnswers; ++n) Answers().Shared(n) = std::string_view("s");
    for (int n = 1; n <= appgen::kAsciiAnswers; ++n) Answers().Ascii(n) = std::string_view("a");
    for (int n = 1; n <= appgen::kVgaAnswers; ++n) Answers().Vga(n) = std::string_view("v");
  }

  // Runs the pages of code with the key script until it is used up (or the loop ends).
  testing_support::RunResult Pages(uint8_t code, std::string_view script, bool answered = false) {
    Start(script);
    if (answered) AnswerAllRequired();
    Program().position_code = code;
    return Run([] {
      appgen::PreparePages();
      appgen::FormLoop();
    });
  }
};

// ---- the menus ----------------------------------------------------------------------------------

TEST_F(AppgenTest, PositionMenuReturnsTheEntryPlusTwoOr255) {
  const struct {
    const char* keys;
    int code;
  } cases[] = {
      {"<Enter>", 3},
      {"<Down><Enter>", 4},
      {"<Down><Down><Enter>", 5},
      {"<Up><Enter>", 5},
      {"<Down><Down><Down><Enter>", 3},
      {"P<Enter>", 4},
      {"H<Enter>", 5},  // the letters are the arrows' scan codes
      {"x<Space><Enter>", 3},
      {"<Down><Esc>", 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Start(c.keys);
    uint8_t code = 0;
    ASSERT_FALSE(Run([&] { code = appgen::PositionMenu(); }).ended);
    EXPECT_EQ(code, c.code);
  }
}

TEST_F(AppgenTest, PositionMenuLeavesTheChosenEntryOnItsBarAndErasesTheHint) {
  Start("<Down><Enter>");
  screen::GotoXY(27, 19);
  screen::Write("[ spacebar to tag choices ]");
  ASSERT_FALSE(Run([] { appgen::PositionMenu(); }).ended);
  EXPECT_EQ(Row(19, 27, 53), std::string(27, ' '));
  EXPECT_EQ(Row(22, 30, 50), "     m o d d e r     ");
  EXPECT_EQ(screen::ReadCell(30, 22).attribute, 0x1F);  // white on blue
  EXPECT_EQ(screen::ReadCell(30, 21).attribute, 0x07);  // the left entry, unlit
  EXPECT_EQ(screen::ReadCell(30, 23).attribute, 0x07);
  EXPECT_EQ(screen::TextAttr(), 0x07);
}

TEST_F(AppgenTest, ArtistKindMenuFoldsTheTaggedKindsIntoOneCode) {
  const struct {
    const char* keys;
    int code;
  } cases[] = {
      {"<Space><Enter>", 1},
      {"<Down><Space><Enter>", 2},
      {"<Up><Space><Enter>", 3},
      {"<Space><Down><Space><Enter>", 6},
      {"<Space><Up><Space><Enter>", 7},
      {"<Down><Space><Down><Space><Enter>", 8},
      {"<Space><Down><Space><Down><Space><Enter>", 9},
      {"<Enter><Space><Enter>", 1},               // Enter with nothing tagged is ignored
      {"<Space><Space><Down><Space><Enter>", 2},  // tagged twice: untagged
      {"<Space><Down><Space><Esc>", 27},          // Esc whatever is tagged
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Start(c.keys);
    uint8_t code = 0;
    ASSERT_FALSE(Run([&] { code = appgen::ArtistKindMenu(); }).ended);
    EXPECT_EQ(code, c.code);
  }
}

TEST_F(AppgenTest, ArtistKindMenuShowsTheHintAndTheTags) {
  Start("<Space><Down>");
  Run([] { appgen::ArtistKindMenu(); });  // ends waiting for the next key
  EXPECT_EQ(Row(19, 27, 53), "[ spacebar to tag choices ]");
  EXPECT_EQ(screen::ReadCell(27, 19).attribute, 0x08);
  EXPECT_EQ(Row(21, 30, 50), " +     a n s i     + ");
  EXPECT_EQ(screen::ReadCell(30, 21).attribute, 0x08);  // left: dark grey
  EXPECT_EQ(Row(22, 30, 50), "      a s c i i      ");
  EXPECT_EQ(screen::ReadCell(30, 22).attribute, 0x1F);  // lit
}

// The opening pulse takes 500 ms and lighting an entry 275 ms; every key then costs the unlighting
// (200 ms, in the artist menu 100 ms more to dim it) before the next lighting.
TEST_F(AppgenTest, EveryMenuKeyCostsItsAnimation) {
  const struct {
    bool artist_menu;
    const char* keys;
    double ms;
  } cases[] = {
      {false, "", 775}, {false, "<Down>", 1250}, {false, "x<Up>", 1725},
      {true, "", 775},  {true, "<Down>", 1350},  {true, "<Space>", 1050},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.artist_menu ? "artist " : "position ") + c.keys);
    Start(c.keys);
    const testing_support::RunResult result = Run([&] {
      if (c.artist_menu) {
        appgen::ArtistKindMenu();
      } else {
        appgen::PositionMenu();
      }
    });
    ASSERT_TRUE(result.ended);  // waiting for the next key
    EXPECT_NEAR(now_ms(), c.ms, 2.0);
  }
}

// ---- the pages and their answers ----------------------------------------------------------------

TEST_F(AppgenTest, EachCodeBringsItsPages) {
  using appgen::PageKind;
  const struct {
    uint8_t code;
    std::vector<std::string> names;
  } cases[] = {
      {1, {"General", "General II", "Ansi Artist"}},
      {2, {"General", "General II", "Ascii Artist"}},
      {3, {"General", "General II", "VGA Artist"}},
      {4, {"General", "General II", "BBS Modder"}},
      {5, {"General", "General II", "Musician"}},
      {6, {"General", "General II", "Ansi Artist", "Ascii Artist"}},
      {7, {"General", "General II", "Ansi Artist", "VGA Artist"}},
      {8, {"General", "General II", "Ascii Artist", "VGA Artist"}},
      {9, {"General", "General II", "Ansi Artist", "Ascii Artist", "VGA Artist"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    Pages(c.code, "");
    const appgen::Pages& pages = Program().pages;
    ASSERT_EQ(pages.count, static_cast<int>(c.names.size()));
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(pages.names[i], c.names[i]);
    // Page 1 shows its status line: name, arrows, page number and count.
    EXPECT_EQ(Row(24, 3, 25), "General Information    ");
    EXPECT_EQ(Row(24, 29, 31), "[\x1E\x1F");
    EXPECT_EQ(Row(24, 75, 75), "1");
    EXPECT_EQ(Row(24, 77, 77), std::to_string(c.names.size()));
  }
}

// Where the cursor waits for the next key after each script, on code 2 (General, General II,
// Ascii Artist: the last page has 9 questions).
TEST_F(AppgenTest, NavigationKeysMoveBetweenFieldsAndPages) {
  const std::string down10 = "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>";
  const std::string enter9 = "<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter>";
  const struct {
    std::string keys;
    int page, question;
  } cases[] = {
      {"", 1, 1},
      {"<Up>", 1, 1},
      {"<Left>", 1, 1},
      {"<PgUp>", 1, 1},
      {"<Down><Right><Enter>", 1, 4},
      {"<Home>", 1, 2},  // any other key with a prefix: as Enter
      {"<PgDn>", 2, 12},
      {"<PgDn><Up>", 1, 1},  // not to question 11
      {"<PgDn><Down>", 2, 13},
      {"<PgDn>" + down10, 3, 1},
      {"<PgDn><PgDn>", 3, 1},
      {"<PgDn><PgDn><PgDn>", 3, 1},
      {"<PgDn><PgDn><Up>", 2, 12},
      {"<PgDn><PgDn><PgUp>", 2, 12},
      {"<PgDn><PgDn><Down><Up>", 3, 1},
      // Past the last field the save is refused: editing goes on at the last page's top.
      {"<PgDn><PgDn>" + enter9, 3, 1},
      {"<PgDn><PgDn>" + enter9 + "<Down>", 3, 2},
      {"<F10>", 1, 1},  // refused: on the same field
      {"<Down><F10>", 1, 2},
      {"<Down>x<Ctrl-A><Enter>", 1, 1},  // a control character typed last acts as its code
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const testing_support::RunResult result = Pages(2, c.keys);
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.end.cause, pc::ProgramEnd::Cause::kPlatformStop);
    EXPECT_EQ(Program().pages.current, c.page);
    EXPECT_EQ(Program().pages.question, c.question);
    EXPECT_EQ(Program().position_code, 2);
  }
}

TEST_F(AppgenTest, AnswersLandInTheirPagesSlots) {
  // Code 9: the ascii page is page 4, the vga page page 5.
  Pages(9, "nick<PgDn>12<PgDn>ansi<PgDn>ascii<Down>x<PgDn>vga<Up>");
  EXPECT_EQ(Answers().General(1), std::string_view("nick"));
  EXPECT_EQ(Answers().General(12), std::string_view("12"));
  EXPECT_EQ(Answers().Shared(1), std::string_view("ansi"));
  EXPECT_EQ(Answers().Ascii(1), std::string_view("ascii"));
  EXPECT_EQ(Answers().Ascii(2), std::string_view("x"));
  EXPECT_EQ(Answers().Vga(1), std::string_view("vga"));
  EXPECT_EQ(Program().pages.current, 4);  // Up from vga question 1: the ascii page's top
  EXPECT_EQ(Program().pages.question, 1);
}

TEST_F(AppgenTest, EscLeavesAtOnceWithTheAnswerKeptAndCode27) {
  const testing_support::RunResult result = Pages(4, "<PgDn><PgDn>mods<Esc>");
  EXPECT_FALSE(result.ended);
  EXPECT_EQ(Program().position_code, appgen::kShowMenu);
  EXPECT_EQ(Answers().Shared(1), std::string_view("mods"));
}

TEST_F(AppgenTest, AFullLongAnswerIsStoredWholeAndItsNavigationKeyActs) {
  const std::string answer(72, 'w');
  Pages(1, "<PgDn><PgDn><Down><Down><Down><Down><Down><Down>" + answer + "<Down>");
  EXPECT_EQ(Answers().Shared(7), std::string_view(answer));
  EXPECT_EQ(Program().pages.question, 8);
}

TEST_F(AppgenTest, TheSaveCheckWantsEverySignificantAnswer) {
  AnswerAllRequired();
  Program().position_code = 9;
  EXPECT_TRUE(appgen::RequiredAnswersGiven());
  // Each significant answer missing refuses; an optional one does not.
  const struct {
    uint8_t code;
    std::string slot;
    bool refused;
  } cases[] = {
      {1, "g1", true},  {1, "g2", false},  {1, "g3", true},   {1, "g10", true}, {1, "g11", false},
      {1, "g12", true}, {1, "g13", false}, {1, "g21", false}, {1, "s8", true},  {1, "s9", false},
      {4, "s8", true},  {5, "s1", true},   {1, "a1", false},  {2, "a7", true},  {2, "a8", false},
      {2, "s1", false}, {3, "v8", true},   {3, "v10", false}, {6, "a1", true},  {8, "s1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + c.slot);
    AnswerAllRequired();
    Program().position_code = c.code;
    const int n = std::stoi(c.slot.substr(1));
    switch (c.slot[0]) {
      case 'g':
        Answers().General(n) = std::string_view();
        break;
      case 's':
        Answers().Shared(n) = std::string_view();
        break;
      case 'a':
        Answers().Ascii(n) = std::string_view();
        break;
      default:
        Answers().Vga(n) = std::string_view();
        break;
    }
    EXPECT_EQ(appgen::RequiredAnswersGiven(), !c.refused);
  }
}

TEST_F(AppgenTest, AConfirmedSaveEndsTheLoopWithTheCodeKept) {
  // F10, then "yeh" at the prompt.
  const testing_support::RunResult result = Pages(7, "<F10>y<Enter>", true);
  EXPECT_FALSE(result.ended);
  EXPECT_EQ(Program().position_code, 7);
  EXPECT_EQ(Row(22, 26, 52), std::string(27, ' '));  // prompt and toggle erased
}

TEST_F(AppgenTest, ADeclinedSaveGoesOnEditingWhereItWas) {
  const testing_support::RunResult result = Pages(7, "<Down><F10><Enter>", true);
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(Program().pages.current, 1);
  EXPECT_EQ(Program().pages.question, 2);
}

}  // namespace
