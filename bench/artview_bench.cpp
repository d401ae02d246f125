// artview's views on big files: bytes per second of each ANSI interpreter, and the time from
// Enter to the first frame of each view, for 1 MB of art (and the interpreters on 100 MB).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "artview/ansi_loader.h"
#include "artview/shell.h"
#include "artview/text_art_renderer.h"
#include "artview/xms.h"
#include "browser/entry_table.h"
#include "platform/machine.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Directory() {
  static const fs::path directory = [] {
    std::string pattern = (fs::temp_directory_path() / "artview-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] { fs::remove_all(Directory()); });
    return fs::path(pattern);
  }();
  return directory;
}

// Colourful shaded rows, the cursor sent home every 100 rows so that both interpreters read
// every byte (neither reaches its last row).
std::string ArtBlock() {
  std::string art;
  const char* shades[] = {"\xb0", "\xb1", "\xb2", "\xdb", "\xdc", "\xdf"};
  for (int row = 0; row < 100; ++row) {
    for (int run = 0; run < 8; ++run) {
      art += "\x1b[0;" + std::string(run % 2 ? "1;" : "") + std::to_string(30 + (row + run) % 8) +
             ";" + std::to_string(40 + run % 8) + "m";
      for (int i = 0; i < 10; ++i) art += shades[(row + run + i) % 6];
    }
    art += "\r\n";
  }
  return art + "\x1b[1;1H";
}

const std::string& ArtFile(int megabytes) {
  static std::map<int, std::string> names;
  std::string& name = names[megabytes];
  if (name.empty()) {
    name = "ART" + std::to_string(megabytes) + ".ANS";
    const std::string block = ArtBlock();
    std::ofstream file(Directory() / name, std::ios::binary);
    for (size_t written = 0; written < static_cast<size_t>(megabytes) << 20;
         written += block.size()) {
      file << block;
    }
  }
  return name;
}

std::unique_ptr<pc::Machine> NewMachine() {
  pc::MachineSetup setup;
  setup.dos.drive_roots[2] = Directory().string();
  setup.dos.host_working_directory = Directory().string();
  auto machine = std::make_unique<pc::Machine>(std::move(setup));
  return machine;
}

void BM_LoadAnsi(benchmark::State& state) {
  const std::string& name = ArtFile(static_cast<int>(state.range(0)));
  auto machine = NewMachine();
  pc::MachineScope scope(*machine);
  machine->Start();
  for (auto _ : state) {
    artview::FileReader reader;
    artview::CellBuffer buffer;
    artview::OpenReader(reader, name);
    artview::InitBuffer(buffer);
    artview::LoadAnsi(reader, buffer);
    artview::CloseReader(reader);
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(fs::file_size(Directory() / name)));
}
BENCHMARK(BM_LoadAnsi)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAnsi)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RenderTextArt(benchmark::State& state) {
  const std::string& name = ArtFile(static_cast<int>(state.range(0)));
  auto machine = NewMachine();
  pc::MachineScope scope(*machine);
  machine->Start();
  artview::XmsDetect();
  const uint16_t handle = artview::XmsAllocate(626);
  for (auto _ : state) {
    int32_t line_count = 0;
    artview::RenderTextArt({handle}, name, 80, 2000, line_count, false);
    benchmark::DoNotOptimize(line_count);
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(fs::file_size(Directory() / name)));
}
BENCHMARK(BM_RenderTextArt)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTextArt)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

// Enter to the first frame: ViewFile runs until the view has drawn and waits for its first key
// (with no keys to give, the machine then ends the run).
void BM_EnterToFirstFrame(benchmark::State& state) {
  const std::string& name = ArtFile(1);
  for (auto _ : state) {
    auto machine = NewMachine();
    pc::MachineScope scope(*machine);
    machine->Start();
    artview::XmsDetect();
    browser::Browsing& b = browser::Context();
    b = browser::Browsing{};
    b.selected_name = name;
    b.view_mode = static_cast<uint8_t>(state.range(0));
    const int64_t start_ns = machine->now_ns();
    const auto start = std::chrono::steady_clock::now();
    bool waiting_for_a_key = false;
    try {
      artview::ViewFile();
    } catch (const pc::ProgramEnd& end) {
      waiting_for_a_key = end.cause == pc::ProgramEnd::Cause::kPlatformStop;
    }
    if (!waiting_for_a_key) state.SkipWithError("the view did not stop at its first key");
    // The emulated time the view took: what a person at a live front end waits.
    state.counters["emulated_ms"] = static_cast<double>(machine->now_ns() - start_ns) / 1e6;
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_EnterToFirstFrame)
    ->ArgName("mode")
    ->DenseRange(1, 4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
