// artview's text view: the buffered reader, the two-plane picture, the ANSI loader (a table of
// byte sequences and the cells, cursor and rows they give) and the scrolling view.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "artview/ansi_loader.h"
#include "artview/cell_buffer.h"
#include "artview/file_reader.h"
#include "artview/text_view.h"
#include "browser/entry_table.h"
#include "platform/entry.h"
#include "screen/screen.h"
#include "tests/machine_fixture.h"
#include "tests/scratch_directory.h"

namespace {

using testing_support::MachineTest;
using testing_support::ScratchDirectory;

// Each test gets a freshly booted machine whose drive C: is a new scratch directory. Tests that
// need keystrokes call BootWith again with a key script, which boots the machine once more.
class TextViewTest : public MachineTest {
 protected:
  void SetUp() override { BootWith(""); }

  // C: is the scratch directory and the run starts in its root.
  void BootWith(const std::string& script) {
    pc::DosSetup dos;
    // Slot 2 in drive_roots is drive C:, counting A: as slot 0.
    dos.drive_roots[2] = scratch_.path().string();
    dos.host_working_directory = scratch_.path().string();
    Boot(script, &dos);
    // The browsing context is reset on every boot, so a name selected in an earlier run cannot
    // reach the view.
    browser::Context() = browser::Browsing{};
  }

  // Loads bytes as the file ART.ANS into a fresh buffer.
  artview::CellBuffer Load(const std::string& bytes) {
    // Each Load goes through the file path: write, open, load, close. Each step is checked with
    // EXPECT, so a failure is reported but the buffer is still returned for the case's own checks.
    scratch_.Write("ART.ANS", bytes);
    artview::FileReader reader;
    EXPECT_TRUE(artview::OpenReader(reader, "ART.ANS"));
    artview::CellBuffer buffer;
    // LoadAnsi gets a buffer that is initialised but holds no planes, the same state that
    // CellBufferTest shows makes FreeBuffer fail.
    artview::InitBuffer(buffer);
    EXPECT_TRUE(artview::LoadAnsi(reader, buffer));
    EXPECT_TRUE(artview::CloseReader(reader));
    return buffer;
  }

