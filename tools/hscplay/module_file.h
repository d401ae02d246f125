// hscplay's loader: an HSC module file read from the host, as DOS would have read it into a
// buffer of the format's largest size. It reads the host file directly, outside the emulated PC,
// and is hscplay's only such place.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/hsc_module.h"

namespace hscplay {

struct ModuleFile {
  // The file's bytes, zeros after its end: the kit reads at most this far.
  std::array<uint8_t, pc::hsc::kMaxModuleBytes> bytes{};
  uint64_t file_bytes = 0;
  pc::hsc::ModuleCheck check;  // of the file as it is
};

// Reads the file; nothing and a reason in error when it cannot be read. Only regular files are
// opened, so a name of a FIFO or a device never blocks.
std::unique_ptr<ModuleFile> LoadModuleFile(const std::string& path, std::string& error);

}  // namespace hscplay
