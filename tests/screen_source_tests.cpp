// The screen compiler: .scr sources into cells, cells into crunched streams that the decoder
// turns back into exactly those cells, and the demo screen as the build compiled it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "assets/demo/title.h"
#include "screen/crunch.h"
#include "tools/screenc/crunch_encoder.h"
#include "tools/screenc/screen_source.h"

namespace screenc {
namespace {

// Names each parameterized case after its own name field (PrintTo does the same for messages).
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& case_info) {
  // gtest requires test names made of letters, digits and underscores, and each name field below
  // keeps to that.
  return case_info.param.name;
}

// On a parse error the failure is recorded with its position and empty cells come back, so the
// caller's own checks fail rather than std::get throwing.
ScreenCells Parsed(const std::string& text) {
  auto result = ParseScreenSource(text);
  if (const auto* error = std::get_if<SourceError>(&result)) {
    ADD_FAILURE() << error->line << ":" << error->column << ": " << error->message;
    return {};
  }
  return std::get<ScreenCells>(std::move(result));
}

// ---- Parsing -------------------------------------------------------------------------------

TEST(ScreenSourceTest, ReadsGlyphsAndColoursThroughTheLegend) {
  // The source opens with a UTF-8 byte order mark and mixes CRLF and LF endings, blank lines,
  // comments and indented legend lines, all of which must be accepted. Legend keys map one
  // character to a two-hex-digit attribute. In colour rows a hex digit without a legend entry
  // stands for that foreground on black (F gives 0x0F, a gives 0x0A, 7 gives 0x07), and a blank
  // gives 0x07.
  const ScreenCells screen = Parsed(
      "\xEF\xBB\xBF# a comment before the size\r\n"
      "size 4x2\r\n"
      "w = 0F\n"
      "  x = 1e   \n"
      ". = 8C\n"
      "\n"
      "glyphs\n"
      "|█▓| |\n"
      "# a comment between rows\n"
      "   |☺ ▄a|   \n"
      "colours\n"
      "|wx7.|\n"
      "|F a |\n");
  ASSERT_EQ(screen.width, 4);
  ASSERT_EQ(screen.height, 2);
  // Cells are stored as character then attribute, row by row. In CP437, █ is 0xDB, ▓ is 0xB2, ☺ is
  // 0x01 and ▄ is 0xDC. Glyph rows may carry blanks outside their fences.
  const std::vector<uint8_t> expected = {
      0xDB, 0x0F, 0xB2, 0x1E, '|',  0x07, ' ', 0x8C,  // row 1: a | inside the fences is a glyph
      0x01, 0x0F, ' ',  0x07, 0xDC, 0x0A, 'a', 0x07,  // row 2: blank is light grey on black
  };
  EXPECT_EQ(screen.cells, expected);
}

TEST(ScreenSourceTest, AcceptsTheLargestAndSmallestSizes) {
  // 80x25 is the largest size accepted, and the colour keyword may also be spelt 'colors'.
  std::string large = "size 80x25\nglyphs\n";
  for (int row = 0; row < 25; ++row) large += "|" + std::string(80, 'x') + "|\n";
  large += "colors\n";
  for (int row = 0; row < 25; ++row) large += "|" + std::string(80, 'f') + "|\n";
  const ScreenCells page = Parsed(large);
  // 80 x 25 cells x 2 bytes = 4000.
  EXPECT_EQ(page.cells.size(), 4000u);

  // The last colour row has no trailing newline, which is also accepted; ▒ is 0xB1 and c gives
  // 0x0C.
  const ScreenCells cell = Parsed("size 1x1\nglyphs\n|▒|\ncolours\n|c|");
  EXPECT_EQ(cell.cells, (std::vector<uint8_t>{0xB1, 0x0C}));
}

// One refused source and where its error must point. Line and column are 1-based, and the column
// counts characters, not bytes.
struct ErrorCase {
  const char* name;
  std::string text;
  int line;
  int column;
  std::string message;  // a part of the message
};

// Lets gtest print a case as its name instead of dumping the struct's bytes.
void PrintTo(const ErrorCase& test_case, std::ostream* out) {
  *out << test_case.name;
}

class ScreenSourceErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ScreenSourceErrorTest, NamesLineAndColumn) {
  const auto result = ParseScreenSource(GetParam().text);
  const auto* error = std::get_if<SourceError>(&result);
  ASSERT_NE(error, nullptr) << "accepted";
  EXPECT_EQ(error->line, GetParam().line) << error->message;
  EXPECT_EQ(error->column, GetParam().column) << error->message;
  EXPECT_NE(error->message.find(GetParam().message), std::string::npos) << error->message;
}