  ScratchDirectory scratch_;
};

// Coordinates are 0-based, as column x and row y in the buffer's planes, unlike the 1-based screen
// cells.
struct CellAt {
  int x, y;
  uint8_t character;
  int attribute;  // -1: not checked
};

uint8_t Char(const artview::CellBuffer& b, int x, int y) {
  // The planes are row-major with 80 cells per row, so (5, 30) is index 2405. There is no bounds
  // check, so y must be below the allocated rows.
  return b.characters[y * 80 + x];
}
uint8_t Attr(const artview::CellBuffer& b, int x, int y) {
  return b.attributes[y * 80 + x];
}

// Where the marker "@" landed, or (-1, -1).
std::pair<int, int> Marker(const artview::CellBuffer& b) {
  // The scan covers all b.size cells, not only the rows in use. It returns the first '@' in
  // row-major order; index 162, for example, gives (2, 2).
  for (uint32_t i = 0; i < b.size; ++i) {
    if (b.characters[i] == '@') return {static_cast<int>(i % 80), static_cast<int>(i / 80)};
  }
  return {-1, -1};
}

struct LoaderCase {
  const char* what;
  std::string bytes;
  int marker_x, marker_y;  // where "@" lands (-1: nowhere)
  // This is the expected b.rows after loading: the rows in use, taken from the cursor's last row,
  // not the allocation.
  int rows;
  std::vector<CellAt> cells;
};

std::string Esc(const std::string& rest) {
  return "\x1b[" + rest;
}

TEST_F(TextViewTest, LoaderTurnsBytesIntoCellsCursorAndRows) {
  // Row 800 is the last of the 800 rows that loading provides, so the cases below start on it to
  // reach the end of the picture.
  const std::string last_row = Esc("800H");
  // The expected attributes follow the PC order, background nibble over foreground. For 0;1;33;44:
  // 33 gives 6, bold makes it 0x0E, and 44 puts 1 above it for 0x1E; blink then adds 0x80 for
  // 0x9E. With 31;44 the attribute is 0x14 and reverse gives 0x41. In the split-block case, 998 =
  // 12*80 + 38 puts Q at (38, 12) in red, attribute 4.
  const std::vector<LoaderCase> cases = {
      {"empty file: one row of spaces", "", -1, -1, 1, {{0, 0, ' ', 7}}},
      {"CR LF lines", "ab\r\ncd\r\n@", 0, 2, 3, {{0, 0, 'a', 7}, {0, 1, 'c', 7}}},
      {"a line feed keeps the column", "ab\n@", 2, 1, 2, {}},
      {"the 81st character wraps", std::string(80, 'x') + "@", 0, 1, 2, {}},
      {"tab and backspace are glyphs", "\t\b@", 2, 0, 1, {{0, 0, 9, 7}, {1, 0, 8, 7}}},
      {"ESC[2J clears and homes", "abc" + Esc("2J@"), 0, 0, 1, {{1, 0, ' ', 7}}},
      {"ESC[J does nothing", "abc" + Esc("J@"), 3, 0, 1, {{0, 0, 'a', 7}}},
      {"ESC[2J resets the colours but keeps bold",
       Esc("1;31;44;5m") + "abc" + Esc("2J@"),
       0,
       0,
       1,
       {{0, 0, '@', 0x0F}, {1, 0, ' ', 0x0F}, {79, 799, ' ', 0x0F}}},
      {"ESC[255D from column 10", "0123456789" + Esc("255D@"), 0, 0, 1, {}},
      {"ESC[5A from row 2", "\n\n" + Esc("5A@"), 0, 0, 1, {}},
      {"ESC[0;0H homes", "abc\n" + Esc("0;0H@"), 0, 0, 1, {}},
      {"ESC[H homes", "abc\n" + Esc("H@"), 0, 0, 1, {}},
      {"ESC[5;10H", Esc("5;10H@"), 9, 4, 5, {}},
      {"ESC[5H goes to column 0", "abc" + Esc("5H@"), 0, 4, 5, {}},
      {"ESC[3C stops at the edge", Esc("77C") + Esc("3C@"), 79, 0, 2, {}},
      {"ESC[s and ESC[u", "ab" + Esc("s") + "\r\n\n" + Esc("u@"), 2, 0, 1, {}},
      {"ESC[900;1H ends loading", Esc("900;1H@"), -1, -1, 800, {}},
      {"ESC[B on the last row ends loading", last_row + Esc("B@"), -1, -1, 800, {}},
      {"a line feed on the last row ends loading",
       last_row + "a\n@",
       -1,
       -1,
       800,
       {{0, 799, 'a', 7}}},
      {"past the last row's edge characters are dropped until CR",
       last_row + std::string(80, 'x') + "@\r!",
       -1,
       -1,
       800,
       {{0, 799, '!', 7}}},
      {"ESC[0;1;33;44m then ESC[5m",
       Esc("0;1;33;44mA") + Esc("5mB"),
       -1,
       -1,
       1,
       {{0, 0, 'A', 0x1E}, {1, 0, 'B', 0x9E}}},
      {"ESC[7m and ESC[27m exchange",
       Esc("31;44m") + Esc("7mA") + Esc("27mB"),
       -1,
       -1,
       1,
       {{0, 0, 'A', 0x41}, {1, 0, 'B', 0x14}}},
      {"ESC[m resets", Esc("1;31m") + Esc("mA"), -1, -1, 1, {{0, 0, 'A', 7}}},
      {"ESC[2m and ESC[22m end bold",
       Esc("1;2mA") + Esc("1;22mB"),
       -1,
       -1,
       1,
       {{0, 0, 'A', 7}, {1, 0, 'B', 7}}},
      {"ESC[K clears in attribute 7",
       Esc("44mabc\r") + Esc("K"),
       -1,
       -1,
       1,
       {{0, 0, ' ', 7}, {79, 0, ' ', 7}}},
      {"ESC[?7h leaves 7 and h", Esc("?7h@"), 2, 0, 1, {{0, 0, '7', 7}, {1, 0, 'h', 7}}},
      {"ESC[1x swallows text up to a command letter",
       Esc("1xyzmQ"),
       -1,
       -1,
       1,
       {{0, 0, 'Q', 0x0F}}},
      {"ESC and another byte",
       "\x1b"
       "AB",
       -1,
       -1,
       1,
       {{0, 0, 27, 7}, {1, 0, 'A', 7}, {2, 0, 'B', 7}}},
      {"two ESCs are two glyphs",
       "\x1b\x1b[1m",
       -1,
       -1,
       1,
       {{0, 0, 27, 7}, {1, 0, 27, 7}, {2, 0, '[', 7}, {3, 0, '1', 7}, {4, 0, 'm', 7}}},
      {"Ctrl-Z ends loading", "ab\x1a\n@", -1, -1, 1, {{2, 0, ' ', 7}}},
      {"Ctrl-Z inside a sequence does not", Esc("1\x1a;31mQ"), -1, -1, 1, {{0, 0, 'Q', 0x0C}}},
      {"rows come from the final cursor row",
       "a\r\nb\r\nc\r\n" + Esc("20A"),
       -1,
       -1,
       1,
       {{0, 2, 'c', 7}}},
      {"an 8-digit parameter keeps its low 16 bits", Esc("99999999C@"), 79, 0, 2, {}},
      {"a 65535-digit number", Esc(std::string(65535, '9') + "C@"), 79, 0, 2, {}},
      {"10000 parameters: the text is cut at 255 characters",
       Esc(std::string(10000, ';') + "31mQ"),
       -1,
       -1,
       1,
       {{0, 0, 'Q', 7}}},
      {"a SAUCE record without Ctrl-Z is text", "ab\r\nSAUCE00title", -1, -1, 2, {{0, 1, 'S', 7}}},
      {"a sequence split between blocks",
       std::string(998, 'a') + Esc("31mQ"),
       -1,
       -1,
       13,
       {{38, 12, 'Q', 4}}},
  };
  for (const LoaderCase& c : cases) {
    // Each failure is labelled with the case's description, since all cases share one loop.
    SCOPED_TRACE(c.what);
    const artview::CellBuffer b = Load(c.bytes);
    EXPECT_EQ(b.rows, c.rows);
    // (-1, -1) means the '@' was never drawn, either because loading stopped before it or because
    // it was dropped.
    EXPECT_EQ(Marker(b), std::make_pair(c.marker_x, c.marker_y));
    for (const CellAt& cell : c.cells) {
      EXPECT_EQ(Char(b, cell.x, cell.y), cell.character) << cell.x << "," << cell.y;
      if (cell.attribute >= 0) {
        EXPECT_EQ(Attr(b, cell.x, cell.y), cell.attribute);
      }
    }
  }
}

// SplitParams returns the number of parameters. Each non-digit closes one, including the final
// command letter, so "1" alone gives none and "1xyzm" gives four. Digits past the eighth are
// dropped, so "123456789" keeps "12345678".
TEST(AnsiParamsTest, EachNonDigitClosesAParameter) {
  struct Case {
    std::string text;
    std::vector<std::string> params;
  };
  const Case cases[] = {
      {"m", {}},
      {"1;33m", {"1", "33"}},
      {";m", {"", ""}},
      {"1", {}},
      {"12", {"12"}},
      {"123456789;5H", {"12345678", "5"}},
      {"1xyzm", {"1", "", "", ""}},
  };
  for (const Case& c : cases) {
    artview::AnsiParams params;
    ASSERT_EQ(artview::SplitParams(c.text, params), static_cast<int>(c.params.size())) << c.text;
    for (size_t i = 0; i < c.params.size(); ++i) EXPECT_EQ(params[i].digits, c.params[i]);
  }
  artview::AnsiParams params;
  // Two hundred separators would make two hundred parameters, but the count is capped at
  // kMaxParams.
  EXPECT_EQ(artview::SplitParams(std::string(200, ';'), params), artview::kMaxParams);
  artview::AnsiParam wide;
  wide.digits = std::string_view("99999");
  // Value keeps the low 16 bits: 99999 - 65536 = 34463.
  EXPECT_EQ(wide.Value(), 34463);
}

TEST_F(TextViewTest, ReaderDeliversBlocksThenSpacesWithAtEnd) {
  std::string bytes(2500, '\0');
  // Because 7 is odd, i*7 runs through all 256 byte values in each 256 bytes. Zeros and spaces
  // therefore occur as data, so only at_end can mark the end.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  scratch_.Write("DATA.BIN", bytes);
  artview::FileReader reader;
  // An empty name and a missing file must both fail to open.
  EXPECT_FALSE(artview::OpenReader(reader, ""));
  EXPECT_FALSE(artview::OpenReader(reader, "NONE.BIN"));
  ASSERT_TRUE(artview::OpenReader(reader, "DATA.BIN"));
  for (size_t i = 0; i < bytes.size(); ++i) {
    ASSERT_EQ(artview::ReadByte(reader), static_cast<uint8_t>(bytes[i])) << i;
    ASSERT_EQ(reader.at_end, 0);
  }
  // After the last byte, reads give a space and set at_end to 1.
  EXPECT_EQ(artview::ReadByte(reader), ' ');
  EXPECT_EQ(reader.at_end, 1);
  // Two thousand further reads must stay inside the reader's block instead of running on past it.
  for (int i = 0; i < 2000; ++i) artview::ReadByte(reader);  // never past the block
  EXPECT_TRUE(artview::CloseReader(reader));
  EXPECT_FALSE(artview::CloseReader(reader));  // a second close fails
}

TEST(CellBufferTest, AllocationFillAndBoundsChecks) {
  artview::CellBuffer b;
  artview::InitBuffer(b);
  // FreeBuffer fails on a buffer that was never given planes.
  EXPECT_FALSE(artview::FreeBuffer(b));
  artview::StoreCell(b, 0, 0, 1, 'x');  // nothing allocated: nothing happens
  ASSERT_TRUE(artview::AllocBuffer(b, 80));
  // AllocBuffer(b, 80) gives 800 rows of 80 cells, 64000 in all, each a space in attribute 7.
  EXPECT_EQ(b.rows, 800);
  EXPECT_EQ(b.size, 64000u);
  EXPECT_EQ(b.characters[63999], ' ');
  EXPECT_EQ(b.attributes[63999], 7);
  // Column 80 and row 800 are one past the planes' ends; these calls must not write anywhere.
  artview::StoreCell(b, 80, 0, 1, 'x');
  artview::StoreCell(b, 0, 800, 1, 'x');
  // The fill covers columns 78 and 79 of row 3 only. Column 77 and the start of row 4 stay blank,
  // so it stops at the row's end.
  artview::ClearToLineEnd(b, 78, 3, 0x1F, '#');
  EXPECT_EQ(Char(b, 77, 3), ' ');
  EXPECT_EQ(Char(b, 78, 3), '#');
  EXPECT_EQ(Attr(b, 79, 3), 0x1F);
  EXPECT_EQ(Char(b, 0, 4), ' ');
  ASSERT_TRUE(artview::AllocBuffer(b, 100));  // frees the first planes
  EXPECT_EQ(b.rows, 640);
  // A failed allocation still leaves nothing allocated, because the previous planes are released
  // before the new request.
  EXPECT_FALSE(artview::AllocBuffer(b, 0));
  EXPECT_EQ(b.allocated, 0);  // the old planes went first
}

TEST(ScrollViewTest, StepsStopAtThePicturesEdges) {
  struct Case {
    int picture_rows;
    std::vector<artview::ScrollStep> steps;
    int row, column;
  };
  using S = artview::ScrollStep;
  // A 25-row window can start at most at picture_rows - 25, so 30 rows stop at 5, and a page is 25
  // rows, so two pages on 800 give 50. An 80-column picture in an 80-column window leaves no room
  // to scroll sideways.
  const Case cases[] = {
      {25, {S::kDown, S::kPageDown}, 0, 0},         // no taller than the screen
      {30, {S::kPageDown}, 5, 0},                   // a page stops at the edge
      {30, {S::kPageDown, S::kUp}, 4, 0},           //
      {800, {S::kPageDown, S::kPageDown}, 50, 0},   //
      {800, {S::kDown, S::kPageUp}, 0, 0},          //
      {30, {S::kUp}, 0, 0},                         // at the top already
      {800, {S::kRight, S::kEnd, S::kLeft}, 0, 0},  // 80 columns on 80: nothing
  };
  for (const Case& c : cases) {
    artview::CellBuffer b;
    ASSERT_TRUE(artview::AllocBuffer(b, 80));
    // Overriding rows gives a picture height without loading a file, while the 800 allocated rows
    // stay in place.
    b.rows = static_cast<uint16_t>(c.picture_rows);
    artview::TextView view;
    artview::SetViewWindow(view, 0, 0, 80, 25);
    for (S step : c.steps) artview::ScrollView(view, b, step);
    EXPECT_EQ(view.row, c.row) << c.picture_rows;
    EXPECT_EQ(view.column, c.column) << c.picture_rows;
  }
}

TEST_F(TextViewTest, ViewShowsThePictureScrollsAndClosesInModeThreeWithBlink) {
  std::string art;
  for (int row = 0; row < 60; ++row)
    art += Esc("1;3" + std::to_string(row % 8) + "m") + "row " + std::to_string(row) + "\r\n";
  scratch_.Write("TALL.ANS", art);
  BootWith("<PgDn><Down><Esc>");
  browser::Context().selected_name = std::string_view("TALL.ANS");
  // Blink is switched off first, so the check below shows that closing the view turns it back on.
  pc::bios::SetBlink(false);
  Run([] { artview::ViewAnsiText(); });
  const artview::TextViewState& s = artview::TheTextView();
  // PgDn moves 25 rows and Down one more; both are within the limit of 61 - 25 = 36.
  EXPECT_EQ(s.view.row, 26);
  EXPECT_EQ(s.buffer.allocated, 0);  // freed after the view
  EXPECT_EQ(pc::bios::GetVideoMode(), 3);
  EXPECT_TRUE(machine().vga().blink_enabled());
  // The screen was cleared by the mode set that closed the view.
  EXPECT_EQ(screen::ReadCell(1, 1), (screen::Cell{' ', 7}));
}

TEST_F(TextViewTest, AFiftyRowScreenKeepsItsRowsAndItsWindowIsFiftyRowsTall) {
  std::string art;
  for (int row = 0; row < 60; ++row) art += "row " + std::to_string(row) + "\r\n";
  scratch_.Write("TALL.ANS", art);
  BootWith("<PgDn><Esc>");
  // The 8x8 ROM font gives 50 text rows, and the view must keep them rather than returning to 25.
  pc::bios::LoadRomFont8x8();
  ASSERT_EQ(artview::ScreenRows(), 50);
  browser::Context().selected_name = std::string_view("TALL.ANS");
  Run([] { artview::ViewAnsiText(); });
  EXPECT_EQ(artview::TheTextView().view.height, 50);
  // One page of 50 rows is clamped to the limit of 61 - 50 = 11.
  EXPECT_EQ(artview::TheTextView().view.row, 11);  // 61 rows in use, 50 on the screen
  EXPECT_EQ(artview::ScreenRows(), 50);
}

// The loader fed from memory (the fuzz target's way in) draws what it draws from the file: the
// sample pack's art, and the ends that stop a file early or cut a sequence.
TEST_F(TextViewTest, BytesInMemoryGiveThePictureOfTheFile) {
  // These inputs cover sequences cut off at the end of the file, Ctrl-Z followed by more text, a
  // save with no restore, two thousand line feeds running past row 800 and a jump straight to row
  // 800.
  std::vector<std::string> files = {"\x1b[1;3",
                                    "ab\x1b",
                                    "ab\x1b[",
                                    "x\x1a"
                                    "after",
                                    "\x1b[5Bz\x1b[s1",
                                    std::string(2000, '\n'),
                                    "\x1b[800;1Hq"};
  // Every regular file under the sample pack is added, including files in subdirectories.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           std::filesystem::path(ARTSCENE_SOURCE_DIR) / "examples/pack")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream art(entry.path(), std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(art), std::istreambuf_iterator<char>());
  }
  // Seven inputs are built in, so more than ten requires at least four pack files to have been
  // read.
  ASSERT_GT(files.size(), 10u);
  for (const std::string& bytes : files) {
    SCOPED_TRACE(bytes.substr(0, 20));
    const artview::CellBuffer from_file = Load(bytes);
    artview::CellBuffer from_memory;
    artview::InitBuffer(from_memory);
    // This is the in-memory overload, loading into a buffer initialised the same way as Load's.
    ASSERT_TRUE(artview::LoadAnsi({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()},
                                  from_memory));
    EXPECT_EQ(from_memory.rows, from_file.rows);
    // Both whole planes are compared, not only the rows in use, so stray writes below the picture
    // also count.
    EXPECT_EQ(std::vector<uint8_t>(from_memory.characters.get(),
                                   from_memory.characters.get() + from_memory.size),
              std::vector<uint8_t>(from_file.characters.get(),
                                   from_file.characters.get() + from_file.size));
    EXPECT_EQ(std::vector<uint8_t>(from_memory.attributes.get(),
                                   from_memory.attributes.get() + from_memory.size),
              std::vector<uint8_t>(from_file.attributes.get(),
                                   from_file.attributes.get() + from_file.size));
  }
}

