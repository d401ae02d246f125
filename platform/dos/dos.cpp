#include "platform/dos/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "platform/dos/archive_dir.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/host_dir.h"
#include "platform/dos/safe_file.h"
#include "platform/pc.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

// DOS kept at most this many files open (FILES= minus the five standard handles).
constexpr size_t kMaxOpenFiles = 15;
constexpr int kFirstHandle = 5;
// A search left unfinished is dropped once this many are newer (DOS kept the state in the DTA,
// so an abandoned search cost nothing; here it must not pile up either).
constexpr size_t kMaxSearches = 64;
// The longest current directory DOS keeps: 64 bytes with drive, "\" and the terminating zero.
constexpr size_t kMaxDirectoryLength = 63;
// Listings kept for directories not read again since (a large one holds about 100 bytes a name).
constexpr size_t kMaxListings = 16;
// The largest disk FAT16 could report: 65525 clusters of 32 KB, just below 2 GB.
constexpr int64_t kLargestDiskBytes = 65525LL * 32768;

bool IsSeparator(char ch) {
  return ch == '\\' || ch == '/';
}

int DriveOfLetter(char letter) {
  const int upper = std::toupper(static_cast<unsigned char>(letter));
  return upper >= 'A' && upper <= 'Z' ? upper - 'A' : -1;
}

uint32_t DosTimeOf(const struct stat& st) {
  return DosTimeOfHost(st.st_mtim.tv_sec);
}

int DosErrorOf(int host_errno) {
  return DosErrorOfHost(host_errno);
}

// What identifies one version of a host file or directory: a listing read from another is stale.
DosStamp StampOf(const struct stat& st) {
  return {static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
          static_cast<uint64_t>(st.st_size), static_cast<uint64_t>(st.st_ino),
          static_cast<uint64_t>(st.st_dev)};
}

// True when a host file that DOS lists is an archive shown as a folder. A file too small to be
// one costs nothing; any other one read of its first bytes.
bool IsArchiveFile(const fs::path& host_path, uint32_t size) {
  if (size < 22) return false;  // the smallest archive, an empty ZIP
  const int fd = ::open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool archive = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ArchiveDir::IsArchive(fd);
  ::close(fd);
  return archive;
}

}  // namespace

struct Dos::OpenFile {
  std::unique_ptr<FileReader> reader;  // a file being read, from whichever backend holds it
  int fd = -1;                         // a file written in place
  ReplacingFile replacement;           // a file being written under a temporary name
  bool writable = false;
  bool write_failed = false;  // a write stored less than it was given
  fs::path host_directory;
  int Fd() const { return replacement.is_open() ? replacement.fd() : fd; }
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }  // an uncommitted replacement removes its temporary file itself
};

DosSetup DefaultDosSetup() {
  DosSetup setup;
  setup.drive_roots[2] = "/";
  std::error_code error;
  const fs::path cwd = fs::current_path(error);
  setup.host_working_directory = error ? "/" : cwd.string();
  return setup;
}

Dos::Dos(DosSetup setup) : setup_(std::move(setup)) {
  for (int drive = 0; drive < 26; ++drive) {
    if (setup_.drive_roots[drive].empty()) continue;
    host_dirs_[drive] = std::make_unique<HostDir>(setup_.drive_roots[drive]);
    real_roots_[drive] = host_dirs_[drive]->real_root();
  }
  // The current drive is the one whose root holds the working directory (the deepest such root),
  // C: when none does; its current directory is the way down from the root, by DOS names.
  const fs::path cwd = fs::path(setup_.host_working_directory).lexically_normal();
  size_t best_length = 0;
  int best_drive = -1;
  for (int drive = 0; drive < 26; ++drive) {
    if (setup_.drive_roots[drive].empty()) continue;
    const fs::path root = fs::path(setup_.drive_roots[drive]).lexically_normal();
    const fs::path relative = cwd.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") continue;
    const size_t length = root.string().size();
    if (best_drive < 0 || length > best_length) {
      best_drive = drive;
      best_length = length;
    }
  }
  if (best_drive < 0) {
    current_drive_ = DriveExists(2) ? 2 : 0;
    return;
  }
  current_drive_ = best_drive;
  const fs::path root = fs::path(setup_.drive_roots[best_drive]).lexically_normal();
  Location location;
  location.drive = best_drive;
  location.host = root;
  for (const fs::path& part : cwd.lexically_relative(root)) {
    const std::string host_name = part.string();
    if (host_name == "." || host_name.empty()) continue;
    const auto* listing = ListDirectory(location);
    const DosDirEntry* found = nullptr;
    if (listing != nullptr) {
      for (const DosDirEntry& entry : *listing) {
        if (entry.host_name == host_name && (entry.attr & dos::kDirectory) != 0) found = &entry;
      }
    }
    if (found == nullptr) break;
    location.dos_parts.push_back(found->dos_name);
    // The launcher may start a program inside an archive ("pack.zip/SUB" below the root).
    if (!location.archive.empty()) {
      location.inner.push_back(host_name);
    } else if (found->archive) {
      location.archive = location.host / host_name;
    } else {
      location.host /= host_name;
      location.host_parts.push_back(host_name);
    }
  }
  current_parts_[best_drive] = location.dos_parts;
  while (CurrentDirectory().size() > kMaxDirectoryLength) current_parts_[best_drive].pop_back();
}

