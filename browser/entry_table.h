// The entry table: one directory of an art pack as the viewers list it (subdirectories, then the
// files matching the mask, then the drive letters), the scan that fills it, and the browsing
// context around it (start directory, mask, drives, the selected name, the list position).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/pc.h"

namespace browser {

enum class EntryKind : uint8_t {
  kDrive = 0,      // "A:", "B:", ...
  kDirectory = 1,  // a subdirectory, ".." included
  kSauceFile = 2,  // a file whose trailer begins with "SAUCE"
  kFile = 3,       // a file not yet probed, or probed without a SAUCE record
  kEmptySlot = 4,
};

inline constexpr int kTrailerBytes = 128;

struct DirEntry {
  pc::ShortString<12> name;  // a DOS 8.3 name as the search returns it, or a drive such as "A:"
  EntryKind kind = EntryKind::kEmptySlot;
  uint8_t sauce_probed = 0;                      // files: 1 once the trailer has been tried
  std::array<uint8_t, kTrailerBytes> trailer{};  // the file's last 128 bytes, once probed
};

inline constexpr int kTableSlots = 256;
// Directories and files together; the drives follow without a limit of their own.
inline constexpr int kMaxListed = 225;
using EntryTable = std::array<DirEntry, kTableSlots>;

// The view modes of artview's F3 and their labels, exactly 8 characters each.
inline constexpr std::array<std::string_view, 4> kModeNames = {"25x80x16", "320x200 ", "640x480 ",
                                                               "800x600 "};

// The browsing context and the list's state: one per program, for the whole run.
struct Browsing {
  EntryTable entry_table;
  uint8_t entry_count = 0;
  pc::ShortString<14> file_mask = "*.*";
  pc::ShortString<79> start_directory;
  char last_drive = 'B';
  uint8_t saved_video_mode = 3;
  pc::ShortString<14> selected_name;  // "*" means quit
  int16_t list_top = 0;
  int16_t list_cursor = 0;
  int16_t list_bottom = 0;  // recomputed before every redraw
  // artview's list only: the display mode of the next view (F3), the F2 line, the version.
  uint8_t view_mode = 1;
  pc::ShortString<8> mode_name = kModeNames[0];
  pc::ShortString<5> mask_input = "*.*";
  pc::ShortString<5> version_text;
};

Browsing& Context();

// Rebuilds the table from the current drive and directory, with the mask and the last drive.
// Leaves the list position alone.
void ScanDirectory();
// Opens slot position (0..255): slots position..254 move up one; slot 255's content is lost.
void InsertEntryAt(int position);
// True when DOS reports a total size above 0 for the drive.
bool DriveHasSize(char letter);
// Names in list order: byte by byte, unsigned; a name that begins the other sorts first.
bool NameGreater(std::string_view a, std::string_view b);

using Operation = void (*)();
// Start-up: start directory, mask, video mode, cursor, drives, list position, and the command
// line. A first argument that matches exactly one file is shown with view, then closing runs and
// the program ends (exit code 0); any other becomes the mask and the directory to start in.
void StartBrowsing(Operation view, Operation closing);
// The end: video mode and start directory back, the cursor shape 0x0708.
void EndBrowsing();
// Every byte of the 64 KB from B800:0000 becomes 0.
void ClearVideoMemory();

}  // namespace browser