TEST_F(TextViewTest, DrawViewCopiesTheWindowOfThePicture) {
  artview::CellBuffer b;
  ASSERT_TRUE(artview::AllocBuffer(b, 80));
  artview::StoreCell(b, 5, 30, 0x1E, 'Z');
  artview::TextView view;
  artview::SetViewWindow(view, 0, 0, 80, 25);
  // The window starts at picture row 20, so picture cell (5, 30) lands on screen column 6, row 11:
  // 30 - 20 + 1 = 11 in the 1-based screen cells.
  artview::SetViewOrigin(view, 0, 20);
  artview::DrawView(view, b);
  EXPECT_EQ(screen::ReadCell(6, 11), (screen::Cell{'Z', 0x1E}));
  // Screen row 25 shows picture row 44, which nothing was written to.
  EXPECT_EQ(screen::ReadCell(1, 25), (screen::Cell{' ', 7}));
}

// The key script holds only Esc, to leave the empty picture. The program must not end, and the
// view stays at row 0.
TEST_F(TextViewTest, AFileGoneSinceTheListShowsAnEmptyPictureAndReturns) {
  BootWith("<Esc>");
  browser::Context().selected_name = std::string_view("GONE.ANS");
  const testing_support::RunResult result = Run([] { artview::ViewAnsiText(); });
  EXPECT_FALSE(result.ended);
  EXPECT_EQ(artview::TheTextView().view.row, 0);
}

TEST_F(TextViewTest, FatalErrorWritesItsLineAndEndsWithExitCodeOne) {
  for (const char* text : {"reading file", "closing file"}) {
    BootWith("");
    // The cursor starts on row 3, but the message is expected on row 4, so it begins after a line
    // break.
    pc::GotoXY(1, 3);
    const testing_support::RunResult result = Run([&] { artview::FatalError(text); });
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(pc::FinishProgram(), 1) << text;
    std::string line;
    for (int column = 1; column <= 20; ++column)
      line += static_cast<char>(screen::ReadCell(column, 4).character);
    // "Error " plus the text plus "!" is 7 characters longer than the text.
    EXPECT_EQ(line.substr(0, 7 + std::string(text).size()), "Error " + std::string(text) + "!");
  }
}

}  // namespace
