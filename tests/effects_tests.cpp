// The text effects of the screen toolkit, the closing screen and the logo drop, on the emulated
// PC in virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/checkpoints.h"
#include "platform/dos/dos.h"
#include "platform/frame_clock.h"
#include "screen/effects.h"
#include "screen/logo_drop.h"
#include "screen/text_screen.h"
#include "tests/machine_fixture.h"
#include "tests/scratch_directory.h"

namespace {

using testing_support::MachineTest;
using testing_support::ScratchDirectory;

constexpr size_t kTextMemoryBytes = 32768;

std::vector<uint8_t> TextMemory() {
  auto memory = pc::Segment(0xB800).first(kTextMemoryBytes);
  return {memory.begin(), memory.end()};
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The cell (column, row) of a copy of text memory.
screen::Cell CellIn(const std::vector<uint8_t>& memory, int column, int row) {
  const size_t offset = screen::CellOffset(column, row);
  return {memory.at(offset), memory.at(offset + 1)};
}

class TextEffectsTest : public MachineTest {
 protected:
  // Every cell of the page and of the memory after it different: letters and colours that
  // change from cell to cell, so any cell written and not restored shows.
  static void FillTextMemory() {
    auto memory = pc::Segment(0xB800).first(kTextMemoryBytes);
    for (size_t cell = 0; cell < kTextMemoryBytes / 2; ++cell) {
      memory[cell * 2] = static_cast<uint8_t>('a' + cell % 26);
      memory[cell * 2 + 1] = static_cast<uint8_t>(0x10 + cell % 0x6F);
    }
  }

  // Runs an effect and returns the milliseconds of virtual time it took.
  double Timed(const std::function<void()>& effect) {
    const double start = now_ms();
    effect();
    return now_ms() - start;
  }

  uint16_t CursorShape() {
    return static_cast<uint16_t>(machine().bios_data()[0x61] << 8 | machine().bios_data()[0x60]);
  }
};

// ---- letter animations ------------------------------------------------------------------------

struct LetterCase {
  const char* name;
  std::function<void()> effect;
  int column, row;      // the letter's own cell
  bool letter_stays;    // the cell ends showing the letter in colour 15
  double duration_ms;
};

TEST_F(TextEffectsTest, LetterAnimationsRestoreEveryCellTheyPass) {
  const screen::LetterColours colours = {8, 7, 15, 15};
  const std::vector<LetterCase> cases = {
      {"drop", [&] { screen::DropLetter('X', 10, 10, colours, 50); }, 10, 10, true, 200},
      {"rise", [&] { screen::RiseLetter('X', 10, 10, colours, 50); }, 10, 10, true, 200},
      {"fall away", [] { screen::FallAway('X', 10, 10, 50); }, 10, 10, false, 150},
      // At the edges the cells off the page are skipped; the time stays the same.
      {"drop into row 1", [&] { screen::DropLetter('X', 80, 1, colours, 50); }, 80, 1, true, 200},
      {"drop into row 2", [&] { screen::DropLetter('X', 1, 2, colours, 50); }, 1, 2, true, 200},
      {"rise into row 25", [&] { screen::RiseLetter('X', 80, 25, colours, 50); }, 80, 25, true,
       200},
      {"fall from row 24", [] { screen::FallAway('X', 5, 24, 50); }, 5, 24, false, 150},
      {"fall from row 25", [] { screen::FallAway('X', 80, 25, 50); }, 80, 25, false, 150},
      {"drop outside the page", [&] { screen::DropLetter('X', 81, 5, colours, 50); }, 81, 5, false,
       200},
  };
  for (const LetterCase& c : cases) {
    SCOPED_TRACE(c.name);
    Boot("");
    FillTextMemory();
    std::vector<uint8_t> expected = TextMemory();
    if (c.letter_stays) {
      const size_t offset = screen::CellOffset(c.column, c.row);
      expected[offset] = 'X';
      expected[offset + 1] = 15;
    }
    EXPECT_NEAR(Timed(c.effect), c.duration_ms, 0.1);
    EXPECT_EQ(TextMemory(), expected);
    EXPECT_EQ(CursorShape(), 0x0506);
  }
}

TEST_F(TextEffectsTest, ALetterPassesThroughItsColoursOneLevelAtATime) {
  ScratchDirectory scratch;
  const auto dump = [&](int n) { return (scratch.path() / ("level" + std::to_string(n))).string(); };
  Boot("<wait 25><vram " + dump(3) + "><wait 50><vram " + dump(2) + "><wait 50><vram " + dump(1) +
       "><wait 50><vram " + dump(0) + "><wait 1000>");
  FillTextMemory();
  const std::vector<uint8_t> before = TextMemory();
  screen::DropLetter('Q', 30, 12, {8, 7, 15, 14}, 50);
  const std::array<uint8_t, 4> colour_at_level = {14, 15, 7, 8};
  for (int level = 3; level >= 0; --level) {
    SCOPED_TRACE(level);
    const std::vector<uint8_t> shown = ReadBytes(dump(level));
    ASSERT_EQ(shown.size(), kTextMemoryBytes);
    for (int row = 9; row <= 12; ++row) {
      const screen::Cell expected = row == 12 - level
                                        ? screen::Cell{'Q', colour_at_level[static_cast<size_t>(level)]}
                                        : CellIn(before, 30, row);
      EXPECT_EQ(CellIn(shown, 30, row), expected) << "row " << row;
    }
  }
}

TEST_F(TextEffectsTest, SpacesAreWrittenAtOnceOrSkipped) {
  FillTextMemory();
  EXPECT_EQ(Timed([] { screen::DropLetter(' ', 3, 3, {8, 7, 15, 12}, 50); }), 0);
  EXPECT_EQ(screen::ReadCell(3, 3), (screen::Cell{' ', 12}));
  EXPECT_EQ(Timed([] { screen::RiseLetter(' ', 4, 3, {8, 7, 15, 11}, 50); }), 0);
  EXPECT_EQ(screen::ReadCell(4, 3), (screen::Cell{' ', 11}));
  EXPECT_EQ(Timed([] { screen::FallAway(' ', 5, 3, 50); }), 0);

  // DropText: "a b" at columns 11-13; the cell under the space keeps what it had.
  const screen::Cell under_space = screen::ReadCell(12, 20);
  EXPECT_NEAR(Timed([] { screen::DropText("a b", 10, 20, {8, 7, 15, 15}, 50); }), 400, 0.1);
  EXPECT_EQ(screen::ReadCell(11, 20), (screen::Cell{'a', 15}));
  EXPECT_EQ(screen::ReadCell(12, 20), under_space);
  EXPECT_EQ(screen::ReadCell(13, 20), (screen::Cell{'b', 15}));
}

// ---- page effects -----------------------------------------------------------------------------

TEST_F(TextEffectsTest, SlideColumnsInCopiesOnlyRowsEightToTwentyOne) {
  for (const bool from_right : {true, false}) {
    SCOPED_TRACE(from_right);
    ScratchDirectory scratch;
    const std::string halfway = (scratch.path() / "halfway").string();
    // After 40 columns of 15 ms: half the rows copied, from the side the slide starts on.
    Boot("<wait 590><vram " + halfway + "><wait 5000>");
    FillTextMemory();
    const std::vector<uint8_t> before = TextMemory();
    screen::ScreenImage image;
    for (size_t i = 0; i < image.size(); i += 2) {
      image[i] = '#';
      image[i + 1] = 0x4E;
    }
    EXPECT_NEAR(Timed([&] { screen::SlideColumnsIn(image, from_right, 15); }), 1200, 0.1);
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const bool copied = row >= 8 && row <= 21;
        ASSERT_EQ(screen::ReadCell(column, row),
                  (copied ? screen::Cell{'#', 0x4E} : CellIn(before, column, row)))
            << column << "," << row;
      }
    }
    const std::vector<uint8_t> shown = ReadBytes(halfway);
    const int first_done = from_right ? 80 : 1;
    const int first_not_done = from_right ? 1 : 80;
    EXPECT_EQ(CellIn(shown, first_done, 8), (screen::Cell{'#', 0x4E}));
    EXPECT_EQ(CellIn(shown, first_not_done, 21), CellIn(before, first_not_done, 21));
  }
}