const std::string kHead = "size 3x2\nglyphs\n";  // lines 1-2
const std::string kGlyphs = "|abc|\n|def|\n";    // lines 3-4
const std::string kGood = kHead + kGlyphs + "colours\n|777|\n|777|\n";

// Size errors point to column 6, just after 'size '. ShortGlyphRow shows columns counting
// characters: é takes two bytes, yet the closing fence is column 3. TrailingBlanksStrippedFence
// shows that trailing blanks are stripped before fences are looked for, so '|ab ' lacks its
// closing mark.
INSTANTIATE_TEST_SUITE_P(
    Refused, ScreenSourceErrorTest,
    ::testing::Values(
        ErrorCase{"EmptyFile", "", 1, 1, "empty file"},
        ErrorCase{"OnlyComments", "# nothing\n\n  # here\n", 1, 1, "empty file"},
        ErrorCase{"NoSizeFirst", "w = 0F\n" + kGood, 1, 1, "expected 'size"},
        ErrorCase{"SizeTooWide", "size 81x25\n", 1, 6, "out of range"},
        ErrorCase{"SizeTooTall", "size 80x26\n", 1, 6, "out of range"},
        ErrorCase{"SizeZero", "size 0x5\n", 1, 6, "out of range"},
        ErrorCase{"SizeWithoutHeight", "size 80\n", 1, 6, "WIDTHxHEIGHT"},
        ErrorCase{"SizeNotANumber", "size ax2\n", 1, 6, "WIDTHxHEIGHT"},
        ErrorCase{"SizeTwice", "size 3x2\nsize 3x2\n", 2, 1, "twice"},
        ErrorCase{"GlyphWithoutCp437Code", kHead + "|a€c|\n", 3, 3, "'€' (U+20AC) has no CP437"},
        ErrorCase{"TabInGlyphRow", kHead + "|ab\t|\n", 3, 4, "U+0009 has no CP437"},
        ErrorCase{"MalformedUtf8", kHead + "|a\xC3|\n", 3, 3, "malformed UTF-8"},
        ErrorCase{"ShortGlyphRow", kHead + "|abc|\n|é|\n", 4, 3,
                  "glyph row 2 has only 1 of its 3 characters"},
        ErrorCase{"LongGlyphRow", kHead + "|abcd|\n", 3, 5, "longer than the width of 3"},
        ErrorCase{"UnfencedGlyphRow", kHead + "abc\n", 3, 1, "between | marks"},
        ErrorCase{"TrailingBlanksStrippedFence", kHead + "|ab \n", 3, 1, "between | marks"},
        ErrorCase{"TooFewGlyphRows", kHead + "|abc|\ncolours\n", 4, 1,
                  "glyph layer has only 1 of its 2 rows"},
        ErrorCase{"TooManyGlyphRows", kHead + kGlyphs + "|ghi|\n", 5, 1, "more than 2 rows"},
        ErrorCase{"MissingGlyphs", "size 3x2\n", 1, 1, "missing 'glyphs'"},
        ErrorCase{"MissingColours", kHead + kGlyphs, 4, 1, "missing 'colours'"},
        ErrorCase{"WrongWordAfterGlyphs", kHead + kGlyphs + "colour\n", 5, 1, "expected 'colours'"},
        ErrorCase{"UnknownColourLetter", kHead + kGlyphs + "colours\n|77z|\n", 6, 4,
                  "colour 'z' (U+007A) is not in the legend"},
        ErrorCase{"NonAsciiColour", kHead + kGlyphs + "colours\n|7▓7|\n", 6, 3,
                  "not in the legend"},
        ErrorCase{"ShortColourRow", kHead + kGlyphs + "colours\n|777|\n|77|\n", 7, 4,
                  "colour row 2 has only 2 of its 3"},
        ErrorCase{"TooFewColourRows", kHead + kGlyphs + "colours\n|777|\n", 6, 1,
                  "colour layer has only 1 of its 2 rows"},
        ErrorCase{"TextAfterColours", kGood + "more\n", 8, 1, "unexpected text"},
        ErrorCase{"ExtraColourRow", kGood + "|777|\n", 8, 1, "more than 2 rows"},
        ErrorCase{"LegendBadHexDigit", "size 3x2\nw = 0G\n", 2, 5, "two hex digits"},
        ErrorCase{"LegendOneDigit", "size 3x2\nw = 1\n", 2, 5, "two hex digits"},
        ErrorCase{"LegendNoValue", "size 3x2\nw =\n", 2, 4, "two hex digits"},
        ErrorCase{"LegendLongKey", "size 3x2\nww = 0F\n", 2, 1, "legend entry like"},
        ErrorCase{"LegendNoEquals", "size 3x2\n  w 0F\n", 2, 3, "legend entry like"},
        ErrorCase{"LegendNonAsciiKey", "size 3x2\né = 0F\n", 2, 1, "printable ASCII"},
        ErrorCase{"LegendKeyTwice", "size 3x2\nw = 0F\nw = 1E\n", 3, 1,
                  "already defined on line 2"}),
    CaseName<ErrorCase>);

