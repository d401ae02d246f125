// packview: the colour-code writer and its animations, the ANSI interpreter on the text-memory
// canvas, the loading of a file in pieces, the scroll physics, every frame of the glide and the
// scrolling, and the fixed places of its two screens.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/packview/list_screen.h"
#include "assets/packview/main_screen.h"
#include "browser/browser.h"
#include "packview/ansi.h"
#include "packview/music.h"
#include "packview/pipe_text.h"
#include "packview/viewer.h"
#include "platform/audio/sound.h"
#include "platform/composer.h"
#include "platform/frontend.h"
#include "platform/machine.h"
#include "screen/screen.h"
#include "tests/machine_fixture.h"
#include "tests/scratch_directory.h"

namespace {

using testing_support::MachineTest;
using testing_support::ScratchDirectory;

std::string RowText(int row, int first = 1, int last = 80) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text += static_cast<char>(screen::ReadCell(column, row).character);
  }
  return text;
}

// The canvas cell at (column, row), linearly.
screen::Cell CanvasCell(int column, int row) {
  const auto memory = pc::Segment(0xB800);
  const size_t index = static_cast<size_t>((row - 1) * 80 + (column - 1)) * 2;
  return {memory[index], memory[index + 1]};
}

// ---- colour codes ----------------------------------------------------------------------------

TEST(PipeFramesTest, TheAnimationsShowTheirTextsInFull) {
  // Without the codes every frame is the whole text (the wipe: blanks), so each frame covers
  // the one before it.
  auto plain = [](std::string_view frame) {
    std::string text;
    for (size_t i = 0; i < frame.size(); ++i) {
      if (frame[i] == '|') {
        i += 2;
      } else {
        text += frame[i];
      }
    }
    return text;
  };
  for (std::string_view frame : packview::kShimmerFrames) EXPECT_EQ(plain(frame), "hit_a_key");
  for (size_t i = 0; i + 1 < packview::kFarewellFrames.size(); ++i) {
    EXPECT_EQ(plain(packview::kFarewellFrames[i]), "z0l be with you");
  }
  EXPECT_EQ(plain(packview::kFarewellFrames.back()), std::string(15, ' '));
}

class PipeTest : public MachineTest {};

TEST_F(PipeTest, CodesChangeTheColoursAndEverythingElseIsText) {
  struct Case {
    std::string text;
    uint8_t start;
    std::string shown;
    std::vector<uint8_t> attributes;  // of each shown character
    uint8_t end;
  };
  const Case cases[] = {
      {"", 0x07, "", {}, 0x07},
      {"|15ab", 0x07, "ab", {0x0F, 0x0F}, 0x0F},
      {"ab|15", 0x07, "ab", {0x07, 0x07}, 0x0F},  // a code at the end only changes the colour
      {"|1x", 0x07, "|1x", {7, 7, 7}, 0x07},
      {"|4a", 0x07, "|4a", {7, 7, 7}, 0x07},
      {"|32", 0x07, "|32", {7, 7, 7}, 0x07},
      {"|a1", 0x07, "|a1", {7, 7, 7}, 0x07},
      {"a|", 0x07, "a|", {7, 7}, 0x07},
      {"a|1", 0x07, "a|1", {7, 7, 7}, 0x07},
      {"|08x", 0x8F, "x", {0x08}, 0x08},  // a text colour clears the blink bit
      {"|17x", 0x8F, "x", {0x9F}, 0x9F},  // a background keeps foreground and blink
      {"|24x", 0x1E, "x", {0x0E}, 0x0E},  // |24 to |31 are |16 to |23 again
      {"|31x", 0x0E, "x", {0x7E}, 0x7E},
      {"|08|16x|07y", 0x1F, "xy", {0x08, 0x07}, 0x07},  // consecutive codes
  };
  for (const Case& c : cases) {
    Boot("");
    pc::GotoXY(1, 5);
    pc::SetTextAttr(c.start);
    packview::WritePipe(c.text);
    EXPECT_EQ(RowText(5, 1, static_cast<int>(c.shown.size())), c.shown) << c.text;
    for (size_t i = 0; i < c.attributes.size(); ++i) {
      EXPECT_EQ(screen::ReadCell(static_cast<int>(i) + 1, 5).attribute, c.attributes[i])
          << c.text << " at " << i;
    }
    EXPECT_EQ(pc::WhereX(), static_cast<int>(c.shown.size()) + 1) << c.text;
    EXPECT_EQ(pc::TextAttr(), c.end) << c.text;
  }
  Boot("");
  pc::GotoXY(5, 7);
  packview::WritePipeLine("");
  EXPECT_EQ(pc::WhereX(), 1);
  EXPECT_EQ(pc::WhereY(), 8);
}

