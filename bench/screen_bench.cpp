// How fast stored screens decode, the scan-out composes a frame and the effects compute.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/composer.h"
#include "platform/machine.h"
#include "screen/crunch.h"
#include "screen/effects.h"
#include "screen/text_screen.h"

namespace {

// A crunched stream with the mix real screens have: colour changes, runs and literals.
std::vector<uint8_t> SampleStream() {
  // Seeded with a fixed value, so every run decodes the same stream. Each of the 25 rows fills
  // exactly 80 columns and ends with the byte 24.
  std::vector<uint8_t> stream;
  std::mt19937 random(1996);
  for (int row = 0; row < 25; ++row) {
    int column = 0;
    while (column < 80) {
      // A colour byte below 16 takes no column. A three-byte run (26, count n, 0xB1) takes n+1
      // columns, and the literal branch, half the draws, takes one column with 0xB0..0xB3.
      switch (random() % 4) {
        case 0:
          stream.push_back(static_cast<uint8_t>(random() % 16));
          break;
        case 1: {
          // n is capped at 79 minus the column, so a run never passes column 80. At column 76 a
          // draw of 7 becomes 3, and the column reaches 80.
          const int n = static_cast<int>(std::min<unsigned>(random() % 8, 79u - column));
          stream.insert(stream.end(), {26, static_cast<uint8_t>(n), 0xB1});
          column += n + 1;
          break;
        }
        default:
          stream.push_back(static_cast<uint8_t>(0xB0 + random() % 4));
          ++column;
          break;
      }
    }
    stream.push_back(24);
  }
  return stream;
}

void BM_UncrunchScreen(benchmark::State& state) {
  const std::vector<uint8_t> stream = SampleStream();
  std::vector<uint8_t> memory(65536);
  for (auto _ : state) {
    // The same 64 KB destination is decoded into at offset 0 on every pass.
    screen::UncrunchInto(stream, memory, 0);
    benchmark::DoNotOptimize(memory.data());
  }
  // Throughput counts the crunched input bytes, not the decoded screen.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
  state.counters["screens/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UncrunchScreen);

void BM_ComposeTextFrame(benchmark::State& state) {
  pc::MachineSetup setup;
  pc::Machine machine(std::move(setup));
  auto& memory = machine.vga().text_segment();
  std::mt19937 random(7);
  // 4000 random bytes: the 80x25 cells of the text page, characters and attributes alike.
  for (size_t i = 0; i < 4000; ++i) memory[i] = static_cast<uint8_t>(random());
  pc::RgbaImage image;
  int64_t frame = 0;
  for (auto _ : state) {
    // The frame number rises with every call.
    pc::ComposeDisplay(machine.vga(), frame++, image);
    benchmark::DoNotOptimize(image.pixels.data());
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComposeTextFrame);

// The heaviest melt: a page of character 255, 255 passes over 2000 cells, headless (its half
// second of waits passes in virtual time).
void BM_MeltFullPage(benchmark::State& state) {
  pc::Machine machine{pc::MachineSetup{}};
  pc::MachineScope scope(machine);
  for (auto _ : state) {
    auto page = screen::TextScreen();
    // Every even byte, each cell's character, is set back to 255 on every pass, so each pass melts
    // the same full page; the attributes stay as they are.
    for (size_t i = 0; i < page.size(); i += 2) page[i] = 255;
    screen::Melt();
    benchmark::DoNotOptimize(page.data());
  }
  state.counters["melts/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MeltFullPage);

}  // namespace
