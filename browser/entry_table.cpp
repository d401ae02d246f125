#include "browser/entry_table.h"

#include <algorithm>

namespace browser {
namespace {

constexpr char kAllFiles[] = "*.*";
constexpr uint16_t kHiddenCursor = 0x2000;
constexpr uint16_t kDosCursor = 0x0708;

// A mask that names another directory ("..\*", "\", "A:*.*") would list files that Enter, Del
// and the SAUCE reading then look for here: such a mask lists nothing.
bool MaskStaysHere(std::string_view mask) {
  return mask.find_first_of("\\/:") == std::string_view::npos;
}

// Directory pass: every subdirectory but ".", in name order, while there is room.
void AddDirectories(pc::dos::SearchRec& rec, int result) {
  Browsing& b = Context();
  int count = b.entry_count;
  for (; result == 0 && count < kMaxListed; result = pc::dos::FindNext(rec)) {
    if ((rec.attr & pc::dos::kDirectory) == 0 || rec.name == ".") continue;
    int position = 0;
    if (count > 0) {
      while (position < count && NameGreater(rec.name, b.entry_table[position].name)) ++position;
      InsertEntryAt(position);
    }
    DirEntry& entry = b.entry_table[position];
    entry.name = rec.name.view();
    entry.kind = EntryKind::kDirectory;
    ++count;
  }
  b.entry_count = static_cast<uint8_t>(count);
}

// File pass: the normal files matching the mask, in name order after the directories.
void AddFiles() {
  Browsing& b = Context();
  if (!MaskStaysHere(b.file_mask)) return;
  int count = b.entry_count;
  pc::dos::SearchRec rec;
  for (int result = pc::dos::FindFirst(b.file_mask, pc::dos::kReadOnly, rec);
       result == 0 && count < kMaxListed; result = pc::dos::FindNext(rec)) {
    int position = 0;
    if (count > 0) {
      while (b.entry_table[position].kind == EntryKind::kDirectory) ++position;
      while (position < count && NameGreater(rec.name, b.entry_table[position].name)) ++position;
      InsertEntryAt(position);
    }
    DirEntry& entry = b.entry_table[position];
    entry.name = rec.name.view();
    entry.kind = EntryKind::kFile;
    entry.sauce_probed = 0;
    ++count;
  }
  b.entry_count = static_cast<uint8_t>(count);
}

// Turns the directory part of a command-line mask into a path ChDir takes: the separator after
// a directory goes, the one of a root ("\", "C:\") stays.
std::string_view DirectoryToEnter(std::string_view directory) {
  if (directory.size() > 1 && directory.back() == '\\' && directory[directory.size() - 2] != ':') {
    directory.remove_suffix(1);
  }
  return directory;
}

}  // namespace

Browsing& Context() {
  static Browsing browsing;
  return browsing;
}

bool NameGreater(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const auto x = static_cast<uint8_t>(a[i]);
    const auto y = static_cast<uint8_t>(b[i]);
    if (x != y) return x > y;
  }
  return a.size() > b.size();
}

void InsertEntryAt(int position) {
  EntryTable& table = Context().entry_table;
  if (position < 0 || position >= kTableSlots) return;
  std::move_backward(table.begin() + position, table.end() - 1, table.end());
}

void ScanDirectory() {
  Browsing& b = Context();
  for (DirEntry& entry : b.entry_table) entry.kind = EntryKind::kEmptySlot;
  b.entry_count = 0;

  pc::dos::SearchRec rec;
  int result = pc::dos::FindFirst(kAllFiles, pc::dos::kDirectory, rec);
  // A change of directory that failed since the last scan: back to where the program started,
  // listing what matches the mask there.
  if (pc::IOResult() != 0) {
    {
      pc::NoIoChecks quiet;
      pc::ChDir(b.start_directory);
    }
    result = MaskStaysHere(b.file_mask) ? pc::dos::FindFirst(b.file_mask, pc::dos::kDirectory, rec)
                                        : pc::dos::kNoMoreFiles;
  }
  AddDirectories(rec, result);
  AddFiles();

  int count = b.entry_count;
  for (char letter = 'A'; letter <= b.last_drive; ++letter) {
    DirEntry& entry = b.entry_table[count];
    entry.name = std::string_view{};
    entry.name += letter;
    entry.name += ':';
    entry.kind = EntryKind::kDrive;
    ++count;
  }
  b.entry_count = static_cast<uint8_t>(count);
}

bool DriveHasSize(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return false;
  return pc::dos::DiskSize(static_cast<uint8_t>(letter - 'A' + 1)) > 0;
}

void ClearVideoMemory() {
  const std::span<uint8_t> memory = pc::Segment(0xB800);
  std::fill(memory.begin(), memory.end(), uint8_t{0});
}

void StartBrowsing(Operation view, Operation closing) {
  Browsing& b = Context();
  b.start_directory = pc::GetDir(0).view();
  ClearVideoMemory();
  b.file_mask = std::string_view(kAllFiles);
  b.saved_video_mode = pc::bios::GetVideoMode();
  pc::bios::SetCursorShape(kHiddenCursor);
  // A: and B: always; C: and the drives after it while each reports a size.
  char letter = 'C';
  while (DriveHasSize(letter)) ++letter;
  b.last_drive = static_cast<char>(letter - 1);
  b.list_top = 0;
  b.list_cursor = 0;

  if (pc::ParamCount() < 1) return;
  const pc::ShortString<255> parameter = pc::ParamStr(1);
  pc::dos::SearchRec rec;
  if (pc::dos::FindFirst(parameter, pc::dos::kReadOnly, rec) == 0 &&
      pc::dos::FindNext(rec) == pc::dos::kNoMoreFiles) {
    b.selected_name = parameter.view();
    view();
    closing();
    pc::Halt(0);
  }

  // DIR\NAME.EXT: the directory part up to the last "\" or ":", then name and extension.
  const std::string_view text = parameter;
  const size_t split = text.find_last_of("\\:");
  const pc::ShortString<67> directory =
      split == std::string_view::npos ? std::string_view{} : text.substr(0, split + 1);
  const std::string_view file = split == std::string_view::npos ? text : text.substr(split + 1);
  const size_t dot = file.rfind('.');
  pc::ShortString<8> name = file.substr(0, dot);
  pc::ShortString<4> extension =
      dot == std::string_view::npos ? std::string_view{} : file.substr(dot);
  if (name.empty()) name = std::string_view("*");
  if (extension.empty()) extension = std::string_view(".*");
  b.file_mask = name.view();
  b.file_mask += extension;
  if (!directory.empty()) {
    // A failure stays pending for the first scan, which then returns to the start directory.
    pc::NoIoChecks quiet;
    pc::ChDir(DirectoryToEnter(directory));
  }
}

void EndBrowsing() {
  const Browsing& b = Context();
  pc::bios::SetVideoMode(b.saved_video_mode);
  {
    pc::NoIoChecks quiet;
    pc::ChDir(b.start_directory);
    pc::IOResult();  // a failure to get back is ignored
  }
  pc::bios::SetCursorShape(kDosCursor);
}

}  // namespace browser
