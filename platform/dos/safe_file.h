// Replacing a file as careful editors do: the new contents go into a temporary file beside the
// final name (made with O_EXCL, so it never follows a planted link), which is flushed to disk and
// renamed over the final name only when the writer commits. Until then, and on any failure, the
// file under the final name stays exactly as it was, and a new name is not created at all.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace pc {

// Every temporary name starts with this, so listings can leave such files out.
inline constexpr std::string_view kTemporaryPrefix = ".artscene-";

// True for a name made by ReplacingFile (hidden from DOS listings).
bool IsTemporaryName(std::string_view host_name);

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();  // abandons the temporary file unless it was committed
  ReplacingFile(ReplacingFile&& other) noexcept;
  ReplacingFile& operator=(ReplacingFile&& other) noexcept;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Makes the temporary file for final_path, open for writing. A replaced file keeps its
  // permission bits; a new one gets mode (less the umask). Returns 0 or the host's errno.
  int Open(const std::filesystem::path& final_path, mode_t mode = 0644);

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::filesystem::path& final_path() const { return final_path_; }
  const std::filesystem::path& temporary_path() const { return temporary_path_; }

  // Flushes the data to disk, closes the file and renames it over the final name. Returns 0, or
  // the errno of the step that failed; then the temporary file is gone and the final name holds
  // what it held before.
  int Commit();

  // Closes and removes the temporary file; the final name is untouched.
  void Abandon();

 private:
  int fd_ = -1;
  std::filesystem::path final_path_;
  std::filesystem::path temporary_path_;
};

}  // namespace pc
