// The stored screens of appgen: every cell the program writes into holds what it expects there.
// The question pages are checked from the question tables: each field's brackets and dots where
// the editor works, each label beside or over its field, and no stray field anywhere else.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assets/appgen/ansi_page.h"
#include "assets/appgen/ascii_page.h"
#include "assets/appgen/final_screen.h"
#include "assets/appgen/intro_logo.h"
#include "assets/appgen/menu_screen.h"
#include "assets/appgen/modder_page.h"
#include "assets/appgen/musician_page.h"
#include "assets/appgen/question_page1.h"
#include "assets/appgen/question_page2.h"
#include "assets/appgen/vga_page.h"

namespace {

namespace assets = appgen_assets;

// Every screen is decoded at column 1, row 1 (the intro logo at row 3) and is a full 80 columns
// wide; the middle parts of the question pages reach down to row 21.
static_assert(assets::kMenuScreenWidth == 80 && assets::kMenuScreenHeight == 25);
static_assert(assets::kIntroLogoWidth == 80 && 3 + assets::kIntroLogoHeight - 1 <= 20,
              "the intro logo must end above the program's name on row 21");
static_assert(assets::kQuestionPage1Width == 80 && assets::kQuestionPage1Height == 25);
static_assert(assets::kFinalScreenWidth == 80 && assets::kFinalScreenHeight == 25);
static_assert(assets::kQuestionPage2Width == 80 && assets::kQuestionPage2Height == 21);
static_assert(assets::kAnsiPageWidth == 80 && assets::kAnsiPageHeight == 21);
static_assert(assets::kAsciiPageWidth == 80 && assets::kAsciiPageHeight == 21);
static_assert(assets::kVgaPageWidth == 80 && assets::kVgaPageHeight == 21);
static_assert(assets::kModderPageWidth == 80 && assets::kModderPageHeight == 21);
static_assert(assets::kMusicianPageWidth == 80 && assets::kMusicianPageHeight == 21);

constexpr uint8_t kDot = 0xFA;    // an empty position of a field
constexpr uint8_t kDimmed = 0x08; // brackets and dots: dark grey on black
constexpr std::string_view kGroupSpaced =
    "z e r o    u n d e r g r o u n d    l i g h t w o r k s";

// A compiled screen's cells, rows of 80 cells of (character, attribute).
class Screen {
 public:
  template <size_t N>
  explicit Screen(const std::array<uint8_t, N>& cells) : cells_(cells.data()), rows_(N / 160) {}

  int rows() const { return rows_; }
  uint8_t Char(int column, int row) const { return cells_[Offset(column, row)]; }
  uint8_t Attr(int column, int row) const { return cells_[Offset(column, row) + 1]; }
  bool Visible(int column, int row) const {
    const uint8_t attribute = Attr(column, row);
    return Char(column, row) != ' ' && (attribute & 0x0F) != ((attribute >> 4) & 0x07);
  }
  // A blank cell on a black background, ready for the program's own text.
  bool BlankOnBlack(int column, int row) const {
    return Char(column, row) == ' ' && (Attr(column, row) & 0x70) == 0;
  }
  std::string Text(int row, int first = 1, int last = 80) const {
    std::string text;
    for (int column = first; column <= last; ++column) {
      text += static_cast<char>(Char(column, row));
    }
    return text;
  }
  bool RowEmpty(int row) const {
    for (int column = 1; column <= 80; ++column) {
      if (!BlankOnBlack(column, row)) return false;
    }
    return true;
  }