TEST_F(TextEffectsTest, ShiftRightEightyTimesBlanksTheRowsItShifts) {
  FillTextMemory();
  const std::vector<uint8_t> before = TextMemory();
  screen::ShiftRight(0, 7, 79, 20);
  EXPECT_EQ(screen::ReadCell(1, 8), (screen::Cell{' ', 7}));
  EXPECT_EQ(screen::ReadCell(2, 8), CellIn(before, 1, 8));
  EXPECT_EQ(screen::ReadCell(80, 21), CellIn(before, 79, 21));
  for (int i = 1; i < 80; ++i) {
    pc::Delay(3);
    screen::ShiftRight(0, 7, 79, 20);
  }
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const bool shifted = row >= 8 && row <= 21;
      ASSERT_EQ(screen::ReadCell(column, row),
                (shifted ? screen::Cell{' ', 7} : CellIn(before, column, row)))
          << column << "," << row;
    }
  }
  // A box inside the page: only its own cells move.
  FillTextMemory();
  screen::ShiftRight(10, 2, 12, 2);
  EXPECT_EQ(screen::ReadCell(10, 3), CellIn(before, 10, 3));
  EXPECT_EQ(screen::ReadCell(11, 3), (screen::Cell{' ', 7}));
  EXPECT_EQ(screen::ReadCell(12, 3), CellIn(before, 11, 3));
  EXPECT_EQ(screen::ReadCell(13, 3), CellIn(before, 12, 3));
  EXPECT_EQ(screen::ReadCell(14, 3), CellIn(before, 14, 3));
  // Bounds beyond the page are clipped to it; the memory after the page is not touched.
  FillTextMemory();
  screen::ShiftRight(-5, 20, 200, 40);
  EXPECT_EQ(screen::ReadCell(1, 25), (screen::Cell{' ', 7}));
  EXPECT_TRUE(std::equal(before.begin() + screen::kPageBytes, before.end(),
                         TextMemory().begin() + screen::kPageBytes));
}

