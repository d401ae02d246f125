/*
 * Reads a host file into a zero-filled buffer of the format's largest module size, keeps the
 * file's length and runs pc::hsc::CheckModule on the bytes read. Reading one byte past that size
 * lets the check see a file too long for any module, while the copy into bytes stops at the
 * buffer's end.
 */
#include "tools/hscplay/module_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

namespace hscplay {

std::unique_ptr<ModuleFile> LoadModuleFile(const std::string& path, std::string& error) {
  std::error_code code;
  if (!std::filesystem::is_regular_file(path, code)) {
    error = std::filesystem::exists(path, code) ? "not a file" : "no such file";
    return nullptr;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot be read";
    return nullptr;
  }
  auto module = std::make_unique<ModuleFile>();
  // One byte more than the format's largest module tells an over-long file.
  std::vector<uint8_t> head(pc::hsc::kMaxModuleBytes + 1);
  file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  if (file.bad()) {
    error = "cannot be read";
    return nullptr;
  }
  // gcount is how much of head was filled. A short read at end of file sets failbit but not
  // badbit, so it is not an error.
  head.resize(static_cast<size_t>(file.gcount()));
  module->file_bytes = std::filesystem::file_size(path, code);
  // When the size cannot be read, or is smaller than what was read, the count of bytes read is
  // used.
  if (code || module->file_bytes < head.size()) module->file_bytes = head.size();
  std::copy_n(head.begin(), std::min(head.size(), module->bytes.size()), module->bytes.begin());
  module->check = pc::hsc::CheckModule(std::span<const uint8_t>(head));
  return module;
}

}  // namespace hscplay
