// The two position menus in the framed box of the menu screen: artist, modder or musician, and
// for artists the kinds, tagged with the space bar. Every key press costs the entry's lighting
// animation (275 ms) before the next key is read.
#include <array>
#include <string>
#include <string_view>

#include "appgen/appgen.h"
#include "screen/screen.h"

namespace appgen {
namespace {

constexpr int kEntryColumn = 30;
constexpr int kFirstEntryRow = 21;
constexpr int kEntries = 3;
constexpr int kHintColumn = 27;
constexpr int kHintRow = 19;

constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kSpace = 32;
// Scan codes, and so also the letters H and P.
constexpr uint8_t kUp = 72;
constexpr uint8_t kDown = 80;

constexpr std::array<std::string_view, kEntries> kPositionEntries = {
    "     a r t i s t     ",
    "     m o d d e r     ",
    "   m u s i c i a n   ",
};
constexpr std::array<std::string_view, kEntries> kKindEntries = {
    "       a n s i       ",
    "      a s c i i      ",
    "        v g a        ",
};
constexpr std::array<std::string_view, kEntries> kTaggedKindEntries = {
    " +     a n s i     + ",
    " +    a s c i i    + ",
    " +      v g a      + ",
};
constexpr std::string_view kTagHint = "[ spacebar to tag choices ]";
static_assert(kTagHint.size() == 27);

// The weight of each artist kind in the tag sum.
constexpr std::array<int, kEntries> kKindWeights = {8, 16, 32};

int EntryRow(int entry) {
  return kFirstEntryRow + entry - 1;
}

void WriteAt(int column, int row, std::string_view text) {
  screen::GotoXY(column, row);
  screen::Write(text);
}

void WriteEntries(const std::array<std::string_view, kEntries>& entries) {
  for (int entry = 1; entry <= kEntries; ++entry) {
    WriteAt(kEntryColumn, EntryRow(entry), entries[static_cast<size_t>(entry - 1)]);
  }
}

// The entries come up from dark grey to white and settle back in dark grey.
void OpeningPulse(const std::array<std::string_view, kEntries>& entries) {
  struct Step {
    uint8_t colour;
    uint32_t hold_ms;
  };
  constexpr Step kSteps[] = {{8, 100}, {7, 100}, {15, 200}, {7, 100}, {8, 0}};
  for (const Step& step : kSteps) {
    screen::SetForeground(step.colour);
    WriteEntries(entries);
    if (step.hold_ms > 0) screen::Delay(step.hold_ms);
  }
}

// A key, with the second byte standing for a key without a character.
uint8_t ReadMenuKey() {
  uint8_t key = static_cast<uint8_t>(screen::ReadKey());
  if (key == 0) key = static_cast<uint8_t>(screen::ReadKey());
  return key;
}

// Up and Down move through the three entries and wrap at both ends.
int MoveEntry(int entry, uint8_t key) {
  if (key == kUp) --entry;
  if (key == kDown) ++entry;
  if (entry == 0) entry = kEntries;
  if (entry == kEntries + 1) entry = 1;
  return entry;
}

uint8_t FoldKinds(int tag_sum) {
  switch (tag_sum) {
    case 8:
      return 1;
    case 16:
      return 2;
    case 32:
      return 3;
    case 24:
      return 6;
    case 40:
      return 7;
    case 48:
      return 8;
    case 56:
      return 9;
    default:
      return kShowMenu;
  }
}

void LeaveMenu() {
  screen::SetBackground(0);
  screen::SetForeground(7);
  screen::ShowCursor();
}

}  // namespace

void MenuItemHighlight(std::string_view text, int column, int row, bool unlight) {
  if (unlight) {
    screen::SetBackground(0);
    WriteAt(column, row, text);
    screen::Delay(100);
    screen::SetForeground(15);
    WriteAt(column, row, text);
    screen::Delay(100);
    screen::SetForeground(7);
    WriteAt(column, row, text);
  } else {
    screen::SetForeground(8);
    WriteAt(column, row, text);
    screen::Delay(100);
    screen::SetForeground(7);
    WriteAt(column, row, text);
    screen::Delay(100);
    screen::SetForeground(15);
    WriteAt(column, row, text);
    screen::Delay(75);
    screen::SetBackground(1);
    WriteAt(column, row, text);
  }
}

uint8_t PositionMenu() {
  screen::HideCursor();
  WriteAt(kHintColumn, kHintRow, std::string(kTagHint.size(), ' '));  // erases the hint
  OpeningPulse(kPositionEntries);
  const auto entry_text = [](int entry) {
    return kPositionEntries[static_cast<size_t>(entry - 1)];
  };
  int entry = 1;
  uint8_t key = 0;
  do {
    screen::SetBackground(0);
    switch (entry) {
      case 1:
        screen::SetForeground(8);
        WriteAt(kEntryColumn, EntryRow(3), entry_text(3));
        break;
      case 2:
        screen::SetForeground(7);
        WriteAt(kEntryColumn, EntryRow(1), entry_text(1));
        WriteAt(kEntryColumn, EntryRow(3), entry_text(3));
        break;
      default:
        screen::SetForeground(8);
        WriteAt(kEntryColumn, EntryRow(1), entry_text(1));
        break;
    }
    MenuItemHighlight(entry_text(entry), kEntryColumn, EntryRow(entry), false);
    key = ReadMenuKey();
    if (key != kEnter) MenuItemHighlight(entry_text(entry), kEntryColumn, EntryRow(entry), true);
    entry = MoveEntry(entry, key);
  } while (key != kEnter && key != kEsc);
  LeaveMenu();
  return key == kEsc ? kQuit : static_cast<uint8_t>(entry + 2);
}

uint8_t ArtistKindMenu() {
  screen::HideCursor();
  screen::SetForeground(8);
  WriteAt(kHintColumn, kHintRow, kTagHint);
  OpeningPulse(kKindEntries);
  std::array<int, kEntries> tags = {-1, -1, -1};
  const auto shown_text = [&tags](int entry) {
    const size_t i = static_cast<size_t>(entry - 1);
    return tags[i] > 0 ? kTaggedKindEntries[i] : kKindEntries[i];
  };
  const auto any_tagged = [&tags] { return tags[0] > 0 || tags[1] > 0 || tags[2] > 0; };
  int entry = 1;
  uint8_t key = 0;
  while (true) {
    MenuItemHighlight(shown_text(entry), kEntryColumn, EntryRow(entry), false);
    key = ReadMenuKey();
    if (key == kSpace) tags[static_cast<size_t>(entry - 1)] *= -1;
    if (key != kEnter && key != kSpace) {
      // A left entry ends dark grey.
      MenuItemHighlight(shown_text(entry), kEntryColumn, EntryRow(entry), true);
      screen::Delay(100);
      screen::SetForeground(8);
      WriteAt(kEntryColumn, EntryRow(entry), shown_text(entry));
    }
    entry = MoveEntry(entry, key);
    if (key == kEsc || (key == kEnter && any_tagged())) break;
  }
  int tag_sum = 0;
  for (size_t i = 0; i < kKindWeights.size(); ++i) {
    if (tags[i] > 0) tag_sum += kKindWeights[i];
  }
  LeaveMenu();
  return key == kEsc ? kShowMenu : FoldKinds(tag_sum);
}

}  // namespace appgen