Dos::~Dos() = default;

bool Dos::DriveExists(int drive) const {
  return drive >= 0 && drive < 26 && (drive < 2 || !setup_.drive_roots[drive].empty());
}

bool Dos::DriveReady(int drive) const {
  return DriveExists(drive) && !setup_.drive_roots[drive].empty();
}

int Dos::SetCurrentDrive(int drive) {
  if (!DriveExists(drive)) return dos::kInvalidDrive;
  current_drive_ = drive;
  return 0;
}

std::string Dos::CurrentDirectory(int drive) const {
  if (drive < 0) drive = current_drive_;
  std::string path(1, static_cast<char>('A' + drive));
  path += ":";
  if (drive < 0 || drive >= 26 || current_parts_[drive].empty()) return path + "\\";
  for (const std::string& part : current_parts_[drive]) path += "\\" + part;
  return path;
}

int Dos::ResolveDirectory(std::string_view path, Location& location, std::string* name) const {
  location = Location{};
  location.drive = current_drive_;
  if (path.size() >= 2 && path[1] == ':') {
    location.drive = DriveOfLetter(path[0]);
    if (!DriveExists(location.drive)) return dos::kInvalidDrive;
    path.remove_prefix(2);
  }
  if (!DriveReady(location.drive)) return kDosDriveNotReady;
  std::vector<std::string> parts;
  if (path.empty() || !IsSeparator(path.front())) parts = current_parts_[location.drive];
  // The components, and the last one apart when it names a file.
  std::vector<std::string> components;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    components.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  if (name != nullptr) {
    *name = components.back();
    components.pop_back();
  }
  for (const std::string& component : components) {
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (parts.empty()) return dos::kPathNotFound;
      parts.pop_back();
      continue;
    }
    if (component.find_first_of("*?:") != std::string::npos) return dos::kPathNotFound;
    parts.push_back(DosNameOfComponent(component));
  }
  // Walk down by DOS names, so ".." above was taken by name, never through a link. An archive
  // on the way is a folder of its own backend; below it, its folders.
  location.host = fs::path(setup_.drive_roots[location.drive]);
  for (const std::string& part : parts) {
    const DosDirEntry* entry = FindEntry(location, part);
    if (entry == nullptr || (entry->attr & dos::kDirectory) == 0) return dos::kPathNotFound;
    location.dos_parts.push_back(entry->dos_name);
    if (!location.archive.empty()) {
      location.inner.push_back(entry->host_name);
    } else if (entry->archive) {
      location.archive = location.host / entry->host_name;
    } else {
      location.host /= entry->host_name;
      location.host_parts.push_back(entry->host_name);
    }
  }
  return 0;
}