TEST_F(PipeTest, TheShimmerRunsUntilAKeyWaitsAndLeavesIt) {
  // A key waiting from the start: one pass without pauses.
  Boot("<at 0>x");
  const double start_ms = now_ms();
  packview::HitAKeyShimmer(38, 23, 100);
  EXPECT_LT(now_ms() - start_ms, 5.0);
  EXPECT_TRUE(pc::KeyPressed());
  EXPECT_EQ(RowText(23, 38, 46), "hit_a_key");
  for (int column = 38; column <= 46; ++column) {
    EXPECT_EQ(screen::ReadCell(column, 23).attribute, 0x08) << column;
  }
  // A key in the second pass ends it without its remaining pauses.
  Boot("<at 3000>x");
  packview::HitAKeyShimmer(38, 23, 100);
  EXPECT_NEAR(now_ms(), 3000.0, 120.0);
  EXPECT_EQ(pc::ReadKey(), 'x');
}

TEST_F(PipeTest, TheFarewellSweepsOnceAndWipesItsText) {
  pc::SetTextAttr(0x1F);
  packview::FarewellSweep(1, 3, 100);
  EXPECT_NEAR(now_ms(), 1900.0, 30.0);
  EXPECT_EQ(RowText(3, 1, 15), std::string(15, ' '));
  EXPECT_EQ(screen::ReadCell(15, 3).attribute, 0x08);
  EXPECT_EQ(pc::WhereX(), 1);
  EXPECT_EQ(pc::WhereY(), 4);
  EXPECT_EQ(pc::TextAttr(), 0x08);
}

// ---- music --------------------------------------------------------------------------------------

class PackviewMusicTest : public MachineTest {};

TEST_F(PackviewMusicTest, TheSongPlaysFromMusicOnAndStopsTwoSecondsAfterMusicOff) {
  const double start_ms = now_ms();
  packview::MusicOn();
  EXPECT_NEAR(now_ms() - start_ms, 30.0, 1.0);  // the probe of the chip
  pc::Delay(3000);
  const pc::hsc::SongPosition playing = pc::hsc::ThePlayer().Position();
  EXPECT_GT(playing.order * 64 + playing.row, 0);
  const double off_ms = now_ms();
  packview::MusicOff();
  EXPECT_NEAR(now_ms() - off_ms, 2000.0, 1.0);
  const pc::hsc::SongPosition stopped = pc::hsc::ThePlayer().Position();
  pc::Delay(1000);
  const pc::hsc::SongPosition later = pc::hsc::ThePlayer().Position();
  EXPECT_EQ(later.order, stopped.order);
  EXPECT_EQ(later.row, stopped.row);
}

// ---- the interpreter -------------------------------------------------------------------------

class AnsiTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    Fresh();
  }
  void Fresh() {
    Boot("");
    browser::ClearVideoMemory();
    packview::Ansi() = packview::AnsiInterpreter{};
    pc::SetTextAttr(0x07);
    packview::AnsiGotoXY(1, 1);
  }
};

