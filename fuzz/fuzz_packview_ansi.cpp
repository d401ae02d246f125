// packview's loading and ANSI interpreter on any file: the bytes are written to a file of a
// scratch drive and loaded as the viewer loads it, into the text-memory canvas. The interpreter's
// state carries over from one input to the next, as it does between files. The first call draws
// a known file and checks the canvas, so that a run shows this target reaches its own loader.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "browser/browser.h"
#include "packview/ansi.h"
#include "packview/viewer.h"
#include "platform/machine.h"

namespace {

// Made once and left alive to the end, so that the exit handler can still remove it.
const std::filesystem::path& ScratchDrive() {
  static const std::filesystem::path* const path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "pvfuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return new std::filesystem::path(pattern);
  }();
  static const bool cleanup = [] {
    return std::atexit([] {
             std::error_code error;
             std::filesystem::remove_all(*path, error);
           }) == 0;
  }();
  (void)cleanup;
  return *path;
}

pc::Machine& TheMachine() {
  static std::unique_ptr<pc::Machine> machine;
  static std::unique_ptr<pc::MachineScope> scope;
  if (!machine) {
    pc::MachineSetup setup;
    setup.dos.drive_roots[2] = ScratchDrive().string();
    setup.dos.host_working_directory = ScratchDrive().string();
    machine = std::make_unique<pc::Machine>(std::move(setup));
    scope = std::make_unique<pc::MachineScope>(*machine);
    machine->Start();
  }
  return *machine;
}

void Load(const uint8_t* data, size_t size) {
  std::ofstream(ScratchDrive() / "FUZZ.ANS", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  browser::ClearVideoMemory();
  try {
    packview::LoadArt("FUZZ.ANS");
  } catch (const pc::ProgramEnd&) {
    // A run-time error ends a program; here it ends only this input.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TheMachine();
  static const bool reached = [] {
    const uint8_t probe[] = "\x1b[0mP";
    Load(probe, sizeof probe - 1);
    const auto canvas = pc::Segment(0xB800);
    if (canvas[0] != 'P' || canvas[1] != 0x07) __builtin_trap();
    std::fprintf(stderr, "fuzz_packview_ansi: LoadArt drew its probe\n");
    return true;
  }();
  (void)reached;
  Load(data, size);
  const packview::AnsiInterpreter& a = packview::Ansi();
  if (a.state > 2 || a.bell_ms > packview::kBellBudgetMs + 75) __builtin_trap();
  return 0;
}
