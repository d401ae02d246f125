// The DOS of the emulated PC: drives mapped to host directories, each with its own current
// directory, 8.3 names with aliases, directory searches, and handles of open files.
//
// Everything here answers in DOS error numbers (0 = success). The host process never changes its
// own working directory, and nothing is created, changed or deleted on the host but what a call
// names. Only regular files and directories are ever seen: FIFOs, devices, sockets and dangling
// links are left out of listings and cannot be opened, so opening never blocks. A drive is a
// boundary: a link that leads out of its drive's real root is not there either.
//
// A file a program creates is written under a temporary name beside its own (safe_file.h) and
// takes the name when it is closed, or when the program ends normally with it open; a file that
// failed to write, a run that ends in an error, and a stop leave what was there before.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/dir_backend.h"

namespace pc {

class ArchiveDir;
class HostDir;

// DOS error numbers beyond those in pc.h that the layer gives.
inline constexpr int kDosWriteProtected = 19;  // critical error: the disk is write-protected
inline constexpr int kDosDriveNotReady = 21;   // critical error: no disk in the drive
inline constexpr int kDosReadFault = 30;       // critical error: the device could not read
inline constexpr int kDosGeneralFailure = 31;  // critical error: general failure

struct DosSetup {
  // Host directory of each drive letter (A: = index 0); empty = no such drive. A: and B: are
  // floppy drives without a disk unless mapped.
  std::array<std::string, 26> drive_roots;
  // The host directory the run started in; the current directory of the drive holding it.
  std::string host_working_directory;
  bool full_disk = false;      // every write stores nothing (a full disk)
  bool write_protect = false;  // every create, write and delete fails as on a protected disk
  bool read_fault = false;     // every read of an open file fails (critical error 30)
  bool close_fault = false;    // closing a file fails (critical error 31) after closing it
};

// C: is the host's root; the working directory is the host's.
DosSetup DefaultDosSetup();

// One entry of a directory as DOS shows it.
struct DosDirEntry {
  std::string dos_name;   // 8.3, upper case
  std::string host_name;  // the name on the host
  uint8_t attr = 0;
  uint32_t size = 0;
  uint32_t time = 0;     // DOS packed date (high word) and time (low word)
  bool archive = false;  // a host file shown as a folder: an archive, read through its backend
};

// One version of a host file or directory: a listing read from another one is stale.
struct DosStamp {
  int64_t mtime_ns = 0;
  uint64_t size = 0;
  uint64_t inode = 0;
  uint64_t device = 0;
  bool operator==(const DosStamp&) const = default;
};

class Dos {
 public:
  explicit Dos(DosSetup setup);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // ---- drives and directories
  int current_drive() const { return current_drive_; }  // 0 = A:
  int SetCurrentDrive(int drive);                       // 0, or 15 for a drive that is not there
  // "C:\ART\SUB" for drive (-1 = current).
  std::string CurrentDirectory(int drive = -1) const;
  // Changes the directory (and, with a drive letter, the drive). "A:" alone changes the drive.
  int ChangeDirectory(std::string_view path);
  // Total bytes of drive (0 = A:), or -1; clamped below 2 GB.
  int32_t DiskSize(int drive) const;

  // ---- searches
  // Starts a search and returns its first entry; the search keeps the rest for FindNext.
  int FindFirst(std::string_view path_mask, uint8_t attributes, uint32_t& search,
                DosDirEntry& found);
  int FindNext(uint32_t search, DosDirEntry& found);

  // ---- files
  int OpenForReading(std::string_view path, int& handle);
  // Creates or empties a file of the current directory; see pc.h (Rewrite) for the name rules.
  int Create(std::string_view name, int& handle);
  // Reads up to size bytes; count gets the number read.
  int Read(int handle, uint8_t* data, uint32_t size, uint32_t& count);
  // Writes; count gets the number stored (fewer on a full disk, without an error, as DOS did).
  int Write(int handle, const uint8_t* data, uint32_t size, uint32_t& count);
  int Seek(int handle, uint32_t position);
  int Tell(int handle, uint32_t& position) const;
  int Size(int handle, uint32_t& size) const;
  // For a file being written: 31 when it cannot be completed (a write that failed, the data or
  // the rename refused by the host); what the name held before then stays.
  int Close(int handle);
  int Delete(std::string_view path);
  // At a normal end of the program: files still open for writing take their names, as DOS
  // closed them. Returns the host paths of those that could not be completed.
  std::vector<std::string> CommitOpenFiles();

  // The DOS path of a host path (for the program's own path); on drive C: when it lies there.
  std::string DosPathOfHost(const std::filesystem::path& host_path);

 private:
  // A directory: a host directory, or a folder of an archive that lies in one.
  struct Location {
    int drive = 0;
    std::vector<std::string> dos_parts;  // below the drive's root, DOS names
    std::filesystem::path host;          // the host directory (holding the archive, if any)
    BackendPath host_parts;              // the host directory below the drive's root
    std::filesystem::path archive;       // the archive's host file, or empty
    BackendPath inner;                   // the folder within the archive
  };
  struct OpenFile;
  struct Search {
    std::vector<DosDirEntry> entries;
    size_t next = 0;
  };
  struct Listing {
    DosStamp stamp;                    // of the host directory, or of the archive's file
    std::vector<DosDirEntry> entries;  // host byte order of names, "." and ".." first
  };
  // A listing belongs to a drive too: what its links may lead to depends on the drive's root.
  using ListingKey = std::pair<int, std::filesystem::path>;

  bool DriveExists(int drive) const;
  bool DriveReady(int drive) const;
  // Resolves a DOS path to a directory location; error 3 (or 15 / 21) when it does not lead to
  // one. With a file name at the end, name gets it (the last component is not resolved).
  int ResolveDirectory(std::string_view path, Location& location, std::string* name) const;
  // The listing of a directory (cached while the host directory or archive does not change).
  const std::vector<DosDirEntry>* ListDirectory(const Location& location) const;
  // The backend that holds a location's directory, and the directory's path within it; null
  // when the archive on the way cannot be read (any more).
  DirBackend* BackendOf(const Location& location, BackendPath& path) const;
  // The archive a location lies in, opened (or the one kept open, while its file is the same).
  ArchiveDir* OpenArchive(const Location& location, DosStamp& stamp) const;
  const DosDirEntry* FindEntry(const Location& location, std::string_view dos_name) const;
  int ResolveFile(std::string_view path, Location& directory, const DosDirEntry*& entry) const;
  void ForgetListing(const std::filesystem::path& host_directory) const;

  DosSetup setup_;
  std::array<std::string, 26> real_roots_;  // each root's real path; "" for none or the host's root
  int current_drive_ = 2;
  std::array<std::vector<std::string>, 26> current_parts_;  // each drive's current directory
  std::map<int, std::unique_ptr<OpenFile>> files_;
  std::map<uint32_t, Search> searches_;
  uint32_t next_search_ = 1;
  mutable std::map<ListingKey, Listing> listings_;
  std::array<std::unique_ptr<HostDir>, 26> host_dirs_;  // each mapped drive's host directory
  struct OpenArchiveDir {
    std::filesystem::path host_path;
    DosStamp stamp;
    std::unique_ptr<ArchiveDir> dir;
  };
  mutable OpenArchiveDir archive_;  // the archive last entered
};

}  // namespace pc