TEST_F(AnsiTest, SequencesDrawCellsAndMoveTheCursor) {
  struct Expect {
    int column, row;
    char character;
    uint8_t attribute;
  };
  struct Case {
    std::string name;
    uint8_t start_attribute;
    int start_column, start_row;
    std::string input;
    std::vector<Expect> cells;
    int column, row;  // the cursor afterwards
  };
  const std::string eighty(80, 'x');
  const Case cases[] = {
      {"home", 7, 20, 10, "\x1b[H", {}, 1, 1},
      {"home with an empty row", 7, 20, 10, "\x1b[;H", {}, 1, 1},
      {"far position clamped", 7, 1, 1, "\x1b[30;100H", {}, 80, 25},
      {"f like H", 7, 1, 1, "\x1b[3;7f", {}, 7, 3},
      {"right past 80 goes to column 1", 7, 79, 4, "\x1b[3C", {}, 1, 4},
      {"down stops at 25", 7, 5, 40, "\x1b[5B", {}, 5, 25},
      {"up stops at 1", 7, 5, 3, "\x1b[9A", {}, 5, 1},
      {"left stops at 1, 0 counts as 1", 7, 5, 3, "\x1b[0D", {}, 4, 3},
      {"bright red", 0x10, 1, 1, "\x1b[1;31mX", {{1, 1, 'X', 0x1C}}, 2, 1},
      {"reset", 0x1E, 1, 1, "\x1b[mX", {{1, 1, 'X', 0x07}}, 2, 1},
      {"brown background", 7, 1, 1, "\x1b[43mX", {{1, 1, 'X', 0x67}}, 2, 1},
      {"reverse", 0x1E, 1, 1, "\x1b[7mX", {{1, 1, 'X', 0x61}}, 2, 1},
      {"blink, colours ignored", 7, 1, 1, "\x1b[5;99;4mX", {{1, 1, 'X', 0x87}}, 2, 1},
      {"private mode dropped", 7, 1, 1, "\x1b[?7hX", {{1, 1, 'X', 7}}, 2, 1},
      {"ESC x dropped", 7, 1, 1, "\x1bxY", {{1, 1, 'Y', 7}}, 2, 1},
      {"second ESC dropped", 7, 1, 1, "\x1b\x1b[Z", {{1, 1, '[', 7}, {2, 1, 'Z', 7}}, 3, 1},
      {"tab from column 1", 7, 1, 2, "\tT", {{8, 2, 'T', 7}}, 9, 2},
      {"tab from column 80 lands on the next row", 7, 80, 2, "\tT", {{8, 3, 'T', 7}}, 89, 2},
      {"80 glyphs wrap", 7, 1, 1, eighty + "y", {{80, 1, 'x', 7}, {1, 2, 'y', 7}}, 2, 2},
      {"CR clears the background", 0x4E, 5, 1, "\x1b[44m\rX", {{1, 1, 'X', 0x0E}}, 2, 1},
      {"LF keeps the column", 7, 5, 1, "\nX", {{5, 2, 'X', 7}}, 6, 2},
      {"FF goes home without clearing", 0x17, 5, 4, "\x0cX", {{1, 1, 'X', 0x07}}, 2, 1},
      {"VT goes home", 7, 5, 4, "\x0bX", {{1, 1, 'X', 7}}, 2, 1},
      {"BS blanks the cell before",
       0x1F,
       5,
       1,
       "ab\b",
       {{5, 1, 'a', 0x1F}, {6, 1, ' ', 0x1F}},
       6,
       1},
      {"BS at column 1 goes to the row above", 7, 1, 3, "\b", {{80, 2, ' ', 7}}, 80, 2},
      {"BS at the top corner does nothing", 7, 1, 1, "\bQ", {{1, 1, 'Q', 7}}, 2, 1},
      {"erase to the end of the row",
       0x20,
       78,
       2,
       "\x1b[K",
       {{78, 2, ' ', 0x20}, {80, 2, ' ', 0x20}, {1, 3, 0, 0}},
       78,
       2},
      {"save and restore", 7, 9, 4, "\x1b[s\x1b[20;1H\x1b[uR", {{9, 4, 'R', 7}}, 10, 4},
      {"unknown final letter abandons", 7, 1, 1, "\x1b[2zQ", {{1, 1, 'Q', 7}}, 2, 1},
      {"a glyph below 32 is drawn", 7, 1, 1, "\x01", {{1, 1, '\x01', 7}}, 2, 1},
      {"the last canvas cell", 7, 64, 205, "L!", {{64, 205, 'L', 7}}, 66, 205},
  };
  for (const Case& c : cases) {
    Fresh();
    pc::SetTextAttr(c.start_attribute);
    packview::AnsiGotoXY(static_cast<uint8_t>(c.start_column), static_cast<uint8_t>(c.start_row));
    packview::AnsiWrite(c.input);
    for (const Expect& e : c.cells) {
      EXPECT_EQ(CanvasCell(e.column, e.row),
                (screen::Cell{static_cast<uint8_t>(e.character), e.attribute}))
          << c.name << " at " << e.column << "," << e.row;
    }
    EXPECT_EQ(packview::Ansi().column, c.column) << c.name;
    EXPECT_EQ(packview::Ansi().row, c.row) << c.name;
  }
}