 private:
  size_t Offset(int column, int row) const {
    EXPECT_TRUE(column >= 1 && column <= 80 && row >= 1 && row <= rows_) << column << "," << row;
    return static_cast<size_t>(((row - 1) * 80 + column - 1) * 2);
  }
  const uint8_t* cells_;
  int rows_;
};

void ExpectBlankOnBlack(const Screen& screen, int row, int first, int last) {
  for (int column = first; column <= last; ++column) {
    EXPECT_TRUE(screen.BlankOnBlack(column, row)) << "column " << column << ", row " << row;
  }
}

// ---- the question pages ---------------------------------------------------------------------

enum class Shape { kGeneral, kGeneralShort, kShort, kMedium, kLong };

struct Brackets {
  int opening;
  int closing;
};

Brackets BracketsOf(Shape shape) {
  switch (shape) {
    case Shape::kGeneral: return {20, 76};
    case Shape::kGeneralShort: return {20, 23};
    case Shape::kShort: return {50, 61};
    case Shape::kMedium: return {50, 76};
    case Shape::kLong: return {3, 76};
  }
  return {0, 0};
}

struct Question {
  std::string_view label;  // empty: the second line of the question above, without a label
  int row;
  Shape shape;
};

using S = Shape;
const std::vector<Question> kGeneral = {
    {"Handle", 8, S::kGeneral},        {"IRC Nick", 9, S::kGeneral},
    {"Abbreviation", 10, S::kGeneralShort}, {"Real Name", 12, S::kGeneral},
    {"Voice Number", 13, S::kGeneral}, {"Data Number", 14, S::kGeneral},
    {"City, State", 15, S::kGeneral},  {"Country", 16, S::kGeneral},
    {"Age", 17, S::kGeneralShort},     {"Email Address", 20, S::kGeneral},
    {"Home Webpage", 21, S::kGeneral}};
const std::vector<Question> kGeneral2 = {
    {"Years BBSing", 8, S::kGeneral},    {"Years on Inet", 9, S::kGeneral},
    {"Current Affilz", 11, S::kGeneral}, {"Past Affiliates", 13, S::kGeneral},
    {"Board Name", 15, S::kGeneral},     {"Board Number", 16, S::kGeneral},
    {"BBS Software", 17, S::kGeneral},   {"Board Specialty", 18, S::kGeneral},
    {"Comments", 20, S::kGeneral},       {"", 21, S::kGeneral}};
const std::vector<Question> kAnsi = {
    {"Years you've been drawing ansi", 8, S::kShort},
    {"Biggest ansi in line length", 9, S::kShort},
    {"Total works produced", 10, S::kShort},
    {"Average time to complete an ansi", 11, S::kShort},
    {"How much can you produce monthly", 12, S::kShort},
    {"Best drawing mode [80x25,80x50,etc]", 13, S::kMedium},
    {"Your specialty [i.e. logos, login, etc.]", 16, S::kLong},
    {"Your favorite ansi artists", 18, S::kLong},
    {"Comments", 20, S::kLong},
    {"", 21, S::kLong}};
const std::vector<Question> kAscii = {
    {"Years you've been drawing ascii", 8, S::kShort},
    {"Total works produced", 9, S::kShort},
    {"Average time to complete an ascii", 10, S::kShort},
    {"How much can you produce monthly", 11, S::kShort},
    {"Your style [i.e. newschool, oldschool]", 14, S::kLong},
    {"Your specialty [i.e. logos, login, etc.]", 16, S::kLong},
    {"Your favorite ascii artists", 18, S::kLong},
    {"Comments", 20, S::kLong},
    {"", 21, S::kLong}};
const std::vector<Question> kVga = {
    {"Years you've been drawing vga", 8, S::kShort},
    {"Total works produced", 9, S::kShort},
    {"Average time to complete a vga", 10, S::kShort},
    {"How much can you produce monthly", 11, S::kShort},
    {"Best drawing mode [640x480,320x200]", 12, S::kMedium},
    {"Preferred vga drawing program", 13, S::kMedium},
    {"Your specialty [i.e. freehand, rendered, scanned, etc]", 16, S::kLong},
    {"Your favorite VGA artists", 18, S::kLong},
    {"Comments", 20, S::kLong},
    {"", 21, S::kLong}};
const std::vector<Question> kModder = {
    {"Years you've been modding", 8, S::kShort},
    {"Total mods produced", 9, S::kShort},
    {"Average time to complete a mod", 10, S::kShort},
    {"How much can you produce monthly", 11, S::kShort},
    {"BBS software(s) you can mod best", 12, S::kMedium},
    {"Moddification style(s) [i.e. litebars, matrix, etc]", 15, S::kLong},
    {"Describe some of your best BBS mods you've done in tha past", 17, S::kLong},
    {"", 18, S::kLong},
    {"Comments", 20, S::kLong},
    {"", 21, S::kLong}};
const std::vector<Question> kMusician = {
    {"Years tracking music", 8, S::kShort},
    {"Longest song duration", 9, S::kShort},
    {"Total songs composed", 10, S::kShort},
    {"Average time to complete a song", 11, S::kShort},
    {"How much can you produce monthly", 12, S::kShort},
    {"Music format [eg s3m,mod,mtm,etc]", 13, S::kMedium},
    {"Your music style [i.e. rave,demo,house,etc.]", 16, S::kLong},
    {"Your favorite computer musicians", 18, S::kLong},
    {"Comments", 20, S::kLong},
    {"", 21, S::kLong}};

struct Page {
  std::string_view name;
  Screen screen;
  const std::vector<Question>& questions;
};

std::vector<Page> Pages() {
  return {{"General", Screen(assets::kQuestionPage1Cells), kGeneral},
          {"General II", Screen(assets::kQuestionPage2Cells), kGeneral2},
          {"Ansi Artist", Screen(assets::kAnsiPageCells), kAnsi},
          {"Ascii Artist", Screen(assets::kAsciiPageCells), kAscii},
          {"VGA Artist", Screen(assets::kVgaPageCells), kVga},
          {"BBS Modder", Screen(assets::kModderPageCells), kModder},
          {"Musician", Screen(assets::kMusicianPageCells), kMusician}};
}

bool InField(const std::vector<Question>& questions, int column, int row) {
  for (const Question& question : questions) {
    const Brackets brackets = BracketsOf(question.shape);
    if (question.row == row && column >= brackets.opening && column <= brackets.closing) {
      return true;
    }
  }
  return false;
}

TEST(AppgenLayoutTest, EveryFieldHasItsBracketsAndDots) {
  for (const Page& page : Pages()) {
    for (const Question& question : page.questions) {
      SCOPED_TRACE(std::string(page.name) + ", row " + std::to_string(question.row));
      const Brackets brackets = BracketsOf(question.shape);
      const Screen& screen = page.screen;
      EXPECT_EQ(screen.Char(brackets.opening, question.row), '(');
      EXPECT_EQ(screen.Char(brackets.closing, question.row), ')');
      // The editor dims the brackets to dark grey again when it leaves a field, and draws a
      // dark grey dot back into every cell whose letter is deleted.
      EXPECT_EQ(screen.Attr(brackets.opening, question.row), kDimmed);
      EXPECT_EQ(screen.Attr(brackets.closing, question.row), kDimmed);
      for (int column = brackets.opening + 1; column < brackets.closing; ++column) {
        EXPECT_EQ(screen.Char(column, question.row), kDot) << "column " << column;
        EXPECT_EQ(screen.Attr(column, question.row), kDimmed) << "column " << column;
      }
    }
  }
}

TEST(AppgenLayoutTest, EveryLabelStandsBesideOrOverItsField) {
  for (const Page& page : Pages()) {
    for (const Question& question : page.questions) {
      if (question.label.empty()) continue;
      SCOPED_TRACE(std::string(page.name) + ": " + std::string(question.label));
      const Brackets brackets = BracketsOf(question.shape);
      const Screen& screen = page.screen;
      const int length = static_cast<int>(question.label.size());
      int first = 0;
      int row = question.row;
      if (question.shape == Shape::kLong) {
        // Over the field, from its first input column.
        row = question.row - 1;
        first = brackets.opening + 1;
      } else {
        // Left of the opening bracket, one blank cell between.
        first = brackets.opening - 1 - length;
        EXPECT_TRUE(screen.BlankOnBlack(brackets.opening - 1, row));
      }
      ASSERT_GE(first, 1);
      EXPECT_EQ(screen.Text(row, first, first + length - 1), question.label);
      for (int column = first; column < first + length; ++column) {
        if (screen.Char(column, row) != ' ') {
          EXPECT_TRUE(screen.Visible(column, row)) << "column " << column;
        }
      }
      if (first > 1) {
        EXPECT_EQ(screen.Char(first - 1, row), ' ');
      }
    }
  }
}

TEST(AppgenLayoutTest, NoStrayFieldOnAnyPage) {
  for (const Page& page : Pages()) {
    SCOPED_TRACE(page.name);
    const Screen& screen = page.screen;
    for (int row = 1; row <= screen.rows(); ++row) {
      for (int column = 1; column <= 80; ++column) {
        if (InField(page.questions, column, row)) continue;
        EXPECT_NE(screen.Char(column, row), kDot) << "column " << column << ", row " << row;
        if (row >= 8 && row <= 21) {
          const bool bracket_pair = screen.Char(column, row) == '(' && column < 80 &&
                                    screen.Char(column + 1, row) == kDot;
          EXPECT_FALSE(bracket_pair) << "column " << column << ", row " << row;
        }
      }
    }
  }
}

TEST(AppgenLayoutTest, MiddlePartsHoldOnlyRowsEightToTwentyOne) {
  for (const Page& page : Pages()) {
    if (page.name == "General") continue;
    SCOPED_TRACE(page.name);
    for (int row = 1; row <= 7; ++row) {
      EXPECT_TRUE(page.screen.RowEmpty(row)) << "row " << row;
    }
  }
}

TEST(AppgenLayoutTest, FirstPageFramesEveryPage) {
  const Screen page(assets::kQuestionPage1Cells);
  for (int row = 1; row <= 6; ++row) {
    EXPECT_FALSE(page.RowEmpty(row)) << "header row " << row;
  }
  // Row 22 takes the save prompt and the refusal, columns 13-66.
  EXPECT_TRUE(page.RowEmpty(22));
  EXPECT_FALSE(page.RowEmpty(23)) << "separator";
  // The status line: the page's name from column 3 (up to 29 cells with " Information" and the
  // blanks after it), "[" and the arrows at 29-31, the page number at 75, the count at 77.
  // The stored line reads as the program writes it for page 1.
  EXPECT_EQ(page.Text(24, 3, 28), std::string("General Information") + std::string(7, ' '));
  for (int column = 3; column <= 21; ++column) EXPECT_EQ(page.Attr(column, 24), 0x0F);
  ExpectBlankOnBlack(page, 24, 22, 28);
  EXPECT_EQ(page.Char(29, 24), '[');
  EXPECT_EQ(page.Attr(29, 24), 0x08);
  EXPECT_EQ(page.Char(30, 24), 0x1E);
  EXPECT_EQ(page.Char(31, 24), 0x1F);
  EXPECT_EQ(page.Attr(30, 24), 0x07);
  EXPECT_EQ(page.Attr(31, 24), 0x07);
  EXPECT_EQ(page.Text(24, 69, 78), "page [1/2]");
  EXPECT_EQ(page.Attr(75, 24), 0x0F);
  EXPECT_EQ(page.Attr(77, 24), 0x07);
  for (int column = 32; column <= 80; ++column) {
    if (column != 75 && column != 77 && page.Char(column, 24) != ' ') {
      EXPECT_TRUE(page.Visible(column, 24)) << "column " << column;
    }
  }
}

// ---- the menu, the intro and the final screen ---------------------------------------------------

TEST(AppgenLayoutTest, MenuScreenLeavesRoomForTheMenus) {
  const Screen menu(assets::kMenuScreenCells);
  int art_rows = 0;
  for (int row = 1; row <= 17; ++row) art_rows += menu.RowEmpty(row) ? 0 : 1;
  EXPECT_GE(art_rows, 12) << "the logo above the makers' name";
  EXPECT_NE(menu.Text(18).find(kGroupSpaced), std::string::npos) << menu.Text(18);
  // The hint of the second menu, and the blanks that erase it.
  ExpectBlankOnBlack(menu, 19, 27, 53);
  // The entries, lit on a blue bar and unlit on black.
  for (int row = 21; row <= 23; ++row) ExpectBlankOnBlack(menu, row, 30, 50);
  // The framed box around them: top and bottom edges, and both sides of every entry row.
  for (int column = 26; column <= 54; ++column) {
    EXPECT_TRUE(menu.Visible(column, 20)) << "top edge, column " << column;
    EXPECT_TRUE(menu.Visible(column, 24)) << "bottom edge, column " << column;
  }
  for (int row = 21; row <= 23; ++row) {
    EXPECT_TRUE(menu.Visible(26, row)) << "left edge, row " << row;
    EXPECT_TRUE(menu.Visible(54, row)) << "right edge, row " << row;
  }
}

TEST(AppgenLayoutTest, IntroLogoLeavesTheBannerRowFree) {
  const Screen logo(assets::kIntroLogoCells);
  // Decoded at row 3: its second row is screen row 4, where the group's name slides in.
  EXPECT_TRUE(logo.RowEmpty(2));
  int art_rows = 0;
  for (int row = 3; row <= logo.rows(); ++row) art_rows += logo.RowEmpty(row) ? 0 : 1;
  EXPECT_GE(art_rows, 10);
}

TEST(AppgenLayoutTest, FinalScreenNamesTheFileAndWhereToSendIt) {
  const Screen final_screen(assets::kFinalScreenCells);
  EXPECT_FALSE(final_screen.RowEmpty(1)) << "title";
  for (int row = 2; row <= 12; ++row) {
    EXPECT_FALSE(final_screen.RowEmpty(row)) << "logo row " << row;
  }
  // The abbreviation goes to columns 20-21, so that the line reads as the file's name.
  ExpectBlankOnBlack(final_screen, 14, 20, 21);
  EXPECT_EQ(final_screen.Text(14, 1, 19), "   ..., this file [");
  EXPECT_EQ(final_screen.Text(14, 22, 30), "-zul.app]");
  // Three contact lines, on reserved example domains only.
  std::string notes;
  for (int row = 14; row <= 22; ++row) notes += final_screen.Text(row) + "\n";
  for (const std::string_view number : {"  i) ", " ii) ", "iii) "}) {
    EXPECT_NE(notes.find(number), std::string::npos) << number;
  }
  for (size_t at = notes.find('@'); at != std::string::npos; at = notes.find('@', at + 1)) {
    const size_t end = notes.find_first_of(" \n", at);
    const std::string domain = notes.substr(at + 1, end - at - 1);
    EXPECT_TRUE(domain.ends_with(".example.org") || domain == "example.org") << domain;
  }
  EXPECT_NE(notes.find("3 samples"), std::string::npos);
  // The key prompt pulses at columns 35-42 of row 24.
  ExpectBlankOnBlack(final_screen, 24, 35, 42);
}

}  // namespace
