// A machine for the artview fuzz targets: C: is a scratch directory of its own, where each input
// is written as a file for the interpreter under test to open.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/machine.h"

namespace fuzz_support {

class ArtFileMachine {
 public:
  ArtFileMachine() {
    std::string pattern = (std::filesystem::temp_directory_path() / "artfuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    directory_ = pattern;
    pc::MachineSetup setup;
    setup.dos.drive_roots[2] = directory_.string();
    setup.dos.host_working_directory = directory_.string();
    machine_ = std::make_unique<pc::Machine>(std::move(setup));
    scope_ = std::make_unique<pc::MachineScope>(*machine_);
    machine_->Start();
  }
  ~ArtFileMachine() {
    scope_.reset();
    machine_.reset();
    std::error_code error;
    std::filesystem::remove_all(directory_, error);
  }
  ArtFileMachine(const ArtFileMachine&) = delete;
  ArtFileMachine& operator=(const ArtFileMachine&) = delete;

  // The input as the file FUZZ.ANS of the current directory.
  void WriteFile(const uint8_t* data, size_t size) {
    std::ofstream(directory_ / "FUZZ.ANS", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

 private:
  std::filesystem::path directory_;
  std::unique_ptr<pc::Machine> machine_;
  std::unique_ptr<pc::MachineScope> scope_;
};

}  // namespace fuzz_support
