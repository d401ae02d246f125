// A drive's host directory as a directory backend: the host's own folders and files below the
// drive's root, within its boundary. Only regular files and directories are there: FIFOs,
// devices, sockets, dangling links, links that lead out of the drive and the temporary files of
// safe_file.h are left out of listings and cannot be opened, and opening never blocks.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/dir_backend.h"

namespace pc {

// The real path of a drive's root, or "" when the root is the host's root (no boundary).
std::string RealRootOf(const std::string& root);
// True when what a host path leads to lies at or below a real root ("" = everything does).
bool PathInside(const std::filesystem::path& host_path, std::string_view real_root);
// True when an open file lies at or below a real root, by what the kernel holds for it.
bool OpenFileInside(int fd, std::string_view real_root);
// The DOS error for an errno of the host.
int DosErrorOfHost(int host_errno);

// A host file open for reading.
class HostFileReader final : public FileReader {
 public:
  explicit HostFileReader(int fd) : fd_(fd) {}
  ~HostFileReader() override;
  HostFileReader(const HostFileReader&) = delete;
  HostFileReader& operator=(const HostFileReader&) = delete;
  int Read(uint8_t* data, uint32_t size, uint32_t& count) override;
  int Seek(uint32_t position) override;
  int Tell(uint32_t& position) const override;
  int Size(uint32_t& size) const override;
  int fd() const { return fd_; }

 private:
  int fd_;
};

class HostDir final : public DirBackend {
 public:
  // root: the drive's host directory.
  explicit HostDir(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }
  const std::string& real_root() const { return real_root_; }
  std::filesystem::path HostPathOf(const BackendPath& directory) const;

  int List(const BackendPath& directory, std::vector<BackendEntry>& entries) override;
  int Stat(const BackendPath& directory, const std::string& name, BackendEntry& entry) override;
  int OpenForReading(const BackendPath& directory, const std::string& name,
                     std::unique_ptr<FileReader>& reader) override;
  bool read_only() const override { return false; }

 private:
  // An entry of a host directory as DOS may see it; false when it is not there for DOS.
  bool EntryOf(const std::filesystem::path& host_path, const std::string& name,
               BackendEntry& entry) const;

  std::filesystem::path root_;
  std::string real_root_;
};

}  // namespace pc
