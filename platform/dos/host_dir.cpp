#include "platform/dos/host_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/dos/safe_file.h"
#include "platform/pc.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

// True when a real path lies at or below a real root ("" = the host's root: everything does).
bool IsInside(std::string_view real_path, std::string_view real_root) {
  if (real_root.empty()) return true;
  if (real_path.substr(0, real_root.size()) != real_root) return false;
  return real_path.size() == real_root.size() || real_path[real_root.size()] == '/';
}

bool IsReadOnly(const std::string& host_path, const struct stat& st) {
  // No write permission bit at all is read-only even for root, who may write anything.
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(host_path.c_str(), W_OK) != 0;
}

}  // namespace

std::string RealRootOf(const std::string& root) {
  if (root.empty()) return {};
  char* real = realpath(root.c_str(), nullptr);
  std::string result = real != nullptr ? real : root;
  std::free(real);
  return result == "/" ? std::string() : result;
}

bool PathInside(const fs::path& host_path, std::string_view real_root) {
  if (real_root.empty()) return true;
  char* real = realpath(host_path.c_str(), nullptr);
  const bool inside = real != nullptr && IsInside(real, real_root);
  std::free(real);
  return inside;
}

bool OpenFileInside(int fd, std::string_view real_root) {
  if (real_root.empty()) return true;
  return PathInside("/proc/self/fd/" + std::to_string(fd), real_root);
}

int DosErrorOfHost(int host_errno) {
  switch (host_errno) {
    case ENOENT:
      return dos::kFileNotFound;
    case ENOTDIR:
      return dos::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos::kTooManyOpenFiles;
    case EROFS:
      return 19;  // the disk is write-protected
    default:
      return dos::kAccessDenied;
  }
}

// ---- reading a host file ------------------------------------------------------------------------
HostFileReader::~HostFileReader() {
  if (fd_ >= 0) ::close(fd_);
}

int HostFileReader::Read(uint8_t* data, uint32_t size, uint32_t& count) {
  count = 0;
  while (count < size) {
    const ssize_t got = ::read(fd_, data + count, size - count);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return dos::kAccessDenied;
    if (got == 0) break;
    count += static_cast<uint32_t>(got);
  }
  return 0;
}

int HostFileReader::Seek(uint32_t position) {
  return ::lseek(fd_, position, SEEK_SET) < 0 ? dos::kAccessDenied : 0;
}

int HostFileReader::Tell(uint32_t& position) const {
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) return dos::kAccessDenied;
  position = static_cast<uint32_t>(std::min<off_t>(at, 0xFFFFFFFF));
  return 0;
}

int HostFileReader::Size(uint32_t& size) const {
  struct stat st {};
  if (fstat(fd_, &st) != 0) return dos::kAccessDenied;
  size = static_cast<uint32_t>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
  return 0;
}

// ---- the backend --------------------------------------------------------------------------------
HostDir::HostDir(fs::path root) : root_(std::move(root)), real_root_(RealRootOf(root_.string())) {}

fs::path HostDir::HostPathOf(const BackendPath& directory) const {
  fs::path path = root_;
  for (const std::string& part : directory) path /= part;
  return path;
}

bool HostDir::EntryOf(const fs::path& host_path, const std::string& name,
                      BackendEntry& entry) const {
  struct stat st {};
  if (lstat(host_path.c_str(), &st) != 0) return false;  // gone already
  // A link counts as what it leads to, as long as that lies on the drive; a dangling link or one
  // leading out of the drive is not there for DOS.
  if (S_ISLNK(st.st_mode) &&
      (!PathInside(host_path, real_root_) || stat(host_path.c_str(), &st) != 0)) {
    return false;
  }
  entry = BackendEntry{name, 0, 0, DosTimeOfHost(st.st_mtim.tv_sec)};
  if (S_ISDIR(st.st_mode)) {
    entry.attr = dos::kDirectory;
  } else if (S_ISREG(st.st_mode)) {
    entry.attr = dos::kArchive;
    entry.size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
    if (IsReadOnly(host_path.string(), st)) entry.attr |= dos::kReadOnly;
  } else {
    return false;  // FIFOs, devices and sockets do not exist for DOS
  }
  if (name.front() == '.') entry.attr |= dos::kHidden;
  return true;
}

int HostDir::List(const BackendPath& directory, std::vector<BackendEntry>& entries) {
  entries.clear();
  const fs::path host = HostPathOf(directory);
  DIR* dir = opendir(host.c_str());
  if (dir == nullptr) return dos::kPathNotFound;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || IsTemporaryName(name)) continue;
    names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  entries.reserve(names.size());
  for (const std::string& name : names) {
    BackendEntry entry;
    if (EntryOf(host / name, name, entry)) entries.push_back(std::move(entry));
  }
  return 0;
}

int HostDir::Stat(const BackendPath& directory, const std::string& name, BackendEntry& entry) {
  const fs::path host = HostPathOf(directory);
  struct stat st {};
  if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return dos::kPathNotFound;
  if (IsTemporaryName(name) || !EntryOf(host / name, name, entry)) return dos::kFileNotFound;
  return 0;
}

int HostDir::OpenForReading(const BackendPath& directory, const std::string& name,
                            std::unique_ptr<FileReader>& reader) {
  // O_NONBLOCK: should the name have become a FIFO since the listing, opening must not wait.
  const fs::path host_path = HostPathOf(directory) / name;
  const int fd = ::open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return DosErrorOfHost(errno);
  auto file = std::make_unique<HostFileReader>(fd);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return dos::kAccessDenied;
  // Should a link have been planted under the name since the listing, what it leads to must
  // still lie on the drive.
  if (!OpenFileInside(fd, real_root_)) return dos::kFileNotFound;
  fcntl(fd, F_SETFL, 0);
  reader = std::move(file);
  return 0;
}

}  // namespace pc