// ---- Encoding --------------------------------------------------------------------------------

ScreenCells Rectangle(int width, int height, uint8_t character, uint8_t attribute) {
  // Every cell has the same character and attribute, giving the encoder long runs.
  ScreenCells screen{width, height, {}};
  for (int i = 0; i < width * height; ++i) {
    screen.cells.insert(screen.cells.end(), {character, attribute});
  }
  return screen;
}

// Exact streams for small rectangles: each code the format offers, used where it is shortest.
struct StreamCase {
  const char* name;
  ScreenCells screen;
  std::vector<uint8_t> stream;
};

void PrintTo(const StreamCase& test_case, std::ostream* out) {
  *out << test_case.name;
}

class CrunchEncoderStreamTest : public ::testing::TestWithParam<StreamCase> {};

// Comparing with the exact stream pins both content and length, so a longer encoding of the same
// cells fails.
TEST_P(CrunchEncoderStreamTest, IsShortest) {
  EXPECT_EQ(CrunchCells(GetParam().screen), GetParam().stream);
}

// Cells given one by one (character, attribute, ...). A function rather than a braced ScreenCells
// inside the case list: g++ 12 at -O3 takes a vector nested that way for possibly uninitialised
// in the list's clean-up code (-Wmaybe-uninitialized).
ScreenCells Cells(int width, int height, std::vector<uint8_t> cells) {
  return ScreenCells{width, height, std::move(cells)};
}