TEST_F(AnsiTest, OutsideTheCanvasNothingIsWritten) {
  // Before any save the restored position is 0,0: 81 glyphs fall before the canvas, the 82nd is
  // the first cell.
  packview::AnsiWrite("\x1b[u" + std::string(81, 'a') + "b");
  EXPECT_EQ(CanvasCell(1, 1), (screen::Cell{'b', 7}));
  // Past the last cell: the 32 KB behind the canvas stay as they were.
  const auto memory = pc::Segment(0xB800);
  std::vector<uint8_t> behind(memory.begin() + 32768, memory.end());
  packview::AnsiGotoXY(65, 205);
  packview::AnsiWrite(std::string(400, 'z'));
  EXPECT_TRUE(std::equal(behind.begin(), behind.end(), memory.begin() + 32768));
  EXPECT_EQ(packview::Ansi().max_row, 210);
}

TEST_F(AnsiTest, StateCarriesOverBetweenCallsAndTheHighestRowIsKept) {
  packview::AnsiWrite("\x1b[1;");
  packview::AnsiWrite("31mX");
  EXPECT_EQ(CanvasCell(1, 1), (screen::Cell{'X', 0x0C}));
  packview::AnsiWrite("\x1b[30;1H");
  EXPECT_EQ(packview::Ansi().max_row, 1);  // a sequence alone moves no high-water mark
  packview::AnsiWrite("\t");
  EXPECT_EQ(packview::Ansi().max_row, 1);
  packview::AnsiWrite("y\x1b[H\n");
  EXPECT_EQ(packview::Ansi().max_row, 25);
  EXPECT_EQ(packview::Ansi().row, 2);
}

TEST_F(AnsiTest, AClearAndTheBellAreThePlatformsOwn) {
  pc::SetTextAttr(0x1F);
  packview::AnsiWrite("\x1b[5;5HQ\x1b[2J");
  EXPECT_EQ(CanvasCell(5, 5), (screen::Cell{' ', 0x1F}));
  EXPECT_EQ(CanvasCell(1, 26), (screen::Cell{0, 0}));  // only the page
  EXPECT_EQ(packview::Ansi().column, 1);
  const double start_ms = now_ms();
  packview::AnsiWrite("\x07");
  EXPECT_NEAR(now_ms() - start_ms, 75.0, 2.0);
  EXPECT_EQ(CanvasCell(1, 1), (screen::Cell{' ', 0x1F}));
}

// ---- loading ---------------------------------------------------------------------------------

class LoadTest : public MachineTest {
 protected:
  void Load(const std::string& contents, bool fresh = true) {
    scratch_.Write("art.ans", contents);
    dos_.drive_roots[2] = scratch_.path().string();
    dos_.host_working_directory = scratch_.path().string();
    Boot("", &dos_);
    browser::ClearVideoMemory();
    if (fresh) packview::Ansi() = packview::AnsiInterpreter{};
    packview::LoadArt("ART.ANS");
  }
  std::string CanvasRow(int row, int count) {
    std::string text;
    for (int column = 1; column <= count; ++column) {
      text += static_cast<char>(CanvasCell(column, row).character);
    }
    return text;
  }
  ScratchDirectory scratch_;
  pc::DosSetup dos_;
};

