// The stored screens of appform: every field where the form types into it, the same heading on
// both pages, and the intro's prompts centred.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assets/appform/form_page1.h"
#include "assets/appform/form_page2.h"
#include "assets/appform/intro.h"

namespace {

using Cells = std::array<uint8_t, 80 * 25 * 2>;
// Every helper indexes with 80 columns per row, so an asset of another size fails to build here
// rather than being misread.
static_assert(appform_assets::kIntroWidth == 80 && appform_assets::kIntroHeight == 25);
static_assert(appform_assets::kFormPage1Width == 80 && appform_assets::kFormPage1Height == 25);
static_assert(appform_assets::kFormPage2Width == 80 && appform_assets::kFormPage2Height == 25);

uint8_t Char(const Cells& cells, int column, int row) {
  return cells[static_cast<size_t>(((row - 1) * 80 + column - 1) * 2)];
}
uint8_t Attr(const Cells& cells, int column, int row) {
  return cells[static_cast<size_t>(((row - 1) * 80 + column - 1) * 2 + 1)];
}
// The blink bit is ignored: 0x11 (blue on blue) counts as hidden, while 0x97 (grey on blue) counts
// as visible.
bool Visible(const Cells& cells, int column, int row) {
  const uint8_t attribute = Attr(cells, column, row);
  return (attribute & 0x0F) != ((attribute >> 4) & 0x07);
}
// Index i of the returned string is column i + 1; the field checks below count in this 0-based
// form.
std::string Text(const Cells& cells, int row) {
  std::string text;
  for (int column = 1; column <= 80; ++column) text += static_cast<char>(Char(cells, column, row));
  return text;
}

struct FieldRow {
  int row;
  std::string_view label;  // empty: a continuation row without a label
};

void ExpectFields(const Cells& cells, const std::vector<FieldRow>& fields) {
  for (const FieldRow& field : fields) {
    SCOPED_TRACE("row " + std::to_string(field.row));
    const std::string row = Text(cells, field.row);
    if (field.label.empty()) {
      EXPECT_EQ(row.substr(0, 31), std::string(31, ' '));
    } else {
      // Labels are right-aligned to end at column 30: "age" has 3 letters, so it starts at index
      // 27 and fills columns 28 to 30.
      const size_t start = 30 - field.label.size();  // 0-based column of the label's first letter
      EXPECT_EQ(row.substr(start, field.label.size()), field.label);
      if (start > 0) {
        EXPECT_EQ(row[start - 1], ' ');
      }
      // Columns start + 1 to 30 are the label's letters in 1-based form, so each letter must be
      // drawn in a visible colour.
      for (int column = static_cast<int>(start) + 1; column <= 30; ++column) {
        EXPECT_TRUE(Visible(cells, column, field.row)) << "column " << column;
      }
    }
    // The field itself is '[' at column 32, 35 dots at columns 33 to 67 and ']' at column 68, with
    // column 31 left as a gap.
    EXPECT_EQ(row[30], ' ');  // column 31
    EXPECT_EQ(row[31], '[');
    EXPECT_EQ(row.substr(32, 35), std::string(35, '.'));
    EXPECT_EQ(row[67], ']');
    for (int column = 32; column <= 68; ++column) {
      EXPECT_TRUE(Visible(cells, column, field.row)) << "column " << column;
    }
  }
  // No other row looks like a field.
  for (int row = 13; row <= 25; ++row) {
    bool listed = false;
    for (const FieldRow& field : fields) listed = listed || field.row == row;
    if (!listed) {
      EXPECT_NE(Char(cells, 32, row), '[') << "row " << row;
    }
  }
}

TEST(AppformLayoutTest, FirstPageHasItsTenFields) {
  ExpectFields(appform_assets::kFormPage1Cells, {{14, "alias"},
                                                 {15, "real name"},
                                                 {16, "age"},
                                                 {17, "voice number"},
                                                 {18, "data number"},
                                                 {19, "do you run a bbs"},
                                                 {20, "if yes - bbs phone #"},
                                                 {21, "years bbsing"},
                                                 {22, "email address"},
                                                 {23, "website address"}});
}

// The two empty labels are continuation rows of the first question: their first 31 columns must be
// blank.
TEST(AppformLayoutTest, SecondPageHasItsEightFields) {
  ExpectFields(appform_assets::kFormPage2Cells, {{14, "reason you wanna join"},
                                                 {15, ""},
                                                 {16, ""},
                                                 {17, "years in the scene"},
                                                 {18, "irc nick"},
                                                 {19, "icq number"},
                                                 {21, "position applying for"},
                                                 {22, "time to finish one piece"}});
}

TEST(AppformLayoutTest, BothPagesShareTheHeadingAndTheTag) {
  const Cells& page1 = appform_assets::kFormPage1Cells;
  const Cells& page2 = appform_assets::kFormPage2Cells;
  // ASSERT stops at the first differing cell, so a mismatch is reported once and not for every
  // cell after it.
  for (int row = 1; row <= 13; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(Char(page1, column, row), Char(page2, column, row)) << column << "," << row;
      ASSERT_EQ(Attr(page1, column, row), Attr(page2, column, row)) << column << "," << row;
    }
  }
  for (int row = 2; row <= 11; ++row) {
    EXPECT_NE(Text(page1, row), std::string(80, ' ')) << "heading row " << row << " is empty";
  }
  EXPECT_EQ(Text(page1, 1), std::string(80, ' '));
  EXPECT_EQ(Text(page1, 13), std::string(80, ' '));
  // The tag ends at the right edge of row 12.
  EXPECT_NE(Char(page1, 80, 12), ' ');
  EXPECT_TRUE(Visible(page1, 80, 12));
}

TEST(AppformLayoutTest, IntroCentresItsPromptsUnderTheLogo) {
  const Cells& intro = appform_assets::kIntroCells;
  const struct {
    int row;
    std::string_view prompt;
  } prompts[] = {{21, "press any key to continue"}, {22, "press [esc] to quit"}};
  for (const auto& prompt : prompts) {
    SCOPED_TRACE(prompt.prompt);
    const std::string row = Text(intro, prompt.row);
    const size_t left = row.find(prompt.prompt);
    ASSERT_NE(left, std::string::npos);
    // The margins may differ by one because an odd space can't split evenly: the 25-letter prompt
    // leaves 55 columns, split 27 and 28.
    const size_t right = 80 - left - prompt.prompt.size();
    EXPECT_LE(left > right ? left - right : right - left, 1u);
    for (size_t i = 0; i < prompt.prompt.size(); ++i) {
      EXPECT_TRUE(Visible(intro, static_cast<int>(left + i) + 1, prompt.row));
    }
  }
  // The art stands in rows 2-18 and leaves the rest to the prompts.
  for (const int row : {1, 19, 20, 23, 24, 25}) {
    EXPECT_EQ(Text(intro, row), std::string(80, ' ')) << "row " << row;
  }
  // Rows 2, 6, 10, 14 and 18 are sampled: the art spans all of rows 2 to 18, but only these are
  // checked.
  for (int row = 2; row <= 18; row += 4) {
    EXPECT_NE(Text(intro, row), std::string(80, ' ')) << "row " << row;
  }
}

}  // namespace
