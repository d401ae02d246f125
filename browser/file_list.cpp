/*
 * Runs the file list of both viewers over the shared browsing context. BrowseFiles draws the
 * background once, then for each key redraws the visible window, finds the key's command in
 * kListKeys, moves the cursor and, in artview, handles delete, help, view mode and the new mask.
 * Enter changes directory and rescans, or picks a file and ends the loop. Redraw must clamp the
 * window first, because that sets the list_bottom that MoveListCursor reads on the next key.
 * Quitting stores "*" as the selected name.
 */
#include "browser/file_list.h"

#include <algorithm>

#include "browser/sauce.h"
#include "screen/text_screen.h"

namespace browser {
namespace {

constexpr uint8_t kDarkGrey = 8;
constexpr uint8_t kWhite = 15;
// artview's row 24: the mask field, the mode field, the version.
constexpr int kStatusRow = 24;
constexpr int kMaskColumn = 28;
constexpr int kModeColumn = 46;
constexpr int kVersionColumn = 71;
constexpr int kMaskFieldWidth = 5;
// The deletion message goes to row 25 and is wiped with this many blanks.
constexpr int kMessageRow = 25;
constexpr int kMessageWipe = 37;
constexpr uint32_t kDeletePauseMs = 100;

// Position is 1-based and bytes past the line's end are dropped; Place(line, 17, "DIR") fills
// indices 16..18.
void Place(ListLine& line, int position, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t at = static_cast<size_t>(position - 1) + i;
    if (at < line.size()) line[at] = text[i];
  }
}

// Writes a line's bytes as glyphs at the cursor in the current attribute and moves the cursor
// after them. Unlike the console's Write, a control byte in a SAUCE title is shown as its glyph
// instead of beeping, stepping back or breaking the line.
void WriteGlyphs(std::string_view text) {
  // Stops at the last column and leaves the cursor there. From column kColumns - 1, a five-byte
  // text writes two cells and the cursor stays at kColumns.
  const int row = pc::WhereY();
  int column = pc::WhereX();
  const std::span<uint8_t, screen::kPageBytes> page = screen::TextScreen();
  for (char ch : text) {
    if (column > screen::kColumns) break;
    const size_t offset = screen::CellOffset(column, row);
    page[offset] = static_cast<uint8_t>(ch);
    page[offset + 1] = pc::TextAttr();
    ++column;
  }
  pc::GotoXY(std::min(column, screen::kColumns), row);
}

void ShowBackground(const ListLayout& layout) {
  const std::span<uint8_t, screen::kPageBytes> page = screen::TextScreen();
  // Copies no more than the page holds; packview's background stops after 24 rows, so row 25 keeps
  // what it had.
  std::copy_n(layout.background.begin(), std::min(layout.background.size(), page.size()),
              page.begin());
  screen::SetBackground(0);
}

void WriteStatusFields() {
  const Browsing& b = Context();
  screen::SetForeground(kDarkGrey);
  pc::GotoXY(kMaskColumn, kStatusRow);
  pc::Write(b.file_mask);
  pc::GotoXY(kModeColumn, kStatusRow);
  pc::Write(b.mode_name);
  pc::GotoXY(kVersionColumn, kStatusRow);
  pc::Write(b.version_text);
}

void ShowEntry(const ListLayout& layout) {
  ShowBackground(layout);
  if (layout.artview_keys) WriteStatusFields();
}

// Rows past list_bottom are written as blanks, so entries of a longer earlier list are wiped. The
// bar row changes the background, and the row after it sets black again before any plain row
// draws.
void Redraw(const ListLayout& layout) {
  Browsing& b = Context();
  ClampListWindow(b, layout.window_rows);
  screen::SetBackground(0);
  for (int i = b.list_top; i < b.list_top + layout.window_rows; ++i) {
    ListLine line;
    line.fill(' ');
    if (i <= b.list_bottom) {
      DirEntry& entry = b.entry_table[static_cast<size_t>(i)];
      // Probing before the line is built lets a file found to carry a SAUCE record show its title
      // on this very draw.
      ProbeSauce(entry);
      line = BuildListLine(entry, layout);
    }
    pc::GotoXY(layout.line_column, layout.first_row + (i - b.list_top));
    if (i == b.list_cursor) {
      screen::SetForeground(layout.bar_foreground);
      screen::SetBackground(layout.bar_background);
    } else if (i == b.list_cursor - 1 || i == b.list_cursor + 1) {
      screen::SetForeground(kDarkGrey);
      screen::SetBackground(0);
    } else {
      screen::SetForeground(kDarkGrey);
    }
    WriteGlyphs({line.data(), line.size()});
  }
}

const DirEntry* SelectedEntry() {
  const Browsing& b = Context();
  // Null when the cursor is outside 0..entry_count-1.
  if (b.list_cursor < 0 || b.list_cursor >= b.entry_count) return nullptr;
  return &b.entry_table[static_cast<size_t>(b.list_cursor)];
}

// Del: no question asked. Only a file entry reaches the DOS delete, which never removes a
// directory; for the others the message shows and nothing else happens but the rescan.
void DeleteSelected() {
  const DirEntry* entry = SelectedEntry();
  if (entry == nullptr) return;
  const pc::ShortString<12> name = entry->name;
  const bool is_file = entry->kind == EntryKind::kFile || entry->kind == EntryKind::kSauceFile;
  pc::GotoXY(1, kMessageRow);
  pc::Write("deleting: ");
  pc::Write(name);
  pc::Delay(kDeletePauseMs);
  if (is_file) pc::dos::DeleteFile(name);
  pc::GotoXY(1, kMessageRow);
  // 37 blanks cover "deleting: " plus the longest 12-byte name.
  pc::Write(std::string(kMessageWipe, ' '));
  ScanDirectory();
}

void ShowHelp(const ListLayout& layout) {
  screen::SetBackground(0);
  screen::ClearScreen();
  const std::span<uint8_t, screen::kPageBytes> page = screen::TextScreen();
  std::copy_n(layout.help.begin(), std::min(layout.help.size(), page.size()), page.begin());
  // Waits for Enter, then the list screen and status fields are drawn again.
  pc::ReadLn();  // what is typed is echoed and dropped
  ShowEntry(layout);
}

void NewMask() {
  Browsing& b = Context();
  pc::GotoXY(kMaskColumn, kStatusRow);
  pc::Write(std::string(kMaskFieldWidth, ' '));
  screen::SetForeground(kWhite);
  pc::GotoXY(kMaskColumn, kStatusRow);
  screen::CursorOn();
  // The typed text becomes the mask unchecked; a mask naming another directory then lists no
  // files, only directories and drives.
  b.mask_input = pc::ReadLn().view();
  screen::CursorOff();
  screen::SetForeground(kDarkGrey);
  pc::GotoXY(kMaskColumn, kStatusRow);
  b.file_mask = b.mask_input.view();
  pc::Write(b.file_mask);
  ScanDirectory();
}

// Enter: into a directory or drive (back to the start directory when that fails), or pick a file.
bool Choose() {
  Browsing& b = Context();
  const DirEntry* entry = SelectedEntry();
  // Returns true only for a file, which ends BrowseFiles with selected_name set. A directory or
  // drive resets the list to the top and keeps browsing.
  if (entry == nullptr) return false;
  if (entry->kind == EntryKind::kDirectory || entry->kind == EntryKind::kDrive) {
    {
      pc::NoIoChecks quiet;
      pc::ChDir(entry->name);
      // A failure of this change stays pending for the scan, which deals with it.
      if (pc::IOResult() != 0) pc::ChDir(b.start_directory);
    }
    ScanDirectory();
    b.list_top = 0;
    b.list_cursor = 0;
    return false;
  }
  b.selected_name = entry->name.view();
  return true;
}

}  // namespace

