#include "platform/host_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dos/archive_dir.h"
#include "platform/pc.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

// packview's credit switch: never a host path, even though it begins with "/".
constexpr std::string_view kCreditSwitch = "/#";
// The longest current directory DOS keeps: "C:\" and the rest, 63 characters.
constexpr size_t kMaxDosDirectoryLength = 63;

using Kind = HostArgument::Kind;

// What a resolved host path leads to, for a viewer. This is the one place that decides it: an
// archive is a folder, as the DOS layer shows it.
enum class EntryKind { kFolder, kFile, kArchive, kOther };

bool IsArchiveFile(const std::string& real_path) {
  const int fd = ::open(real_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool archive = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ArchiveDir::IsArchive(fd);
  ::close(fd);
  return archive;
}

EntryKind KindOfHostEntry(const std::string& real_path, const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return EntryKind::kFolder;
  if (S_ISREG(st.st_mode)) return IsArchiveFile(real_path) ? EntryKind::kArchive : EntryKind::kFile;
  return EntryKind::kOther;
}

// Written as DOS would have it: a drive letter, or a backslash anywhere.
bool IsDosStyle(std::string_view argument) {
  if (argument.find('\\') != std::string_view::npos) return true;
  return argument.size() >= 2 && argument[1] == ':' &&
         std::isalpha(static_cast<unsigned char>(argument[0])) != 0;
}

bool IsMask(std::string_view component) {
  return component.find_first_of("*?") != std::string_view::npos;
}

// The path for one line of standard error: control characters shown as '?'.
std::string Printable(std::string_view path) {
  std::string out(path);
  for (char& ch : out) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
  }
  return out;
}

HostArgument Refuse(std::string_view path, std::string_view why) {
  HostArgument result;
  result.kind = Kind::kRefused;
  result.error = Printable(path) + ": " + std::string(why);
  return result;
}

// The real path of path, or nothing with errno set.
std::optional<std::string> RealPath(const std::string& path) {
  if (path.size() >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return std::nullopt;
  }
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string result(resolved);
  std::free(resolved);
  return result;
}

// True when the real path lies at or below the real root.
bool Holds(const std::string& root, const std::string& path) {
  if (root == "/") return true;
  return path == root || (path.starts_with(root) && path[root.size()] == '/');
}

// The number of folders from root down to path (both real paths, root holding path).
size_t DepthBelow(const std::string& root, const std::string& path) {
  const fs::path relative = fs::path(path).lexically_relative(root);
  size_t depth = 0;
  for (const fs::path& part : relative) {
    if (part != "." && !part.empty()) ++depth;
  }
  return depth;
}

size_t DepthOfDosPath(std::string_view dos_path) {
  size_t depth = 0;
  for (size_t i = 3; i <= dos_path.size(); ++i) {
    if (i == dos_path.size() || dos_path[i] == '\\') ++depth;
  }
  return dos_path.size() > 3 ? depth : 0;
}

// Sets dos up to start in folder (a real path, or a folder inside an archive: the archive's real
// path and the folders within it): on the deepest drive holding it, or on a drive of its own
// (for an archive, of the folder holding it) where its DOS path would be too long or cannot be
// walked down to. False with why set when it cannot be reached.
bool StartIn(const std::string& folder, const std::string& archive, DosSetup& dos,
             char& mapped_drive, std::string& why) {
  const std::string host_folder =
      archive.empty() ? folder : fs::path(archive).parent_path().string();
  int drive = -1;
  std::string drive_root;
  for (int d = 0; d < 26; ++d) {
    if (dos.drive_roots[d].empty()) continue;
    const std::optional<std::string> root = RealPath(dos.drive_roots[d]);
    if (!root) continue;
    if (Holds(*root, host_folder) && (drive < 0 || root->size() > drive_root.size())) {
      drive = d;
      drive_root = *root;
    }
  }
  if (drive < 0) {
    why = "lies outside every drive (--drive maps one)";
    return false;
  }
  if (::access(host_folder.c_str(), R_OK | X_OK) != 0 ||
      (!archive.empty() && ::access(archive.c_str(), R_OK) != 0)) {
    why = std::strerror(errno);
    return false;
  }
  dos.drive_roots[drive] = drive_root;
  dos.host_working_directory = folder;
  // The DOS layer walks down by its own names; a walk cut short (a folder on the way that cannot
  // be listed) or a path longer than DOS keeps means the folder needs a drive of its own.
  const std::string dos_path = Dos(dos).CurrentDirectory();
  if (DepthOfDosPath(dos_path) == DepthBelow(drive_root, folder) &&
      dos_path.size() <= kMaxDosDirectoryLength) {
    return true;
  }
  for (int d = 2; d < 26; ++d) {
    if (!dos.drive_roots[d].empty()) continue;
    dos.drive_roots[d] = host_folder;
    mapped_drive = static_cast<char>('A' + d);
    return true;
  }
  why = "lies too deep for DOS and no drive letter is free to map to it";
  return false;
}