TEST_F(LoadTest, PiecesLineEndsAndLimits) {
  Load(
      "ab cd\r\nef\r\n\r\ngh\x0c"
      "ij\x1a"
      "SAUCE00");
  EXPECT_EQ(CanvasRow(1, 6), std::string("ab cd") + '\0');
  EXPECT_EQ(CanvasRow(2, 2), "ef");
  EXPECT_EQ(CanvasRow(4, 4), "ghij");  // the empty line's CR LF moved down; no form feed
  EXPECT_EQ(packview::Ansi().max_row, 4);

  // Line feeds alone are no line ends: they reach the interpreter.
  Load("ab\ncd");
  EXPECT_EQ(CanvasRow(2, 4), std::string("\0\0cd", 4));

  // A piece holds 255 characters; the rest of it is lost up to its end at a blank.
  Load(std::string(300, 'x') + " y\r\nz");
  EXPECT_EQ(CanvasCell(15, 4).character, 'x');  // the 255th
  EXPECT_EQ(CanvasCell(16, 4).character, 'y');  // the blank ended the cut piece
  EXPECT_EQ(CanvasCell(1, 5).character, 'z');

  // Loading stops once the art has reached row 255.
  std::string tall;
  for (int i = 0; i < 300; ++i) tall += "x\r\n";
  Load(tall);
  EXPECT_EQ(packview::Ansi().max_row, 255);
  EXPECT_EQ(CanvasCell(1, 204).character, 'x');
}

TEST_F(LoadTest, AFileEndingInASequenceContinuesIntoTheNext) {
  Load("A\x1b[1;");
  scratch_.Write("next.ans", "31mX");
  packview::AnsiGotoXY(1, 1);
  packview::LoadArt("NEXT.ANS");
  EXPECT_EQ(CanvasCell(1, 1), (screen::Cell{'X', 0x0C}));
}

TEST_F(LoadTest, AMissingFileDrawsNothing) {
  Load("x");
  packview::LoadArt("NONE.ANS");
  EXPECT_EQ(packview::Ansi().max_row, 0);
  EXPECT_FALSE(pc::ErrorAddr().has_value());
}

TEST_F(LoadTest, AFileThatCannotBeOpenedWaitsForEscAlone) {
  dos_.drive_roots[2] = scratch_.path().string();
  dos_.host_working_directory = scratch_.path().string();
  Boot("a<Enter><Space><Down><Esc>z", &dos_);
  browser::ClearVideoMemory();
  browser::Context().selected_name = std::string_view("GONE.ANS");
  pc::SetTextAttr(0x1E);
  packview::SmoothScrollView();
  EXPECT_EQ(packview::Ansi().max_row, 0);
  EXPECT_EQ(pc::ReadKey(), 'z');                           // everything up to the Esc was read
  EXPECT_EQ(CanvasCell(1, 1), (screen::Cell{' ', 0x07}));  // cleared in the loader's colours
  EXPECT_EQ(CanvasCell(80, 25), (screen::Cell{' ', 0x07}));
}

TEST_F(LoadTest, ABellStormHoldsTheLoadingAboutTwoSecondsPerFile) {
  // 100 000 beeps in lines that each go back up a row, so the art never reaches row 255.
  std::string storm;
  for (int line = 0; line < 500; ++line) storm += std::string(200, '\x07') + "\x1b[A\r\n";
  Load(storm + "done");
  EXPECT_GE(now_ms(), 2000.0);
  EXPECT_LT(now_ms(), 2200.0);
  EXPECT_EQ(CanvasRow(2, 4), "done");
  // The next file beeps again.
  scratch_.Write("two.ans", "\x07\x07");
  const double before_ms = now_ms();
  packview::LoadArt("TWO.ANS");
  EXPECT_NEAR(now_ms() - before_ms, 150.0, 5.0);
}

