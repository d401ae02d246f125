#include "platform/dos/safe_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace pc {
namespace {

namespace fs = std::filesystem;

// Room left for the prefix and the random suffix within a host name of 255 bytes.
constexpr size_t kMaxBaseLength = 200;
constexpr int kNameAttempts = 100;

std::string RandomSuffix() {
  uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits)) {
    static uint64_t counter = 0;
    bits = (static_cast<uint64_t>(getpid()) << 32) ^ ++counter;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
  return text;
}

// close() that tells whether the data reached the file (NFS and full disks report it there).
int CloseChecked(int fd) {
  if (::close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

}  // namespace

bool IsTemporaryName(std::string_view host_name) {
  return host_name.substr(0, kTemporaryPrefix.size()) == kTemporaryPrefix;
}

ReplacingFile::~ReplacingFile() {
  Abandon();
}

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : fd_(other.fd_),
      final_path_(std::move(other.final_path_)),
      temporary_path_(std::move(other.temporary_path_)) {
  other.fd_ = -1;
  other.temporary_path_.clear();
}

ReplacingFile& ReplacingFile::operator=(ReplacingFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    fd_ = other.fd_;
    final_path_ = std::move(other.final_path_);
    temporary_path_ = std::move(other.temporary_path_);
    other.fd_ = -1;
    other.temporary_path_.clear();
  }
  return *this;
}

int ReplacingFile::Open(const fs::path& final_path, mode_t mode) {
  Abandon();
  final_path_ = final_path;
  // The file replaced lends its permission bits (never through a link: the link itself would be
  // replaced, not what it points at).
  struct stat old {};
  const bool replacing = lstat(final_path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  std::string base = final_path.filename().string();
  if (base.size() > kMaxBaseLength) base.resize(kMaxBaseLength);
  const fs::path directory = final_path.parent_path();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const fs::path candidate =
        directory / (std::string(kTemporaryPrefix) + base + "." + RandomSuffix());
    // A new name gets mode less the umask from open(); a replaced file's bits are set after.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          replacing ? 0600 : mode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return errno;
    if (replacing && fchmod(fd, old.st_mode & 07777) != 0) {
      const int error = errno;
      ::close(fd);
      ::unlink(candidate.c_str());
      return error;
    }
    fd_ = fd;
    temporary_path_ = candidate;
    return 0;
  }
  return EEXIST;
}

int ReplacingFile::Commit() {
  if (fd_ < 0) return EBADF;
  int error = 0;
  if (fsync(fd_) != 0 && errno != EINVAL) error = errno;
  const int close_error = CloseChecked(fd_);
  fd_ = -1;
  if (error == 0) error = close_error;
  if (error == 0 && ::rename(temporary_path_.c_str(), final_path_.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary_path_.c_str());
    temporary_path_.clear();
    return error;
  }
  temporary_path_.clear();
  // The rename itself reaches the disk with the directory; a failure here loses nothing.
  const fs::path directory = final_path_.has_parent_path() ? final_path_.parent_path() : ".";
  if (const int dir_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      dir_fd >= 0) {
    fsync(dir_fd);
    ::close(dir_fd);
  }
  return 0;
}

void ReplacingFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_path_.empty()) ::unlink(temporary_path_.c_str());
  temporary_path_.clear();
}

}  // namespace pc
