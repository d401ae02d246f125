// The file list: a window of the entry table over a stored background, with each file's SAUCE
// title and author, a selection bar moved by the cursor keys, and Enter to enter a directory or
// drive or to pick a file. artview's list also deletes (Del), shows help (F1), takes a new mask
// (F2) and switches the display mode (F3); packview's list is a smaller variant of it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "browser/entry_table.h"

namespace browser {

// Where and how a viewer shows its list. Columns and positions are 1-based.
struct ListLayout {
  std::span<const uint8_t> background;  // cells from row 1, column 1, copied on entry
  std::span<const uint8_t> help;        // the F1 screen (artview)
  int first_row = 15;                   // screen row of the window's first line
  int window_rows = 7;
  int line_column = 4;  // where each 74-character line is written
  std::string_view directory_label = "dir";
  int directory_label_at = 27;  // position in the line
  std::string_view drive_label = "drive";
  int drive_label_at = 26;
  int title_at = 23;   // the SAUCE title's 35 characters
  int author_at = 54;  // the author's 20, written after the title
  uint8_t bar_foreground = 9;
  uint8_t bar_background = 1;
  bool artview_keys = true;  // status fields on row 24; Del, F1, F2 and F3
};

// artview: the window on rows 15-21, the status fields on row 24, F1 to F3 and Del.
ListLayout ArtviewListLayout(std::span<const uint8_t> browser_screen,
                             std::span<const uint8_t> help_screen);
// packview: a 24-row background, 11 rows from row 10 at column 5, whole titles, a green bar.
ListLayout PackviewListLayout(std::span<const uint8_t> list_screen);

inline constexpr int kListLineLength = 74;
using ListLine = std::array<char, kListLineLength>;
// One line of the window: the name, then the kind's label or the SAUCE title and author.
ListLine BuildListLine(const DirEntry& entry, const ListLayout& layout);

// The list's keys, in the order they are handled. A key without a character is matched by its
// scan code (extended), the others by their character.
enum class ListCommand : uint8_t {
  kMove,
  kQuit,
  kHome,
  kEnd,
  kDelete,
  kHelp,
  kNextMode,
  kNewMask,
  kChoose
};
struct ListKey {
  bool extended;
  uint8_t code;
  ListCommand command;
  int8_t step;        // rows the bar moves
  bool artview_only;  // Del, F1, F2, F3
};
inline constexpr std::array<ListKey, 12> kListKeys = {{
    {false, 27, ListCommand::kQuit, 0, false},    // Esc
    {true, 72, ListCommand::kMove, -1, false},    // Up
    {true, 73, ListCommand::kMove, -7, false},    // Page Up
    {true, 80, ListCommand::kMove, 1, false},     // Down
    {true, 81, ListCommand::kMove, 7, false},     // Page Down
    {true, 71, ListCommand::kHome, 0, false},     // Home
    {true, 79, ListCommand::kEnd, 0, false},      // End
    {true, 83, ListCommand::kDelete, 0, true},    // Del
    {true, 59, ListCommand::kHelp, 0, true},      // F1
    {true, 61, ListCommand::kNextMode, 0, true},  // F3
    {true, 60, ListCommand::kNewMask, 0, true},   // F2
    {false, 13, ListCommand::kChoose, 0, false},  // Enter
}};
// The table entry of a key, or nothing for a key the list does not know.
const ListKey* FindListKey(bool extended, uint8_t code, const ListLayout& layout);

// Before every redraw: the window from ListTop, and the cursor inside it.
void ClampListWindow(Browsing& browsing, int window_rows);
// The movement every key makes (step 0 for most), then Home and End.
void MoveListCursor(Browsing& browsing, const ListKey* key);
// F3's step through the modes and the label of the current one.
void AdvanceViewMode(Browsing& browsing);
void UpdateModeName(Browsing& browsing);

// Runs until a file is chosen (SelectedName is its name) or the user quits (SelectedName "*").
void BrowseFiles(const ListLayout& layout);

}  // namespace browser