// ---- scroll physics --------------------------------------------------------------------------

TEST(ScrollPhysicsTest, KeysGivePositionsFrameByFrame) {
  struct Frame {
    uint8_t last_key;  // 0xFF: keep the last key
    uint8_t extended;
  };
  struct Case {
    std::string name;
    packview::Scroll start;
    std::vector<Frame> frames;
    std::vector<int32_t> positions;
    int8_t final_speed;
  };
  constexpr uint8_t kKeep = 0xFF;
  const Frame down{0, packview::kDown};
  const Frame page_down{0, packview::kPageDown};
  const Frame none{kKeep, 0};
  const packview::Scroll art100{0, 0, 0, 0, 75, 100};
  const Case cases[] = {
      {"down once drifts and stops",
       art100,
       {down, none, none, none, none, none, none, none, none, none},
       {3, 6, 9, 11, 13, 15, 16, 17, 18, 18},
       0},
      {"page down nine times wraps the speed",
       art100,
       {page_down, page_down, page_down, page_down, page_down, page_down, page_down, page_down,
        page_down, none},
       {16, 48, 96, 159, 238, 333, 443, 569, 455, 342},
       -113},
      {"the bottom bounces at half speed",
       {1190, 20, 0, 0, 75, 100},
       {none, none, none},
       {1200, 1190, 1180},
       -9},
      {"the top bounces", {5, -20, 0, 0, 75, 100}, {none}, {0}, 10},
      {"Enter brakes in every frame", {300, 30, 0, 13, 75, 100}, {none, none}, {300, 300}, 0},
      {"space brakes, then Down moves again",
       {300, 30, 0, 32, 75, 100},
       {none, down},
       {300, 303},
       3},
      {"Home and End jump and stop",
       {500, 40, 0, 0, 75, 100},
       {{0, packview::kEnd}, {0, packview::kHome}},
       {1200, 0},
       0},
      {"page up is small near the top",
       {161, 0, 0, 0, 75, 100},
       {{0, packview::kPageUp}, {0, packview::kPageUp}},
       {145, 123},
       -22},
      {"page down is small near the end", {1120, 0, 0, 0, 75, 100}, {page_down}, {1126}, 6},
      {"below 30 rows the page down limit is huge", {30, 0, 0, 0, 2, 27}, {page_down}, {32}, -8},
      {"the speed wraps at 127",
       {0, 127, 1, 0, 230, 255},
       {down},
       {0},  // 127 + 3 is -126: upwards, and at the top it bounces
       63},
  };
  for (const Case& c : cases) {
    packview::Scroll s = c.start;
    std::vector<int32_t> positions;
    for (const Frame& f : c.frames) {
      if (f.last_key != kKeep) s.last_key = f.last_key;
      packview::ScrollPhysics(s, f.extended);
      positions.push_back(s.pos);
    }
    EXPECT_EQ(positions, c.positions) << c.name;
    EXPECT_EQ(s.speed, c.final_speed) << c.name;
  }
}

// ---- every frame of the glide and the scrolling ----------------------------------------------

// A front end in emulated real time that does not wait: it records the scan-line offset each
// frame shows (start address and preset row scan as latched for that frame) and types keys at
// given frames.
class FrameRecorder : public pc::FrontEnd {
 public:
  bool real_time() const override { return true; }
  bool live_keyboard() const override { return false; }
  void OnFrame(pc::Machine& machine, int64_t) override {
    const pc::DisplayLatches& latches = machine.vga().latches();
    offsets.push_back(latches.start_address / 80 * 16 + latches.preset_row_scan);
    if (auto key = keys.find(frame_count); key != keys.end()) machine.PressKey(key->second);
    ++frame_count;
  }
  void OnProgramEnd(pc::Machine&, int) override {}

  std::vector<int> offsets;
  std::map<int, pc::KeyStroke> keys;
  int frame_count = 0;
};