TEST_F(TextEffectsTest, MeltCountsEveryCharacterDownToASpaceInHalfASecond) {
  struct Case {
    const char* name;
    uint8_t highest;
    double duration_ms;
  };
  for (const Case& c : {Case{"page of spaces", 32, 0}, Case{"highest A", 'A', 500},
                        Case{"page holding 255", 255, 500}}) {
    SCOPED_TRACE(c.name);
    Boot("");
    auto page = screen::TextScreen();
    for (size_t i = 0; i < page.size(); i += 2) {
      page[i] = static_cast<uint8_t>(i % 7 == 0 ? 1 : 32 + i % (c.highest - 31));
      page[i + 1] = static_cast<uint8_t>(i % 200);
    }
    page[3998] = c.highest;
    const std::vector<uint8_t> before = TextMemory();
    EXPECT_NEAR(Timed(screen::Melt), c.duration_ms, 0.1);
    for (size_t i = 0; i < page.size(); i += 2) {
      ASSERT_EQ(page[i], before[i] <= 32 ? before[i] : 32) << i;  // at or below 32: kept
      ASSERT_EQ(page[i + 1], before[i + 1]) << i;
    }
  }
}

TEST_F(TextEffectsTest, MeltIsSeenHalfWay) {
  ScratchDirectory scratch;
  const std::string halfway = (scratch.path() / "halfway").string();
  Boot("<wait 250><vram " + halfway + "><wait 1000>");
  screen::TextScreen()[0] = 255;
  screen::TextScreen()[2] = 'B';
  screen::Melt();
  const std::vector<uint8_t> shown = ReadBytes(halfway);
  ASSERT_EQ(shown.size(), kTextMemoryBytes);
  // 223 passes in 500 ms: about 111 done after 250 ms.
  EXPECT_NEAR(shown[0], 255 - 111, 2);
  EXPECT_EQ(shown[2], 32);
}