ListLayout ArtviewListLayout(std::span<const uint8_t> browser_screen,
                             std::span<const uint8_t> help_screen) {
  ListLayout layout;
  // Every other field keeps ListLayout's defaults, artview's layout.
  layout.background = browser_screen;
  layout.help = help_screen;
  return layout;
}

ListLayout PackviewListLayout(std::span<const uint8_t> list_screen) {
  ListLayout layout;
  // At most 24 rows of 160 bytes, the text page without its last row.
  layout.background = list_screen.first(std::min<size_t>(list_screen.size(), 24 * 160));
  // Eleven rows from row 10 down to row 20, the lines starting at column 5.
  layout.first_row = 10;
  layout.window_rows = 11;
  layout.line_column = 5;
  layout.directory_label = "DIR";
  layout.directory_label_at = 17;
  layout.drive_label = "Drive";
  layout.drive_label_at = 17;
  layout.title_at = 17;
  layout.bar_foreground = 10;
  layout.bar_background = 8;
  layout.artview_keys = false;
  return layout;
}

// The name always starts at column 1; plain files and empty slots show nothing else.
ListLine BuildListLine(const DirEntry& entry, const ListLayout& layout) {
  ListLine line;
  line.fill(' ');
  Place(line, 1, entry.name);
  switch (entry.kind) {
    case EntryKind::kDirectory:
      Place(line, layout.directory_label_at, layout.directory_label);
      break;
    case EntryKind::kDrive:
      Place(line, layout.drive_label_at, layout.drive_label);
      break;
    case EntryKind::kSauceFile:
      // In artview the author covers the title's last four characters.
      Place(line, layout.title_at, SauceTitle(entry));
      Place(line, layout.author_at, SauceAuthor(entry));
      break;
    case EntryKind::kFile:
    case EntryKind::kEmptySlot:
      break;
  }
  return line;
}

