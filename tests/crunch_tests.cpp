// The crunched-screen decoder, code by code, on a 64 KB segment pre-filled with a pattern: each
// test states every cell it expects written, and every other byte must keep the pattern.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "screen/crunch.h"

namespace screen {
namespace {

constexpr uint16_t OffsetOf(int column, int row) {
  // A row takes 160 bytes and a cell 2, so (80,1) is 158 and (1,2) is 160.
  return static_cast<uint16_t>((row - 1) * 160 + (column - 1) * 2);
}

class UncrunchTest : public ::testing::Test {
 protected:
  UncrunchTest() : memory_(kSegmentBytes) {
    // The pattern i*7+3, cut to a byte, makes any stray write show up. expected_ starts as an
    // exact copy of it.
    for (size_t i = 0; i < memory_.size(); ++i) memory_[i] = static_cast<uint8_t>(i * 7 + 3);
    expected_ = memory_;
  }

  // Every call writes into the same memory, so expectations add up across the decodes of one test.
  void Decode(const std::vector<uint8_t>& stream, uint16_t offset) {
    UncrunchInto(stream, memory_, offset);
  }

  // `count` cells expected from `offset` on.
  void Expect(uint16_t offset, uint8_t character, uint8_t attribute, int count = 1) {
    for (int i = 0; i < count; ++i) {
      const auto at = static_cast<uint16_t>(offset + i * 2);
      expected_[at] = character;
      expected_[static_cast<uint16_t>(at + 1)] = attribute;
    }
  }

  void CheckMemory() const {
    for (size_t i = 0; i < memory_.size(); ++i) {
      // ASSERT stops at the first differing byte and reports its offset.
      ASSERT_EQ(memory_[i], expected_[i]) << "at offset " << i;
    }
  }