// From these streams: the attribute starts at 0x00, a byte below 16 sets the foreground, 16 + n
// sets background n, and 27 flips the 0x80 blink bit. 24 moves to the next rectangle row, 25 n
// writes n + 1 spaces, and 26 n c writes n + 1 copies of c. Four equal characters cost 3 bytes as
// a run against 4 as literals, and three spaces cost 2. A character equal to a code byte, such as
// 0x1B, goes out as a one-cell run.
std::vector<StreamCase> StreamCases() {
  return {
      StreamCase{"BlackOnBlackNeedsNoColour", Rectangle(2, 1, 'A', 0x00), {'A', 'A'}},
      StreamCase{"ColourBeforeTheFirstCharacter", Rectangle(1, 1, 'A', 0x07), {0x07, 'A'}},
      StreamCase{"ThreeLiterals", Rectangle(3, 1, 'x', 0x07), {0x07, 'x', 'x', 'x'}},
      StreamCase{"FourMakeARun", Rectangle(4, 1, 'x', 0x07), {0x07, 26, 3, 'x'}},
      StreamCase{"TwoSpacesAreLiterals", Rectangle(2, 1, ' ', 0x00), {' ', ' '}},
      StreamCase{"ThreeSpacesMakeARun", Rectangle(3, 1, ' ', 0x00), {25, 2}},
      StreamCase{"RowOfSpaces", Rectangle(80, 1, ' ', 0x00), {25, 79}},
      StreamCase{"LowCharacterAsOneCellRun", Rectangle(1, 1, 0x1B, 0x00), {26, 0, 0x1B}},
      StreamCase{"RowsSeparated", Rectangle(1, 3, 'r', 0x00), {'r', 24, 'r', 24, 'r'}},
      StreamCase{"BlinkBit", Rectangle(1, 1, 'b', 0x80), {27, 'b'}},
      StreamCase{
          "AllThreeParts", Cells(2, 1, {'a', 0x00, 'b', 0xCF}), {'a', 0x0F, 16 + 4, 27, 'b'}},
      StreamCase{"BackgroundOnly", Cells(2, 1, {'a', 0x07, 'b', 0x17}), {0x07, 'a', 16 + 1, 'b'}},
      StreamCase{"ForegroundOnly",
                 Cells(2, 1, {'a', 0x97, 'b', 0x9E}),
                 {0x07, 16 + 1, 27, 'a', 0x0E, 'b'}},
      StreamCase{"AttributeCarriesAcrossRows",
                 Cells(1, 2, {'a', 0x1F, 'b', 0x1F}),
                 {0x0F, 16 + 1, 'a', 24, 'b'}}};
}

// In AllThreeParts, 0xCF splits into the blink bit, background 4 (16 + 4) and foreground 0x0F,
// each changed part costing one byte. AttributeCarriesAcrossRows shows that 24 keeps the
// attribute.
INSTANTIATE_TEST_SUITE_P(Streams, CrunchEncoderStreamTest, ::testing::ValuesIn(StreamCases()),
                         CaseName<StreamCase>);

// Widths over 80, heights over 25, an empty rectangle, and cells whose byte count is not width x
// height x 2 all throw.
TEST(CrunchEncoderTest, RefusesBadRectangles) {
  EXPECT_THROW(CrunchCells(Rectangle(81, 1, 'a', 7)), std::invalid_argument);
  EXPECT_THROW(CrunchCells(Rectangle(1, 26, 'a', 7)), std::invalid_argument);
  EXPECT_THROW(CrunchCells(ScreenCells{0, 0, {}}), std::invalid_argument);
  EXPECT_THROW(CrunchCells(ScreenCells{2, 1, {'a', 7}}), std::invalid_argument);
}