TEST(ViewFramesTest, EveryFrameShowsExactlyTheOffsetSetForIt) {
  ScratchDirectory scratch;
  std::string art;
  for (int row = 1; row <= 100; ++row) art += "row " + std::to_string(row) + "\r\n";
  scratch.Write("tall.ans", art);
  FrameRecorder recorder;
  pc::MachineSetup setup = testing_support::SetupWithScript("");
  setup.dos.drive_roots[2] = scratch.path().string();
  setup.dos.host_working_directory = scratch.path().string();
  setup.front_end = &recorder;
  pc::Machine machine(std::move(setup));
  pc::MachineScope scope(machine);
  machine.Start();
  packview::Ansi() = packview::AnsiInterpreter{};
  browser::Context().selected_name = std::string_view("TALL.ANS");
  // Glide: 76 steps down (rows 0-75 at the top), 76 back up; then Down once, and Esc.
  constexpr int kGlideFrames = 2 * 76;
  const int start = 1000;  // frames of slack: the loading takes its time
  recorder.keys[start] = {0, packview::kDown};
  recorder.keys[start + 12] = {27, 1};
  packview::SmoothScrollView();
  screen::WaitRetrace();  // the frames that show the display back at the top
  screen::WaitRetrace();
  // The offsets shown, with repeats of a still display removed.
  std::vector<int> shown;
  for (int offset : recorder.offsets) {
    if (shown.empty() || shown.back() != offset) shown.push_back(offset);
  }
  std::vector<int> expected = {0};
  for (int row = 1; row <= 75; ++row) expected.push_back(row * 16);
  for (int row = 74; row >= 0; --row) expected.push_back(row * 16);
  for (int offset : {3, 6, 9, 11, 13, 15, 16, 17, 18}) expected.push_back(offset);
  expected.push_back(0);  // the end: back to the top
  EXPECT_EQ(shown, expected) << testing::PrintToString(
      std::vector<int>(shown.end() - std::min<std::ptrdiff_t>(20, std::ssize(shown)), shown.end()));
  // The glide moves one row in every frame, the lowest position shown twice (once down, once
  // up).
  int glide_start = 0;
  while (recorder.offsets[static_cast<size_t>(glide_start) + 1] == 0) ++glide_start;
  for (int f = 0; f < kGlideFrames; ++f) {
    const int row = f <= 75 ? f : 151 - f;
    EXPECT_EQ(recorder.offsets[static_cast<size_t>(glide_start + f)], row * 16) << f;
  }
}

// Records, frame by frame, the PC speaker's tone (0 when silent).
class SpeakerRecorder : public pc::FrontEnd {
 public:
  bool real_time() const override { return true; }
  bool live_keyboard() const override { return false; }
  void OnFrame(pc::Machine& machine, int64_t) override {
    const pc::Speaker& speaker = machine.sound().speaker();
    tones.push_back(speaker.sounding() ? speaker.frequency_hz() : 0.0);
  }
  void OnProgramEnd(pc::Machine&, int) override {}
  std::vector<double> tones;
};

TEST(BellTest, ABellSoundsTheSpeakerAt2000HzFor75Ms) {
  SpeakerRecorder recorder;
  pc::MachineSetup setup = testing_support::SetupWithScript("");
  setup.front_end = &recorder;
  pc::Machine machine(std::move(setup));
  pc::MachineScope scope(machine);
  machine.Start();
  packview::Ansi() = packview::AnsiInterpreter{};
  packview::AnsiWrite("\x07");
  screen::WaitRetrace();  // a frame after the beep
  screen::WaitRetrace();
  int sounding = 0;
  for (double hz : recorder.tones) {
    if (hz == 0.0) continue;
    ++sounding;
    EXPECT_NEAR(hz, 2000.0, 2.0);
  }
  EXPECT_GE(sounding, 5);  // 75 ms is five or six frames of 14.27 ms
  EXPECT_LE(sounding, 6);
  EXPECT_EQ(recorder.tones.back(), 0.0);
}

