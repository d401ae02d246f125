// The DOS layer on a large directory: the first listing of 10 000 files (every name stat'ed and
// given its 8.3 form), a search through them once the listing is known, and artview's scan.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "browser/browser.h"
#include "platform/machine.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 10'000;

// A directory of long host names (each needs an alias), made once for the whole run.
const fs::path& LargeDirectory() {
  static const fs::path directory = [] {
    std::string pattern = (fs::temp_directory_path() / "dos-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    for (int i = 0; i < kFiles; ++i) {
      std::ofstream(fs::path(pattern) / ("artwork number " + std::to_string(i) + ".ansi")) << "x";
    }
    std::atexit([] { fs::remove_all(LargeDirectory()); });
    return fs::path(pattern);
  }();
  return directory;
}

std::unique_ptr<pc::Machine> MachineIn(const fs::path& directory) {
  pc::MachineSetup setup;
  setup.dos.drive_roots[2] = directory.string();
  setup.dos.host_working_directory = directory.string();
  setup.current_directory = "C:\\";
  return std::make_unique<pc::Machine>(std::move(setup));
}

int SearchAll() {
  int found = 0;
  pc::dos::SearchRec rec;
  for (int error = pc::dos::FindFirst("*.*", 0, rec); error == 0; error = pc::dos::FindNext(rec)) {
    ++found;
  }
  return found;
}

void BM_FirstListing(benchmark::State& state) {
  const fs::path& directory = LargeDirectory();
  for (auto _ : state) {
    auto machine = MachineIn(directory);  // a new DOS: nothing listed yet
    pc::MachineScope scope(*machine);
    benchmark::DoNotOptimize(SearchAll());
  }
  state.counters["files"] = kFiles;
}
BENCHMARK(BM_FirstListing)->Unit(benchmark::kMillisecond);

void BM_SearchKnownListing(benchmark::State& state) {
  auto machine = MachineIn(LargeDirectory());
  pc::MachineScope scope(*machine);
  SearchAll();
  for (auto _ : state) benchmark::DoNotOptimize(SearchAll());
  state.counters["files"] = kFiles;
}
BENCHMARK(BM_SearchKnownListing)->Unit(benchmark::kMillisecond);

void BM_ScanDirectory(benchmark::State& state) {
  auto machine = MachineIn(LargeDirectory());
  pc::MachineScope scope(*machine);
  browser::Context().file_mask = std::string_view("*.*");
  browser::Context().last_drive = 'C';
  browser::ScanDirectory();
  for (auto _ : state) browser::ScanDirectory();
  state.counters["entries"] = browser::Context().entry_count;
}
BENCHMARK(BM_ScanDirectory)->Unit(benchmark::kMillisecond);

}  // namespace