// Decodes `screen` at (column, row) into a segment full of pseudo-random garbage and checks that
// the rectangle holds exactly its cells and nothing else changed.
void ExpectRoundTrip(const ScreenCells& screen, int column, int row, uint32_t garbage_seed) {
  // The whole segment is filled with seeded noise, so any stray write outside the rectangle
  // changes a byte the final comparison sees.
  std::vector<uint8_t> memory(screen::kSegmentBytes);
  std::mt19937 random(garbage_seed);
  for (auto& byte : memory) byte = static_cast<uint8_t>(random());
  std::vector<uint8_t> expected = memory;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      // Rows are 160 bytes (80 cells of character and attribute) and positions are 1-based: column
      // 11, row 2 starts at 160 + 20 = 180.
      const size_t at = static_cast<size_t>((row - 1 + y) * 160 + (column - 1 + x) * 2);
      expected[at] = screen.Character(x, y);
      expected[at + 1] = screen.Attribute(x, y);
    }
  }
  const std::vector<uint8_t> stream = CrunchCells(screen);
  // Only the rectangle's start offset is passed, yet every later row must land 160 bytes below the
  // one before, as in the expected copy.
  screen::UncrunchInto(stream, memory, static_cast<uint16_t>((row - 1) * 160 + (column - 1) * 2));
  for (size_t i = 0; i < memory.size(); ++i) {
    // The message turns the offset back into a 1-based cell; offset 181 is cell (11, 2).
    ASSERT_EQ(memory[i], expected[i])
        << "offset " << i << ", cell (" << i % 160 / 2 + 1 << ", " << i / 160 + 1 << ") of a "
        << screen.width << "x" << screen.height << " rectangle at (" << column << ", " << row
        << ")";
  }
}

struct RoundTripCase {
  const char* name;
  ScreenCells screen;
};

void PrintTo(const RoundTripCase& test_case, std::ostream* out) {
  *out << test_case.name;
}

ScreenCells AllCharacters() {  // 16x16, character i in white on blue
  ScreenCells screen{16, 16, {}};
  for (int i = 0; i < 256; ++i) {
    // The attribute stays fixed, so only characters vary, including every byte that doubles as a
    // code.
    screen.cells.insert(screen.cells.end(), {static_cast<uint8_t>(i), 0x1F});
  }
  return screen;
}

ScreenCells AllAttributes() {  // 16x16, attribute i on a space and a shade, alternating
  ScreenCells screen{16, 16, {}};
  for (int i = 0; i < 256; ++i) {
    // Alternating a space and 0xB1 keeps neighbours from merging into one run, and each attribute
    // value appears exactly once.
    screen.cells.insert(screen.cells.end(),
                        {static_cast<uint8_t>(i % 2 ? 0xB1 : ' '), static_cast<uint8_t>(i)});
  }
  return screen;
}

ScreenCells BlinkingStripes() {  // 70x3, the blink bit on and off in runs of 1 to 7 cells
  ScreenCells screen{70, 3, {}};
  for (int i = 0; i < 210; ++i) {
    // For i = 5 this gives 5 / 6 = 0 (steady), and for i = 7 it gives 7 / 1 = 7 (blinking). 0xCE
    // and 0x4E differ only in the 0x80 bit.
    const bool blink = (i / (i % 7 + 1)) % 2 != 0;
    screen.cells.insert(screen.cells.end(), {0xDB, static_cast<uint8_t>(blink ? 0xCE : 0x4E)});
  }
  return screen;
}

class CrunchRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CrunchRoundTripTest, DecodesExactlyAtAnyPlace) {
  const ScreenCells& screen = GetParam().screen;
  // Three placements, each with its own noise. A 16x16 rectangle's bottom right placement is
  // column 65, row 10. At column 11, a width of up to 70 still ends by column 80.
  ExpectRoundTrip(screen, 1, 1, 1);
  ExpectRoundTrip(screen, 81 - screen.width, 26 - screen.height, 2);  // bottom right corner
  if (screen.width <= 70) ExpectRoundTrip(screen, 11, 2, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, CrunchRoundTripTest,
    ::testing::Values(RoundTripCase{"AllCharacters", AllCharacters()},
                      RoundTripCase{"AllAttributes", AllAttributes()},
                      RoundTripCase{"BlinkingStripes", BlinkingStripes()},
                      RoundTripCase{"FullPageOfOneCharacter", Rectangle(80, 25, 0xB0, 0x19)},
                      RoundTripCase{"FullPageOfSpaces", Rectangle(80, 25, ' ', 0x70)},
                      RoundTripCase{"FullPageBelow32", Rectangle(80, 25, 0x1A, 0x8A)},
                      RoundTripCase{"SingleBlackCell", Rectangle(1, 1, 0x00, 0x00)},
                      RoundTripCase{"SingleBlinkingCell", Rectangle(1, 1, 0x18, 0xFF)},
                      RoundTripCase{"OneColumn", Rectangle(1, 25, 'I', 0x0B)}),
    CaseName<RoundTripCase>);

TEST(CrunchEncoderTest, RoundTripsPseudoRandomRectangles) {
  // A fixed seed makes the 300 rectangles the same on every run, so a failure is reproducible from
  // its trial number.
  std::mt19937 random(19961031);
  const auto below = [&random](int n) {
    return static_cast<int>(random() % static_cast<unsigned>(n));
  };
  for (int trial = 0; trial < 300; ++trial) {
    ScreenCells screen{below(80) + 1, below(25) + 1, {}};
    // Few distinct cells in most rectangles so that runs happen; any byte at all in the rest.
    const int alphabet = trial % 3 == 0 ? 256 : below(6) + 1;
    std::vector<uint8_t> characters, attributes;
    for (int i = 0; i < alphabet; ++i) {
      characters.push_back(static_cast<uint8_t>(random()));
      attributes.push_back(static_cast<uint8_t>(random()));
    }
    for (int i = 0; i < screen.width * screen.height; ++i) {
      screen.cells.push_back(characters[static_cast<size_t>(below(alphabet))]);
      screen.cells.push_back(attributes[static_cast<size_t>(below(alphabet))]);
    }
    SCOPED_TRACE(trial);
    // below(81 - width) + 1 gives a column from 1 to 81 - width, so the last column is at most 80;
    // rows likewise end by 25.
    ExpectRoundTrip(screen, below(81 - screen.width) + 1, below(26 - screen.height) + 1,
                    static_cast<uint32_t>(trial));
    // A fatal failure inside ExpectRoundTrip only leaves that helper, so the loop checks for it
    // and stops at the first failing trial.
    if (testing::Test::HasFatalFailure()) return;
  }
}

// ---- The demo screen, as compiled by the build -----------------------------------------------

TEST(DemoScreenTest, CompilesAndRoundTrips) {
  // The build compiles the demo title into both a cell array and a crunched stream, and this test
  // needs them at full page size.
  static_assert(test_assets::kTitleWidth == 80 && test_assets::kTitleHeight == 25);
  const ScreenCells cells{test_assets::kTitleWidth,
                          test_assets::kTitleHeight,
                          {test_assets::kTitleCells.begin(), test_assets::kTitleCells.end()}};
  const std::vector<uint8_t> stream(test_assets::kTitle.data,
                                    test_assets::kTitle.data + test_assets::kTitle.length);
  // The stored stream must be exactly what the encoder now produces for those cells.
  EXPECT_EQ(stream, CrunchCells(cells));
  ExpectRoundTrip(cells, 1, 1, 4);
}

TEST(DemoScreenTest, ShowsThePromptCentred) {
  const auto& cells = test_assets::kTitleCells;
  const std::string prompt = "press any key";
  int found = 0;
  for (int row = 0; row < 25; ++row) {
    std::string text;
    for (int column = 0; column < 80; ++column) {
      // Only the character byte of each cell is taken; attributes are skipped.
      text += static_cast<char>(cells[static_cast<size_t>((row * 80 + column) * 2)]);
    }
    const size_t at = text.find(prompt);
    if (at == std::string::npos) continue;
    ++found;
    EXPECT_GE(row, 18) << "the prompt belongs near the bottom";
    const int left = static_cast<int>(at);
    // With 13 characters on an 80-column row, the 67 blanks cannot split evenly: left 33 and right
    // 34 differ by 1, which is allowed.
    const int right = 80 - left - static_cast<int>(prompt.size());
    EXPECT_LE(std::abs(left - right), 1)
        << "not centred: " << left << " left, " << right << " right";
  }
  EXPECT_EQ(found, 1);
}

}  // namespace
}  // namespace screenc