TEST_F(TextEffectsTest, AnyKeyPromptFlushesAndReturnsAtTheEndOfAFullCycle) {
  // 'a' waits before the prompt starts and is flushed; 'b' comes during the second cycle.
  Boot("<at 0>a<at 2000>b");
  EXPECT_NEAR(Timed(screen::AnyKeyPrompt), 2 * 1360, 0.1);
  ASSERT_TRUE(pc::KeyPressed());  // the key is left for the caller
  EXPECT_EQ(pc::ReadKey(), 'b');
  const std::string prompt = "(anykey)";
  for (size_t i = 0; i < prompt.size(); ++i) {
    const bool bracket = i == 0 || i == prompt.size() - 1;
    EXPECT_EQ(screen::ReadCell(35 + static_cast<int>(i), 24),
              (screen::Cell{static_cast<uint8_t>(prompt[i]), static_cast<uint8_t>(bracket ? 8 : 0)}));
  }
}

TEST_F(TextEffectsTest, BannerSlideEndsWithBothTextsAtColumnOne) {
  FillTextMemory();
  const std::vector<uint8_t> before = TextMemory();
  screen::SetTextAttr(0x1E);
  const std::string a = "the A banner";
  const std::string b(77, 'B');
  EXPECT_NEAR(Timed([&] { screen::BannerSlide(a, b, 5, 25, 10); }), 79 * 2 * 10, 0.1);
  for (int column = 1; column <= 80; ++column) {
    const auto i = static_cast<size_t>(column - 1);
    EXPECT_EQ(screen::ReadCell(column, 5),
              (i < a.size() ? screen::Cell{static_cast<uint8_t>(a[i]), 0x1E}
                            : CellIn(before, column, 5)));
    // B ended at column 1 and the space after it cleared every cell it left behind.
    EXPECT_EQ(screen::ReadCell(column, 25),
              (screen::Cell{static_cast<uint8_t>(i < b.size() ? 'B' : ' '), 0x1E}));
  }
  EXPECT_TRUE(std::equal(before.begin() + screen::kPageBytes, before.end(),
                         TextMemory().begin() + screen::kPageBytes));
}

TEST_F(TextEffectsTest, CentreRevealOpensFromTheMiddleAndNeverDrawsTheLastCharacter) {
  struct Case {
    std::string text;
    int column;
    int first_drawn, last_drawn;  // columns written; none when first > last
    double duration_ms;
  };
  const std::string separator(67, '\xC4');
  for (const Case& c : {Case{separator, 8, 8, 73, 34 * 20},  // column 74 keeps what it had
                        Case{"", 8, 1, 0, 0}, Case{"x", 8, 8, 8, 20}, Case{"ab", 79, 79, 79, 20},
                        Case{"abcde", 78, 78, 80, 60}}) {
    SCOPED_TRACE(c.text.size());
    Boot("");
    FillTextMemory();
    const std::vector<uint8_t> before = TextMemory();
    EXPECT_NEAR(Timed([&] { screen::CentreReveal(c.text, 0x0C, c.column, 3, 10); }),
                c.duration_ms, 0.1);
    std::vector<uint8_t> expected = before;
    for (int column = c.first_drawn; column <= c.last_drawn; ++column) {
      const size_t offset = screen::CellOffset(column, 3);
      expected[offset] = static_cast<uint8_t>(c.text[static_cast<size_t>(column - c.column)]);
      expected[offset + 1] = 0x0C;
    }
    EXPECT_EQ(TextMemory(), expected);
  }
}

