// The file list's pure parts: table insertion and name order, the list line, the key table and
// the window arithmetic, the F3 mode labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "browser/browser.h"

namespace {

using browser::Browsing;
using browser::DirEntry;
using browser::EntryKind;

DirEntry Entry(std::string_view name, EntryKind kind) {
  DirEntry entry;
  entry.name = name;
  entry.kind = kind;
  return entry;
}

std::string Text(const browser::ListLine& line) {
  return std::string(line.data(), line.size());
}

// Each slot i gets the name i, so every shift is visible by name. The table lives in the shared
// browser::Context(), so this test leaves it filled for any later test that reads it.
TEST(EntryTableTest, InsertEntryAtMovesTheUpperSlotsUpAndLosesTheLast) {
  Browsing& b = browser::Context();
  for (int i = 0; i < browser::kTableSlots; ++i) {
    b.entry_table[static_cast<size_t>(i)] = Entry(std::to_string(i), EntryKind::kFile);
  }
  // Inserting at 3 copies slots 3..254 one place up. Slot 4 gets "3" and slot 255 gets "254", and
  // the old "255" drops off the end.
  browser::InsertEntryAt(3);
  EXPECT_EQ(b.entry_table[2].name, "2");
  EXPECT_EQ(b.entry_table[3].name, "3");  // still there until the caller stores the new one
  EXPECT_EQ(b.entry_table[4].name, "3");
  EXPECT_EQ(b.entry_table[255].name, "254");  // 255 is lost

  // At the last index there is nothing above to shift.
  browser::InsertEntryAt(255);  // nothing moves: the last slot is simply overwritten later
  EXPECT_EQ(b.entry_table[255].name, "254");
  // Indexes 256 and -1 are outside the table; slot 0 must still hold "0" afterwards.
  browser::InsertEntryAt(256);  // outside the table: nothing happens
  browser::InsertEntryAt(-1);
  EXPECT_EQ(b.entry_table[0].name, "0");
}

// NameGreater is strict, so equal names give false. A name that is a prefix of another sorts first
// ("AB" > "A"). Bytes compare unsigned, so 0x80 and 0xE9 sort above 'Z'. '!' (0x21) < '.' (0x2E) <
// '0' (0x30) < '1', which puts "!X" before "..", ".." before "0DIR", and "A.ANS" before "A1.ANS".
TEST(EntryTableTest, NamesCompareAsUnsignedBytesWithTheShorterFirst) {
  struct Case {
    std::string_view a, b;
    bool greater;
  };
  const Case cases[] = {
      {"B", "A", true},           {"A", "B", false},      {"AB", "A", true},   {"A", "AB", false},
      {"A", "A", false},          {"..", "0DIR", false},  {"!X", "..", false}, {"\x80", "Z", true},
      {"A.ANS", "A1.ANS", false}, {"ZZ", "\xe9T", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(browser::NameGreater(c.a, c.b), c.greater) << c.a << " vs " << c.b;
  }
}

TEST(ListLineTest, ArtviewAndPackviewPlaceLabelsTitleAndAuthor) {
  // Both layouts are built from empty arguments; only their column placement and window size
  // matter to these tests.
  const browser::ListLayout artview = browser::ArtviewListLayout({}, {});
  const browser::ListLayout packview = browser::PackviewListLayout({});

  DirEntry art = Entry("LONGNAME.ANS", EntryKind::kSauceFile);
  const char title[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678";  // 35
  const char author[] = "authorauthorauthor!!";                // 20
  // The trailer layout used here has the signature at byte 0, a 35-byte title at byte 7 and a
  // 20-byte author at byte 42.
  std::memcpy(art.trailer.data(), "SAUCE00", 7);
  std::memcpy(art.trailer.data() + 7, title, 35);
  std::memcpy(art.trailer.data() + 42, author, 20);

  // artview: title at 23, author at 54 over the title's last four characters.
  const std::string a = Text(browser::BuildListLine(art, artview));
  EXPECT_EQ(a.substr(0, 12), "LONGNAME.ANS");
  // The artview title starts at index 22 and would end at 57, but the author starts at 53. Only 53
  // - 22 = 31 title characters survive.
  EXPECT_EQ(a.substr(22, 31), "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
  EXPECT_EQ(a.substr(53, 20), author);
  // Every list line is 74 characters. After the author (53..72), index 73 is padding.
  EXPECT_EQ(a[73], ' ');
  // packview: the whole title at 17, the author at 54.
  const std::string p = Text(browser::BuildListLine(art, packview));
  EXPECT_EQ(p.substr(16, 35), title);
  // Packview's 35-byte title runs from index 16 to 50, so indexes 51 and 52 are the gap before the
  // author.
  EXPECT_EQ(p.substr(51, 2), "  ");
  EXPECT_EQ(p.substr(53, 20), author);

  // Artview puts lower-case labels at index 26 ("dir", "drive"). Packview puts capitalised ones at
  // index 16 ("DIR", "Drive"). A plain file gets no label, only padding out to 74.
  EXPECT_EQ(Text(browser::BuildListLine(Entry("ART", EntryKind::kDirectory), artview)),
            "ART" + std::string(23, ' ') + "dir" + std::string(45, ' '));
  EXPECT_EQ(Text(browser::BuildListLine(Entry("C:", EntryKind::kDrive), artview)),
            "C:" + std::string(23, ' ') + "drive" + std::string(44, ' '));
  EXPECT_EQ(Text(browser::BuildListLine(Entry("ART", EntryKind::kDirectory), packview)),
            "ART" + std::string(13, ' ') + "DIR" + std::string(55, ' '));
  EXPECT_EQ(Text(browser::BuildListLine(Entry("A:", EntryKind::kDrive), packview)),
            "A:" + std::string(14, ' ') + "Drive" + std::string(53, ' '));
  EXPECT_EQ(Text(browser::BuildListLine(Entry("PLAIN.TXT", EntryKind::kFile), artview)),
            "PLAIN.TXT" + std::string(65, ' '));
}

// The title's bytes are placed as they are, zeros included; they are not replaced with spaces.
TEST(ListLineTest, ZeroBytesOfATitleStayAsTheyAre) {
  DirEntry art = Entry("Z.ANS", EntryKind::kSauceFile);
  std::memcpy(art.trailer.data(), "SAUCE", 5);
  std::memcpy(art.trailer.data() + 7, "ZERO", 4);  // the rest of the title is zeros
  const std::string line = Text(browser::BuildListLine(art, browser::ArtviewListLayout({}, {})));
  EXPECT_EQ(line.substr(22, 5), std::string("ZERO\0", 5));
  // Index 40 lies inside the title field (22..52), past "ZERO".
  EXPECT_EQ(line[40], '\0');
}

// The position before a key, the key, and the position after the next redraw's clamp.
struct MoveCase {
  // Each case gives the entry count, the window top and the cursor before the key; extended and
  // code pick the key; the want_ fields give the position afterwards.
  const char* what;
  int count, top, cursor;
  bool extended;
  uint8_t code;
  int want_top, want_cursor, want_bottom;
};

// Each case uses a fresh Browsing, not the shared context. The first clamp pulls a stale window,
// such as top 20 with only 5 entries, back into range before the key acts.
void RunMoveCases(const browser::ListLayout& layout, std::span<const MoveCase> cases) {
  for (const MoveCase& c : cases) {
    Browsing b;
    b.entry_count = static_cast<uint8_t>(c.count);
    b.list_top = static_cast<int16_t>(c.top);
    b.list_cursor = static_cast<int16_t>(c.cursor);
    browser::ClampListWindow(b, layout.window_rows);  // the redraw before the key
    // An unknown key gives nullptr from FindListKey. The "unknown key" cases expect MoveListCursor
    // to move nothing when given it.
    browser::MoveListCursor(b, browser::FindListKey(c.extended, c.code, layout));
    browser::ClampListWindow(b, layout.window_rows);  // the redraw after it
    EXPECT_EQ(b.list_top, c.want_top) << c.what;
    EXPECT_EQ(b.list_cursor, c.want_cursor) << c.what;
    EXPECT_EQ(b.list_bottom, c.want_bottom) << c.what;
  }
}

TEST(ListKeysTest, ArtviewWindowMoves) {
  // These are PC keyboard scan codes, which count only when extended is true. That is why plain
  // 'H' (also 72) is not Up.
  constexpr uint8_t kUp = 72, kPgUp = 73, kDown = 80, kPgDn = 81, kHome = 71, kEnd = 79;
  // The artview window is seven rows, so bottom = top + 6. PgDn from cursor 6 of 10 aims at 13, is
  // held to 9, and top becomes 9 - 6 = 3... no: top becomes 7, leaving rows below 9 blank. End
  // with 30 entries gives cursor 29 and top 23.
  const MoveCase cases[] = {
      {"PgDn from 6 of 10 shows 7-9 above blank rows", 10, 0, 6, true, kPgDn, 7, 9, 9},
      {"PgUp from top 3, cursor 5", 20, 3, 5, true, kPgUp, 0, 0, 6},
      {"Up on the first entry", 10, 0, 0, true, kUp, 0, 0, 6},
      {"Down on the last entry", 10, 3, 9, true, kDown, 3, 9, 9},
      {"Down past the window scrolls one", 20, 0, 6, true, kDown, 1, 7, 7},
      {"Up above the window scrolls one", 20, 5, 5, true, kUp, 4, 4, 10},
      {"End with fewer than seven", 5, 0, 1, true, kEnd, 0, 4, 4},
      {"End with thirty", 30, 0, 0, true, kEnd, 23, 29, 29},
      {"Home", 30, 20, 24, true, kHome, 0, 0, 6},
      {"an unknown key moves nothing", 30, 2, 4, false, 'x', 2, 4, 8},
      {"H is not Up", 30, 2, 4, false, 'H', 2, 4, 8},
      {"a window past the end after a rescan", 5, 20, 22, true, kUp, 19, 4, 4},
  };
  RunMoveCases(browser::ArtviewListLayout({}, {}), cases);
}

TEST(ListKeysTest, PackviewHasElevenRowsButTheSameSteps) {
  // The packview window is eleven rows (bottom = top + 10), but PgDn still moves seven. Cursor 2
  // goes to 9 inside the window; cursor 6 goes to 13, which scrolls to top 7 and bottom 17.
  const browser::ListLayout layout = browser::PackviewListLayout({});
  const MoveCase cases[] = {
      {"PgDn inside the window", 30, 0, 2, true, 81, 0, 9, 10},
      {"PgDn past the window", 30, 0, 6, true, 81, 7, 13, 17},
      {"End: the last seven shown, four rows blank", 30, 0, 0, true, 79, 23, 29, 29},
  };
  RunMoveCases(layout, cases);
  // Del, F1, F2 and F3 are not its keys.
  for (int scan : {83, 59, 60, 61}) {
    EXPECT_EQ(browser::FindListKey(true, static_cast<uint8_t>(scan), layout), nullptr);
  }
  // Artview does handle Del, so the nullptr above comes from the layout and not from the scan
  // code.
  EXPECT_NE(browser::FindListKey(true, 83, browser::ArtviewListLayout({}, {})), nullptr);
}

TEST(ListKeysTest, F3StepsThroughTheFourModesAndBackToText) {
  // A default Browsing starts the cycle. Every label is padded to exactly eight characters. After
  // the fourth step the label names the text mode and view_mode is 1.
  Browsing b;
  const char* const expected[] = {"320x200 ", "640x480 ", "800x600 ", "25x80x16"};
  for (const char* label : expected) {
    browser::AdvanceViewMode(b);
    browser::UpdateModeName(b);
    EXPECT_EQ(b.mode_name, label);
    EXPECT_EQ(b.mode_name.size(), 8u);
  }
  EXPECT_EQ(b.view_mode, 1);
}

}  // namespace