class TerminalRowTest : public MachineTest {};

TEST_F(TerminalRowTest, TheTerminalShowsTheNearestTextRowOfASmoothScroll) {
  // The terminal draws whole rows: of a display start between two rows, the one nearer.
  for (int offset = 0; offset <= 48; ++offset) {
    screen::SetScrollLine(static_cast<uint16_t>(offset));
    screen::WaitRetrace();
    screen::WaitRetrace();
    EXPECT_EQ(pc::FirstRowStartCell(machine().vga()), static_cast<uint32_t>((offset + 8) / 16 * 80))
        << offset;
  }
}

// ---- the screens -----------------------------------------------------------------------------

TEST(PackviewScreensTest, TheStoredScreensLeaveTheProgramsPlacesFree) {
  using packview_assets::kListScreenCells;
  using packview_assets::kMainScreenCells;
  static_assert(sizeof(kMainScreenCells) == 3200);
  static_assert(sizeof(kListScreenCells) == 3840);
  auto cell = [](const auto& cells, int column, int row) {
    const size_t offset = screen::CellOffset(column, row);
    return screen::Cell{cells[offset], cells[offset + 1]};
  };
  // Main screen: rows 1-4 and 19 blank, the logo of rows 5-18 in 2, 7, 8 and 10 with the tag
  // in white, and row 20 the title itself in columns 35-50, its initials on green.
  for (int row : {1, 2, 3, 4, 19}) {
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(cell(kMainScreenCells, column, row).character, ' ') << column << "," << row;
    }
  }
  int white = 0;
  for (int row = 5; row <= 18; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const screen::Cell c = cell(kMainScreenCells, column, row);
      if (c.character == ' ') continue;
      EXPECT_TRUE(c.attribute == 2 || c.attribute == 7 || c.attribute == 8 ||
                  c.attribute == 10 || c.attribute == 15)
          << column << "," << row;
      if (c.attribute == 15) ++white;
    }
  }
  EXPECT_GT(white, 0);
  std::string title;
  std::string initials;
  for (int column = 1; column <= 80; ++column) {
    const screen::Cell c = cell(kMainScreenCells, column, 20);
    if (column < 35 || column > 50) {
      EXPECT_EQ(c.character, ' ') << column;
    } else if (c.character != ' ' || !title.empty()) {
      title += static_cast<char>(c.character);
    }
    if (c.attribute == 0x2F) initials += static_cast<char>(c.character);
  }
  EXPECT_EQ(title.substr(0, title.find_last_not_of(' ') + 1), "ZUL ViEW 1.ob");
  EXPECT_EQ(initials, "ZV1");
  // List screen: the browser writes columns 5-78 of rows 10-20; the frame stands beside them.
  for (int row = 10; row <= 20; ++row) {
    for (int column = 5; column <= 78; ++column) {
      EXPECT_EQ(cell(kListScreenCells, column, row).character, ' ') << column << "," << row;
    }
    for (int column = 4; column <= 78; ++column) {
      EXPECT_EQ(cell(kListScreenCells, column, row).attribute, 0x07) << column << "," << row;
    }
    EXPECT_NE(cell(kListScreenCells, 3, row).character, ' ') << row;
    EXPECT_NE(cell(kListScreenCells, 79, row).character, ' ') << row;
  }
  // Row 22: the arrow hint twice, the arrows in brackets in white.
  int hints = 0;
  for (int column = 1; column + 3 <= 80; ++column) {
    if (cell(kListScreenCells, column, 22).character == '[' &&
        cell(kListScreenCells, column + 1, 22).character == 0x18 &&
        cell(kListScreenCells, column + 2, 22).character == 0x19 &&
        cell(kListScreenCells, column + 3, 22).character == ']') {
      ++hints;
      EXPECT_EQ(cell(kListScreenCells, column + 1, 22).attribute, 0x0F);
    }
  }
  EXPECT_EQ(hints, 2);
}

}  // namespace