// The DOS name of the entry host_name of the folder dos starts in, or nothing.
std::optional<std::string> DosNameIn(const DosSetup& dos, const std::string& host_name) {
  Dos layer(dos);
  uint32_t search = 0;
  DosDirEntry entry;
  const uint8_t every_file = dos::kReadOnly | dos::kHidden | dos::kSysFile | dos::kArchive;
  for (int error = layer.FindFirst("*.*", every_file, search, entry); error == 0;
       error = layer.FindNext(search, entry)) {
    if (entry.host_name == host_name && (entry.attr & dos::kDirectory) == 0) return entry.dos_name;
  }
  return std::nullopt;
}

}  // namespace

HostArgument MapHostArgument(std::string_view argument, std::string_view home, DosSetup& dos) {
  HostArgument result;
  if (argument.empty() || argument == kCreditSwitch || IsDosStyle(argument)) return result;

  std::string path(argument);
  if ((argument == "~" || argument.starts_with("~/")) && !home.empty()) {
    path = std::string(home) + path.substr(1);
  }
  if (!path.starts_with('/')) path = dos.host_working_directory + "/" + path;

  // A folder followed by a mask: "packs/*.ANS". A mask alone stays a DOS mask.
  const size_t slash = path.rfind('/');
  const std::string_view last = std::string_view(path).substr(slash + 1);
  const bool mask = IsMask(last) && argument.find('/') != std::string_view::npos;
  const std::string target = mask ? path.substr(0, std::max<size_t>(slash, 1)) : path;

  std::optional<std::string> real = RealPath(target);
  // A path that leads on through a file ("pack.zip/SUB/FILE.ANS"): the names after it are an
  // archive's entries, when that file is an archive.
  std::vector<std::string> inner;
  for (fs::path prefix = target; !real && errno == ENOTDIR;) {
    const std::string name = prefix.filename().string();
    if (name == "..") return result;
    if (!name.empty() && name != ".") inner.insert(inner.begin(), name);
    const fs::path parent = prefix.parent_path();
    if (parent == prefix || parent.empty()) return result;
    prefix = parent;
    real = RealPath(prefix.string());
  }
  if (!real) {
    // A name that does not exist is the program's to look for, as typed.
    if (errno == ENOENT || errno == ENOTDIR) return result;
    return Refuse(argument, std::strerror(errno));
  }
  struct stat st {};
  if (::stat(real->c_str(), &st) != 0) return Refuse(argument, std::strerror(errno));
  EntryKind entry = KindOfHostEntry(*real, st);
  if (!inner.empty() && entry != EntryKind::kArchive) return result;
  std::string archive;
  std::string file_name = fs::path(*real).filename().string();
  std::string folder = *real;
  if (entry == EntryKind::kArchive) {
    // Into the archive by its entries' names: folders, and a file at the end.
    archive = *real;
    const int fd = ::open(real->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    std::unique_ptr<ArchiveDir> dir = fd < 0 ? nullptr : ArchiveDir::OpenFile(fd, st.st_mtime);
    if (dir == nullptr) return Refuse(argument, "the archive cannot be read");
    entry = EntryKind::kFolder;
    BackendPath within;
    for (size_t i = 0; i < inner.size(); ++i) {
      BackendEntry found;
      if (dir->Stat(within, inner[i], found) != 0) return result;  // the program's to look for
      if ((found.attr & dos::kDirectory) != 0) {
        within.push_back(inner[i]);
      } else if (i + 1 == inner.size()) {
        entry = EntryKind::kFile;
        file_name = inner[i];
      } else {
        return result;
      }
    }
    for (const std::string& part : within) folder += "/" + part;
  }
  if (entry == EntryKind::kOther || (mask && entry != EntryKind::kFolder)) {
    if (mask) return result;
    return Refuse(argument, "neither a file nor a folder");
  }

  const bool file = entry == EntryKind::kFile;
  if (file && archive.empty()) folder = fs::path(*real).parent_path().string();
  // Tried on a copy: a refused argument leaves the drives as they were.
  DosSetup start = dos;
  std::string why;
  if (!StartIn(folder, archive, start, result.mapped_drive, why)) return Refuse(argument, why);
  result.host_directory = folder;
  if (mask) {
    result.kind = Kind::kMask;
    result.dos_argument = std::string(last);
  } else if (file) {
    const std::optional<std::string> name = DosNameIn(start, file_name);
    if (!name) return Refuse(argument, "its folder cannot be listed");
    result.kind = Kind::kFile;
    result.dos_argument = *name;
  } else {
    result.kind = Kind::kDirectory;
  }
  dos = std::move(start);
  return result;
}

}  // namespace pc