TEST_F(TextEffectsTest, NoiseTypeEndsWithTheTextAndDrawsTheSameNoiseForTheSameClock) {
  ScratchDirectory scratch;
  const std::string noisy = (scratch.path() / "noisy").string();
  std::vector<uint8_t> first_run;
  for (int run = 0; run < 2; ++run) {
    Boot("<wait 10><vram " + noisy + "><wait 1000>");
    EXPECT_NEAR(Timed([] { screen::NoiseType("C:\\>", 3, 6, 35); }), 4 * 5 * 35, 0.1);
    const std::string text = "C:\\>";
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(screen::ReadCell(3 + k, 6),
                (screen::Cell{static_cast<uint8_t>(text[static_cast<size_t>(k - 1)]), 7}));
    }
    const std::vector<uint8_t> shown = ReadBytes(noisy);
    const screen::Cell noise = CellIn(shown, 4, 6);
    EXPECT_GE(noise.character, 34);
    EXPECT_LE(noise.character, 253);
    EXPECT_EQ(noise.attribute, 8);
    if (run == 0) first_run = shown;
    else EXPECT_EQ(shown, first_run);
  }
}

TEST_F(TextEffectsTest, RandomizeSeedsFromTheClock) {
  // The fixture's clock starts at 20:00:00.00.
  pc::Randomize();
  EXPECT_EQ(pc::RandSeed(), 20u << 24);
  pc::SetRandSeed(0);
  EXPECT_EQ(pc::Random(1000), 0);  // seed 1: its high half times 1000 is below 2^32
  EXPECT_EQ(pc::RandSeed(), 1u);
  EXPECT_EQ(pc::Random(0), 0);
  std::array<int, 10> counts{};
  for (int i = 0; i < 10000; ++i) ++counts[pc::Random(10)];
  for (int count : counts) EXPECT_GT(count, 800);
}

// ---- closing screen -------------------------------------------------------------------------

TEST_F(TextEffectsTest, ClosingScreenEndsAsStored) {
  const std::string title =
      "        tst - The Test Group Application Generator version2       ";
  std::string credit = "      code: somebody \xFE art: someone \xFE (c) 1996 \xFE all rights kept";
  credit.resize(77, ' ');
  // The prompt line shows the current directory: C:\ART.
  ScratchDirectory scratch;
  std::filesystem::create_directory(scratch.path() / "ART");
  pc::DosSetup dos;
  dos.drive_roots[2] = scratch.path().string();
  dos.host_working_directory = (scratch.path() / "ART").string();
  Boot("", &dos);
  std::string title79 = title;
  title79.resize(79, ' ');
  screen::SetTextAttr(7);
  screen::ClearScreen();
  const double ms = Timed([&] { screen::ClosingScreen({title79, credit}); });

  // 79 banner steps of two 10 ms waits, 34 reveal steps of two, a 4-level letter at 20 ms for
  // each non-space character of the 77 of each line, five noise characters per prompt letter.
  auto letters = [](std::string_view line) {
    return std::count_if(line.begin(), line.begin() + 77, [](char c) { return c != ' '; });
  };
  const double expected =
      79 * 20 + 34 * 20 + 80.0 * static_cast<double>(letters(title79) + letters(credit)) +
      7 * 5 * 35;
  EXPECT_NEAR(ms, expected, 1);  // and the few microseconds of the BIOS and DOS calls

  std::ifstream stored(std::string(ARTSCENE_SOURCE_DIR) + "/tests/data/closing_screen.txt",
                       std::ios::binary);
  ASSERT_TRUE(stored.good());
  const std::string expected_text{std::istreambuf_iterator<char>(stored),
                                  std::istreambuf_iterator<char>()};
  EXPECT_EQ(pc::TextDump(machine().vga()), expected_text);

  for (int column = 1; column <= 79; ++column) {
    EXPECT_EQ(screen::ReadCell(column, 2).attribute, column <= 77 ? 9 : 8) << column;
    const bool separator = column >= 8 && column <= 73;
    EXPECT_EQ(screen::ReadCell(column, 3).attribute, separator ? 1 : 7) << column;
    const screen::Cell credit_cell = screen::ReadCell(column, 4);
    if (column <= 77) {
      EXPECT_EQ(credit_cell.attribute, credit_cell.character == 0xFE ? 1 : 9) << column;
    }
  }
  EXPECT_EQ(screen::ReadCell(74, 3), (screen::Cell{' ', 7}));
  EXPECT_EQ(pc::WhereX(), 1);
  EXPECT_EQ(pc::WhereY(), 5);
  EXPECT_EQ(CursorShape(), 0x0506);
}