ArchiveDir* Dos::OpenArchive(const Location& location, DosStamp& stamp) const {
  struct stat st {};
  if (stat(location.archive.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  stamp = StampOf(st);
  if (archive_.dir != nullptr && archive_.host_path == location.archive &&
      archive_.stamp == stamp) {
    return archive_.dir.get();
  }
  // One archive is kept open at a time: the unpacked data it keeps for reuse stays within its
  // bound for the whole DOS.
  archive_ = {};
  const int fd = ::open(location.archive.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      !OpenFileInside(fd, real_roots_[location.drive])) {
    ::close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, 0);
  stamp = StampOf(st);
  auto dir = ArchiveDir::OpenFile(fd, st.st_mtim.tv_sec);
  if (dir == nullptr) return nullptr;
  archive_ = {location.archive, stamp, std::move(dir)};
  return archive_.dir.get();
}

DirBackend* Dos::BackendOf(const Location& location, BackendPath& path) const {
  if (location.archive.empty()) {
    path = location.host_parts;
    return host_dirs_[location.drive].get();
  }
  path = location.inner;
  DosStamp stamp;
  return OpenArchive(location, stamp);
}

const std::vector<DosDirEntry>* Dos::ListDirectory(const Location& location) const {
  DirBackend* backend = nullptr;
  BackendPath path;
  DosStamp stamp;
  fs::path key_path;
  uint32_t time = 0;
  if (location.archive.empty()) {
    struct stat dir_stat {};
    if (stat(location.host.c_str(), &dir_stat) != 0 || !S_ISDIR(dir_stat.st_mode)) return nullptr;
    stamp = StampOf(dir_stat);
    backend = host_dirs_[location.drive].get();
    path = location.host_parts;
    key_path = location.host;
    time = DosTimeOf(dir_stat);
  } else {
    // Inside an archive: listed again only when the archive file changes.
    backend = OpenArchive(location, stamp);
    path = location.inner;
    key_path = location.archive;
    for (const std::string& part : location.inner) key_path /= part;
    time = DosTimeOfHost(static_cast<time_t>(stamp.mtime_ns / 1'000'000'000));
  }
  if (backend == nullptr) return nullptr;
  const ListingKey key{location.drive, key_path};
  auto cached = listings_.find(key);
  if (cached != listings_.end() && cached->second.stamp == stamp) return &cached->second.entries;

  std::vector<BackendEntry> entries;
  if (backend->List(path, entries) != 0) return nullptr;
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const BackendEntry& entry : entries) names.push_back(entry.name);
  const std::vector<std::string> dos_names = DosNamesOf(names);

  Listing listing;
  listing.stamp = stamp;
  if (!location.dos_parts.empty()) {
    // "." and ".." lead DOS's listing of every directory but a root.
    listing.entries.push_back({".", ".", dos::kDirectory, 0, time});
    listing.entries.push_back({"..", "..", dos::kDirectory, 0, time});
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const BackendEntry& from = entries[i];
    DosDirEntry entry{dos_names[i], from.name, from.attr, from.size, from.time};
    // A host file that is an archive is a folder (archives inside archives stay files).
    if (location.archive.empty() && (from.attr & dos::kDirectory) == 0 &&
        IsArchiveFile(location.host / from.name, from.size)) {
      entry.attr = dos::kDirectory | (from.attr & dos::kHidden);
      entry.size = 0;
      entry.archive = true;
    }
    listing.entries.push_back(std::move(entry));
  }
  listings_.erase(key);
  if (listings_.size() >= kMaxListings) listings_.erase(listings_.begin());
  auto& stored = listings_[key] = std::move(listing);
  return &stored.entries;
}

void Dos::ForgetListing(const fs::path& host_directory) const {
  // The same host directory may be listed on several drives.
  std::erase_if(listings_, [&](const auto& item) { return item.first.second == host_directory; });
}

const DosDirEntry* Dos::FindEntry(const Location& location, std::string_view dos_name) const {
  const auto* listing = ListDirectory(location);
  if (listing == nullptr) return nullptr;
  for (const DosDirEntry& entry : *listing) {
    if (entry.dos_name == dos_name) return &entry;
  }
  return nullptr;
}

int Dos::ChangeDirectory(std::string_view path) {
  if (path.empty()) return dos::kPathNotFound;
  if (path.size() == 2 && path[1] == ':') {
    // A drive alone: select it, if there is a disk in it.
    const int drive = DriveOfLetter(path[0]);
    if (!DriveExists(drive)) return dos::kInvalidDrive;
    if (!DriveReady(drive)) return kDosDriveNotReady;
    current_drive_ = drive;
    return 0;
  }
  Location location;
  if (const int error = ResolveDirectory(path, location, nullptr); error != 0) return error;
  if (ListDirectory(location) == nullptr) return dos::kPathNotFound;  // not even readable
  std::string dos_path = "X:";
  for (const std::string& part : location.dos_parts) dos_path += "\\" + part;
  if (dos_path.size() > kMaxDirectoryLength) return dos::kPathNotFound;
  current_parts_[location.drive] = location.dos_parts;
  if (path.size() >= 2 && path[1] == ':') current_drive_ = location.drive;
  return 0;
}

int32_t Dos::DiskSize(int drive) const {
  if (!DriveReady(drive)) return -1;
  struct statvfs info {};
  if (statvfs(setup_.drive_roots[drive].c_str(), &info) != 0) return -1;
  const uint64_t unit = info.f_frsize;
  if (unit != 0 && info.f_blocks > static_cast<uint64_t>(kLargestDiskBytes) / unit) {
    return static_cast<int32_t>(kLargestDiskBytes);
  }
  return static_cast<int32_t>(info.f_blocks * unit);
}

int Dos::FindFirst(std::string_view path_mask, uint8_t attributes, uint32_t& search,
                   DosDirEntry& found) {
  Location location;
  std::string mask;
  if (const int error = ResolveDirectory(path_mask, location, &mask); error != 0) {
    return error == dos::kInvalidDrive ? dos::kPathNotFound : error;
  }
  const auto* listing = ListDirectory(location);
  if (listing == nullptr) return dos::kPathNotFound;
  Search result;
  if (attributes == dos::kVolumeId) {
    // Only the volume label is asked for, and these disks have none.
  } else if (!mask.empty()) {
    const FcbName pattern = FcbPatternOf(mask);
    // Hidden, system and directory entries come only when asked for; the rest always do.
    const uint8_t special = dos::kHidden | dos::kSysFile | dos::kDirectory;
    for (const DosDirEntry& entry : *listing) {
      if ((entry.attr & special & ~attributes) != 0) continue;
      if (MatchesFcbPattern(pattern, entry.dos_name)) result.entries.push_back(entry);
    }
  }
  if (result.entries.empty()) return dos::kNoMoreFiles;
  while (searches_.size() >= kMaxSearches) searches_.erase(searches_.begin());
  search = next_search_++;
  if (next_search_ == 0) next_search_ = 1;
  searches_[search] = std::move(result);
  return FindNext(search, found);
}

int Dos::FindNext(uint32_t search, DosDirEntry& found) {
  auto it = searches_.find(search);
  if (it == searches_.end()) return dos::kNoMoreFiles;
  Search& state = it->second;
  if (state.next >= state.entries.size()) {
    searches_.erase(it);
    return dos::kNoMoreFiles;
  }
  found = state.entries[state.next++];
  return 0;
}

int Dos::ResolveFile(std::string_view path, Location& directory, const DosDirEntry*& entry) const {
  std::string name;
  if (const int error = ResolveDirectory(path, directory, &name); error != 0) return error;
  if (name.empty() || name.find_first_of("*?") != std::string::npos) return dos::kFileNotFound;
  entry = FindEntry(directory, DosNameOfComponent(name));
  return entry == nullptr ? dos::kFileNotFound : 0;
}

int Dos::OpenForReading(std::string_view path, int& handle) {
  Location directory;
  const DosDirEntry* entry = nullptr;
  if (const int error = ResolveFile(path, directory, entry); error != 0) return error;
  if ((entry->attr & dos::kDirectory) != 0) return dos::kAccessDenied;
  if (files_.size() >= kMaxOpenFiles) return dos::kTooManyOpenFiles;
  const std::string host_name = entry->host_name;
  BackendPath backend_path;
  DirBackend* backend = BackendOf(directory, backend_path);
  if (backend == nullptr) return dos::kPathNotFound;
  auto file = std::make_unique<OpenFile>();
  file->host_directory = directory.host;
  if (const int error = backend->OpenForReading(backend_path, host_name, file->reader);
      error != 0) {
    return error;
  }
  handle = kFirstHandle;
  while (files_.count(handle) != 0) ++handle;
  files_[handle] = std::move(file);
  return 0;
}

int Dos::Create(std::string_view name, int& handle) {
  // Only a plain name of the current directory: nothing typed can make it land elsewhere.
  const size_t dot = name.find('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  auto valid = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(),
                       [](char ch) { return IsDosNameChar(static_cast<unsigned char>(ch)); });
  };
  if (stem.empty() || !valid(stem) || !valid(extension)) return dos::kPathNotFound;
  if (!DriveReady(current_drive_)) return kDosDriveNotReady;
  Location directory;
  if (ResolveDirectory("", directory, nullptr) != 0) return dos::kPathNotFound;
  if (files_.size() >= kMaxOpenFiles) return dos::kTooManyOpenFiles;
  // An archive is a write-protected disk.
  if (setup_.write_protect || !directory.archive.empty()) return kDosWriteProtected;

  // DOS cuts over-long parts; the host file keeps the spelling the program used (in UTF-8).
  std::string spelling(stem.substr(0, 8));
  if (dot != std::string_view::npos) spelling += "." + std::string(extension.substr(0, 3));
  std::string host_name = HostSpellingOf(spelling);
  const DosDirEntry* existing = FindEntry(directory, DosNameOfComponent(spelling));
  if (existing != nullptr) {
    if ((existing->attr & (dos::kDirectory | dos::kReadOnly)) != 0) return dos::kAccessDenied;
    host_name = existing->host_name;
  }
  const fs::path host_path = directory.host / host_name;
  // Only a regular file is ever replaced: a link (even one DOS shows as a file), a FIFO or a
  // device under the name is left alone, and nothing is written through it.
  struct stat st {};
  if (lstat(host_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return dos::kAccessDenied;

  auto file = std::make_unique<OpenFile>();
  file->writable = true;
  file->host_directory = directory.host;
  // The new contents go to a temporary file that replaces the name when the file is closed.
  if (const int error = file->replacement.Open(host_path); error != 0) {
    // A directory that allows no new file but holds a writable one: that file is written in place.
    if (existing == nullptr || (error != EACCES && error != EPERM)) return DosErrorOf(error);
    file->fd = ::open(host_path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file->fd < 0) return DosErrorOf(errno);
    if (fstat(file->fd, &st) != 0 || !S_ISREG(st.st_mode)) return dos::kAccessDenied;
    fcntl(file->fd, F_SETFL, 0);
  }
  ForgetListing(directory.host);
  handle = kFirstHandle;
  while (files_.count(handle) != 0) ++handle;
  files_[handle] = std::move(file);
  return 0;
}

int Dos::Read(int handle, uint8_t* data, uint32_t size, uint32_t& count) {
  count = 0;
  auto it = files_.find(handle);
  if (it == files_.end()) return dos::kInvalidHandle;
  if (setup_.read_fault) return kDosReadFault;
  if (it->second->reader) return it->second->reader->Read(data, size, count);
  while (count < size) {
    const ssize_t got = ::read(it->second->Fd(), data + count, size - count);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return dos::kAccessDenied;
    if (got == 0) break;
    count += static_cast<uint32_t>(got);
  }
  return 0;
}

int Dos::Write(int handle, const uint8_t* data, uint32_t size, uint32_t& count) {
  count = 0;
  auto it = files_.find(handle);
  if (it == files_.end()) return dos::kInvalidHandle;
  if (!it->second->writable) return dos::kAccessDenied;
  if (setup_.write_protect) return kDosWriteProtected;
  OpenFile& file = *it->second;
  if (setup_.full_disk) {
    file.write_failed = size > 0;
    return 0;  // DOS wrote what fitted: nothing
  }
  while (count < size) {
    const ssize_t put = ::write(file.Fd(), data + count, size - count);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) file.write_failed = true;
    if (put < 0 && (errno == ENOSPC || errno == EDQUOT)) return 0;
    if (put < 0) return dos::kAccessDenied;
    count += static_cast<uint32_t>(put);
  }
  ForgetListing(it->second->host_directory);
  return 0;
}

int Dos::Seek(int handle, uint32_t position) {
  auto it = files_.find(handle);
  if (it == files_.end()) return dos::kInvalidHandle;
  if (it->second->reader) return it->second->reader->Seek(position);
  if (::lseek(it->second->Fd(), position, SEEK_SET) < 0) return dos::kAccessDenied;
  return 0;
}

int Dos::Tell(int handle, uint32_t& position) const {
  auto it = files_.find(handle);
  if (it == files_.end()) return dos::kInvalidHandle;
  if (it->second->reader) return it->second->reader->Tell(position);
  const off_t at = ::lseek(it->second->Fd(), 0, SEEK_CUR);
  if (at < 0) return dos::kAccessDenied;
  position = static_cast<uint32_t>(std::min<off_t>(at, 0xFFFFFFFF));
  return 0;
}

int Dos::Size(int handle, uint32_t& size) const {
  auto it = files_.find(handle);
  if (it == files_.end()) return dos::kInvalidHandle;
  if (it->second->reader) return it->second->reader->Size(size);
  struct stat st {};
  if (fstat(it->second->Fd(), &st) != 0) return dos::kAccessDenied;
  size = static_cast<uint32_t>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
  return 0;
}

int Dos::Close(int handle) {
  auto it = files_.find(handle);
  if (it == files_.end()) return dos::kInvalidHandle;
  const std::unique_ptr<OpenFile> file = std::move(it->second);
  files_.erase(it);
  if (file->replacement.is_open()) {
    // A file whose writing failed, or whose close fails, never replaces what was there.
    if (file->write_failed || setup_.close_fault) {
      file->replacement.Abandon();
      return kDosGeneralFailure;
    }
    const int error = file->replacement.Commit();
    ForgetListing(file->host_directory);
    return error != 0 ? kDosGeneralFailure : 0;
  }
  const int fd = std::exchange(file->fd, -1);
  const bool closed = ::close(fd) == 0 || errno == EINTR;
  if (!closed && file->writable) return kDosGeneralFailure;
  return setup_.close_fault ? kDosGeneralFailure : 0;
}

std::vector<std::string> Dos::CommitOpenFiles() {
  std::vector<std::string> failed;
  for (auto& [handle, file] : files_) {
    if (!file->replacement.is_open()) continue;
    const fs::path name = file->replacement.final_path();
    if (file->write_failed || file->replacement.Commit() != 0) failed.push_back(name.string());
    ForgetListing(file->host_directory);
  }
  files_.clear();
  return failed;
}

int Dos::Delete(std::string_view path) {
  Location directory;
  const DosDirEntry* entry = nullptr;
  if (const int error = ResolveFile(path, directory, entry); error != 0) return error;
  if ((entry->attr & (dos::kDirectory | dos::kReadOnly)) != 0) return dos::kAccessDenied;
  if (setup_.write_protect || !directory.archive.empty()) return kDosWriteProtected;
  const fs::path host_path = directory.host / entry->host_name;
  ForgetListing(directory.host);
  if (::unlink(host_path.c_str()) != 0) return DosErrorOf(errno);
  return 0;
}

std::string Dos::DosPathOfHost(const fs::path& host_path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(host_path, error).lexically_normal();
  // C: and the drives after it first, A: and B: last.
  for (int step = 0; step < 26; ++step) {
    const int drive = (step + 2) % 26;
    if (setup_.drive_roots[drive].empty()) continue;
    const fs::path root = fs::path(setup_.drive_roots[drive]).lexically_normal();
    const fs::path relative = absolute.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") continue;
    std::string dos = std::string(1, static_cast<char>('A' + drive)) + ":";
    Location location;
    location.drive = drive;
    location.host = root;
    for (const fs::path& part : relative) {
      const std::string name = part.string();
      if (name == "." || name.empty()) continue;
      std::string dos_name = DosNameOfComponent(name);
      bool archive = false;
      if (const auto* listing = ListDirectory(location)) {
        for (const DosDirEntry& entry : *listing) {
          if (entry.host_name != name) continue;
          dos_name = entry.dos_name;
          archive = entry.archive;
        }
      }
      dos += "\\" + dos_name;
      location.dos_parts.push_back(dos_name);
      // A path may lead on into an archive, by its entries' names.
      if (!location.archive.empty()) {
        location.inner.push_back(name);
      } else if (archive) {
        location.archive = location.host / name;
      } else {
        location.host /= name;
        location.host_parts.push_back(name);
      }
    }
    return dos.size() == 2 ? dos + "\\" : dos;
  }
  return "C:\\" + DosNameOfComponent(absolute.filename().string());
}

}  // namespace pc