const ListKey* FindListKey(bool extended, uint8_t code, const ListLayout& layout) {
  // The first matching entry wins; keys marked artview-only are skipped for packview. An unknown
  // key gives null, which BrowseFiles treats as a move of 0.
  for (const ListKey& key : kListKeys) {
    if (key.extended == extended && key.code == code &&
        (layout.artview_keys || !key.artview_only)) {
      return &key;
    }
  }
  return nullptr;
}

// With 5 entries, 11 rows and top 0, list_bottom becomes 4, and a cursor of 7 is pulled back to 4.
void ClampListWindow(Browsing& b, int window_rows) {
  if (b.list_top < 0) b.list_top = 0;
  b.list_bottom = static_cast<int16_t>(b.list_top + window_rows - 1);
  if (b.entry_count - 1 < b.list_bottom) b.list_bottom = static_cast<int16_t>(b.entry_count - 1);
  if (b.list_cursor < b.list_top) b.list_cursor = b.list_top;
  if (b.list_cursor > b.list_bottom) b.list_cursor = b.list_bottom;
}

void MoveListCursor(Browsing& b, const ListKey* key) {
  const int step = key != nullptr ? key->step : 0;
  int cursor = b.list_cursor + step;
  if (cursor > b.entry_count - 1) cursor = b.entry_count - 1;
  if (cursor < 0) cursor = 0;
  b.list_cursor = static_cast<int16_t>(cursor);
  // The window scrolls by the same step when the cursor leaves it, judged by the list_bottom of
  // the last redraw. With top 0, bottom 10 and the cursor at 10, a step of +1 makes the cursor 11
  // and the top 1.
  if (b.list_top > b.list_cursor) b.list_top = static_cast<int16_t>(b.list_top + step);
  if (b.list_bottom < b.list_cursor) b.list_top = static_cast<int16_t>(b.list_top + step);
  if (key == nullptr) return;
  if (key->command == ListCommand::kHome) {
    b.list_top = 0;
    b.list_cursor = 0;
  } else if (key->command == ListCommand::kEnd) {
    // The next redraw clamps both: the last entry selected, the last seven shown.
    b.list_top = static_cast<int16_t>(b.entry_count - 7);
    b.list_cursor = b.entry_count;
  }
}

void AdvanceViewMode(Browsing& b) {
  // Can reach 5; UpdateModeName wraps it.
  ++b.view_mode;
}

void UpdateModeName(Browsing& b) {
  // Runs after every artview key, so a 5 left by F3 becomes 1 at once. From mode 4, F3 shows
  // "25x80x16".
  if (b.view_mode == 5) b.view_mode = 1;
  if (b.view_mode >= 1 && b.view_mode <= 4) b.mode_name = kModeNames[b.view_mode - 1];
}

void BrowseFiles(const ListLayout& layout) {
  Browsing& b = Context();
  ShowEntry(layout);
  bool quit = false;
  while (!quit) {
    Redraw(layout);

    // A 0 from ReadKey marks an extended key, whose code is the next read.
    auto code = static_cast<uint8_t>(pc::ReadKey());
    const bool extended = code == 0;
    if (extended) code = static_cast<uint8_t>(pc::ReadKey());
    const ListKey* key = FindListKey(extended, code, layout);
    const ListCommand command = key != nullptr ? key->command : ListCommand::kMove;

    // After quit is set, the rest of this pass still runs, cursor move and status line included,
    // before the loop ends.
    if (command == ListCommand::kQuit) {
      quit = true;
      b.selected_name = std::string_view("*");
    }
    MoveListCursor(b, key);
    if (layout.artview_keys) {
      if (command == ListCommand::kDelete) DeleteSelected();
      if (command == ListCommand::kHelp) ShowHelp(layout);
      if (command == ListCommand::kNextMode) AdvanceViewMode(b);
      // The mode field is rewritten after every key, whether the mode changed or not.
      screen::SetBackground(0);
      screen::SetForeground(kDarkGrey);
      UpdateModeName(b);
      pc::GotoXY(kModeColumn, kStatusRow);
      pc::Write(b.mode_name);
      if (command == ListCommand::kNewMask) NewMask();
    }
    // Only Choose can end the loop other than the quit key. Entering a directory or drive returns
    // false and browsing goes on.
    if (command == ListCommand::kChoose) quit = Choose();
  }
}

}  // namespace browser