// ---- logo drop ------------------------------------------------------------------------------

class LogoDropTest : public TextEffectsTest {
 protected:
  // A two-row logo: "LOGO" in white, then "ROW2" in light blue, at column 1 of row 3.
  static constexpr std::array<uint8_t, 10> kLogo = {15, 'L', 'O', 'G', 'O', 24, 9, 'R', 'O', 'W'};
  static screen::CrunchedScreen Logo() { return {kLogo.data(), kLogo.size()}; }

  // A time inside frame f, while it is shown.
  static int64_t InFrameMs(int64_t f) { return pc::FrameStartNs(f) / pc::kNsPerMs + 3; }
};

TEST_F(LogoDropTest, TakesFourHundredSixteenFramesAndASecondAndLandsAfterThirtyNine) {
  ScratchDirectory scratch;
  const std::string before = (scratch.path() / "before").string();
  const std::string landed = (scratch.path() / "landed").string();
  // The drop's first step is at the retrace of frame 0; frame n + 1 shows the position of step n.
  const int64_t before_ms = InFrameMs(39);
  const int64_t landed_ms = InFrameMs(40);
  Boot("<wait " + std::to_string(before_ms) + "><dump " + before + "><wait " +
       std::to_string(landed_ms - before_ms) + "><dump " + landed + "><wait 10000>");
  FillTextMemory();
  screen::LogoDrop(Logo());
  const int64_t end_ns = machine().now_ns() - 1000 * pc::kNsPerMs;
  EXPECT_EQ(pc::FrameAt(end_ns), 416);

  auto rows = [](const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line.substr(0, 4));
    return lines;
  };
  const std::vector<std::string> falling = rows(before);
  const std::vector<std::string> resting = rows(landed);
  ASSERT_EQ(falling.size(), 25u);
  ASSERT_EQ(resting.size(), 25u);
  EXPECT_EQ(falling[1], "LOGO");  // 20 scan lines above its place: one row up
  EXPECT_EQ(resting[2], "LOGO");
  EXPECT_EQ(resting[3], "ROW ");

  // Text memory: the logo, zeros elsewhere in the 32 KB; the display back at the page.
  const std::vector<uint8_t> memory = TextMemory();
  EXPECT_EQ(CellIn(memory, 1, 3), (screen::Cell{'L', 15}));
  EXPECT_EQ(CellIn(memory, 1, 4), (screen::Cell{'R', 9}));
  EXPECT_EQ(std::count(memory.begin(), memory.end(), 0), static_cast<long>(kTextMemoryBytes - 14));
  EXPECT_EQ(machine().vga().latches().start_address, 0);
  EXPECT_EQ(CursorShape(), 0x2000);
  EXPECT_EQ(pc::PortIn(0x21) & 2, 0);
}

TEST_F(LogoDropTest, KeysPressedDuringTheDropAndTheWaitAreLost) {
  // 100 ms: falling; 6500 ms: in the second after the 416th frame (5.94 s); 8000 ms: after it.
  Boot("<at 100>a<at 6500>b<at 8000>c");
  screen::LogoDrop(Logo());
  EXPECT_FALSE(pc::KeyPressed());
  EXPECT_EQ(pc::ReadKey(), 'c');
}

TEST_F(LogoDropTest, SetsTheModeWhichRestoresTheDefaultColours) {
  pc::PortOut(0x3C8, 7);
  for (int i = 0; i < 3; ++i) pc::PortOut(0x3C9, 0);
  screen::LogoDrop(Logo());
  EXPECT_EQ(machine().vga().dac()[7], (pc::DacColour{42, 42, 42}));
}

}  // namespace