  std::vector<uint8_t> memory_;
  std::vector<uint8_t> expected_;
};

TEST_F(UncrunchTest, EmptyStreamWritesNothing) {
  Decode({}, OffsetOf(1, 1));
  CheckMemory();
}

TEST_F(UncrunchTest, FirstLiteralsAreBlackOnBlack) {
  // With no attribute code yet, literals are written in attribute 0.
  Decode({'A', 'B'}, OffsetOf(5, 2));
  Expect(OffsetOf(5, 2), 'A', 0x00);
  Expect(OffsetOf(6, 2), 'B', 0x00);
  CheckMemory();
}

TEST_F(UncrunchTest, LiteralsRunOnIntoTheNextRow) {
  // Code 0x07 sets the foreground. The next cell after offset 158 is 160, the start of row 2.
  Decode({0x07, 'A', 'B'}, OffsetOf(80, 1));
  Expect(OffsetOf(80, 1), 'A', 0x07);
  Expect(OffsetOf(1, 2), 'B', 0x07);
  CheckMemory();
}

// Names each parameterized case after its own name field (PrintTo does the same for messages).
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& case_info) {
  return case_info.param.name;
}

struct RunCase {
  const char* name;
  std::vector<uint8_t> run;
  uint8_t character;
  int cells;
};

void PrintTo(const RunCase& test_case, std::ostream* out) {
  *out << test_case.name;
}

class UncrunchRunTest : public UncrunchTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(UncrunchRunTest, WritesCountPlusOneCellsThenGoesOn) {
  // 0x0E sets the foreground and 0x11 (16 + 1) sets the background, giving 0x1E.
  std::vector<uint8_t> stream = {0x0E, 0x11};  // yellow on blue
  stream.insert(stream.end(), GetParam().run.begin(), GetParam().run.end());
  stream.push_back('z');
  Decode(stream, OffsetOf(1, 3));
  // A run's count byte N writes N + 1 cells, so 255 gives 256. In a character run, the byte after
  // the count is used as the character even when it is a code such as 0x01, 24 or 0.
  Expect(OffsetOf(1, 3), GetParam().character, 0x1E, GetParam().cells);
  Expect(static_cast<uint16_t>(OffsetOf(1, 3) + GetParam().cells * 2), 'z', 0x1E);
  CheckMemory();
}

INSTANTIATE_TEST_SUITE_P(Runs, UncrunchRunTest,
                         ::testing::Values(RunCase{"SpacesN0", {25, 0}, ' ', 1},
                                           RunCase{"SpacesN255", {25, 255}, ' ', 256},
                                           RunCase{"CharacterN0", {26, 0, 0xB2}, 0xB2, 1},
                                           RunCase{"CharacterN255", {26, 255, 0xDB}, 0xDB, 256},
                                           RunCase{"ControlCharacter", {26, 2, 0x01}, 0x01, 3},
                                           RunCase{"NewLineCodeAsCharacter", {26, 0, 24}, 24, 1},
                                           RunCase{"ZeroCharacter", {26, 9, 0x00}, 0x00, 10}),
                         CaseName<RunCase>);

TEST_F(UncrunchTest, SpareCodesTakeOneByteAndChangeNothing) {
  // Codes 28 to 31 are skipped one byte at a time, with no cell written and no attribute changed.
  Decode({0x0E, 28, 'A', 29, 'B', 30, 31, 'C'}, OffsetOf(1, 1));
  Expect(OffsetOf(1, 1), 'A', 0x0E);
  Expect(OffsetOf(2, 1), 'B', 0x0E);
  Expect(OffsetOf(3, 1), 'C', 0x0E);
  CheckMemory();
}

TEST_F(UncrunchTest, NewLineGoesBelowTheStartOfTheLine) {
  for (const int column : {1, 11}) {
    // Code 24 returns to the column where the decode started, one row down. From column 11, 'D'
    // lands at (11,4), and two more 24s put 'E' at (11,6).
    Decode({0x07, 'A', 'B', 'C', 24, 'D', 24, 24, 'E'}, OffsetOf(column, 3));
    Expect(OffsetOf(column, 3), 'A', 0x07);
    Expect(OffsetOf(column + 1, 3), 'B', 0x07);
    Expect(OffsetOf(column + 2, 3), 'C', 0x07);
    Expect(OffsetOf(column, 4), 'D', 0x07);
    Expect(OffsetOf(column, 6), 'E', 0x07);
    SCOPED_TRACE(column);
    CheckMemory();
  }
}

struct AttributeCase {
  const char* name;
  std::vector<uint8_t> codes;  // applied to the attribute 0xDA
  uint8_t expected;
};

void PrintTo(const AttributeCase& test_case, std::ostream* out) {
  *out << test_case.name;
}

class UncrunchAttributeTest : public UncrunchTest,
                              public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(UncrunchAttributeTest, ChangesOnlyItsPart) {
  // 0x0A sets the foreground, 16 + 5 the background, and 27 turns blink on, giving 0x80 | 0x50 |
  // 0x0A = 0xDA.
  std::vector<uint8_t> stream = {0x0A, 16 + 5, 27, 'a'};  // light green on magenta, blinking
  stream.insert(stream.end(), GetParam().codes.begin(), GetParam().codes.end());
  stream.push_back('b');
  Decode(stream, OffsetOf(1, 1));
  Expect(OffsetOf(1, 1), 'a', 0xDA);
  Expect(OffsetOf(2, 1), 'b', GetParam().expected);
  CheckMemory();
}

// For example, 18 sets background 2, giving 0x80 | 0x20 | 0x0A = 0xAA. The last case ends with
// foreground 0x0C and background 3, giving 0xBC.
INSTANTIATE_TEST_SUITE_P(
    Codes, UncrunchAttributeTest,
    ::testing::Values(AttributeCase{"ForegroundKeepsBackgroundAndBlink", {0x03}, 0xD3},
                      AttributeCase{"ForegroundZero", {0x00}, 0xD0},
                      AttributeCase{"BackgroundKeepsForegroundAndBlink", {16 + 2}, 0xAA},
                      AttributeCase{"BackgroundSeven", {23}, 0xFA},
                      AttributeCase{"BlinkFlips", {27}, 0x5A},
                      AttributeCase{"BlinkTwiceIsUnchanged", {27, 27}, 0xDA},
                      AttributeCase{"LastCodeOfAKindWins", {0x01, 0x0C, 16, 19}, 0xBC}),
    CaseName<AttributeCase>);

TEST_F(UncrunchTest, CutRunWritesNothingAndStops) {
  // A run missing its count, or its character, ends the decode without writing any part of it.
  for (const auto& cut : std::vector<std::vector<uint8_t>>{{25}, {26}, {26, 5}}) {
    std::vector<uint8_t> stream = {0x0F, 'A'};
    stream.insert(stream.end(), cut.begin(), cut.end());
    Decode(stream, OffsetOf(1, 1));
    Expect(OffsetOf(1, 1), 'A', 0x0F);
    SCOPED_TRACE(cut.size());
    CheckMemory();
  }
}

TEST_F(UncrunchTest, OffsetsWrapAtTheEndOfTheSegment) {
  // 0xFFFE + 2 wraps to 0, so 'B' lands at offset 0.
  Decode({0x0F, 'A', 'B'}, 0xFFFE);
  Expect(0xFFFE, 'A', 0x0F);
  Expect(0x0000, 'B', 0x0F);
  CheckMemory();

  // From an odd offset the attribute of the cell at 0xFFFF lands at 0.
  Decode({0x0E, 'C'}, 0xFFFF);
  Expect(0xFFFF, 'C', 0x0E);
  CheckMemory();

  // Runs and new lines wrap as well: 0xFFF0 + 160 is 0x0090.
  Decode({0x09, 26, 9, 'r', 24, 'D'}, 0xFFF0);
  Expect(0xFFF0, 'r', 0x09, 10);
  Expect(0x0090, 'D', 0x09);
  CheckMemory();
}

TEST(UncrunchDeathTest, MemoryThatIsNotASegmentAborts) {
  std::vector<uint8_t> small(4000);
  const std::vector<uint8_t> stream = {'A'};
  // A buffer that is not a whole segment must abort, with a message containing "64 KB segment".
  EXPECT_DEATH(UncrunchInto(stream, small, 0), "64 KB segment");
}

}  // namespace
}  // namespace screen
