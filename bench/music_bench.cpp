// The music kit's cost per emulator: CPU time to make one second of appgen's song at 44.1 kHz
// (the benchmark's time is CPU time per second of audio), and how far each emulator's sound lies
// from Nuked OPL3's, the most faithful of them (the mean deviation of the 10 ms envelope, over
// the song's first 20 seconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/songs/appgen.h"
#include "platform/audio/hsc_kit.h"

namespace {

using pc::hsc::Kit;
using pc::hsc::OplEmulator;

constexpr int kRate = 44'100;

std::vector<int32_t> Render(OplEmulator emulator, int seconds) {
  Kit kit(emulator, kRate);
  kit.SetData(appgen_assets::kAppgenSong.data());
  kit.Start();
  std::vector<int32_t> mix(static_cast<size_t>(kRate * seconds), 0);
  kit.Mix(mix.data(), mix.size());
  return mix;
}

double Db(double ratio) {
  return 20 * std::log10(std::max(ratio, 1e-9));
}

void BM_SongSecond(benchmark::State& state) {
  const auto emulator = static_cast<OplEmulator>(state.range(0));
  state.SetLabel(pc::hsc::OplEmulatorName(emulator));
  {
    // Sample by sample the emulators differ in phase; what is heard is the envelope of each
    // 10 ms, compared level for level (after matching the overall levels).
    const std::vector<int32_t> nuked = Render(OplEmulator::kNuked, 20);
    const std::vector<int32_t> other = Render(emulator, 20);
    constexpr size_t kWindow = kRate / 100;
    std::vector<double> nuked_rms, other_rms;
    double nuked_total = 0, other_total = 0;
    for (size_t from = 0; from + kWindow <= nuked.size(); from += kWindow) {
      double a = 0, b = 0;
      for (size_t i = from; i < from + kWindow; ++i) {
        a += double(nuked[i]) * nuked[i];
        b += double(other[i]) * other[i];
      }
      nuked_rms.push_back(std::sqrt(a / kWindow));
      other_rms.push_back(std::sqrt(b / kWindow));
      nuked_total += a;
      other_total += b;
    }
    const double gain = std::sqrt(nuked_total / other_total);
    double deviation = 0;
    int windows = 0;
    for (size_t w = 0; w < nuked_rms.size(); ++w) {
      if (nuked_rms[w] < 30) continue;  // below -60 dBFS
      deviation += std::abs(Db(other_rms[w] * gain / nuked_rms[w]));
      ++windows;
    }
    state.counters["level_dB_vs_nuked"] = Db(1 / gain);
    state.counters["envelope_dev_dB"] = windows > 0 ? deviation / windows : 0;
  }
  Kit kit(emulator, kRate);
  kit.SetData(appgen_assets::kAppgenSong.data());
  kit.Start();
  std::vector<int32_t> mix(kRate);
  for (auto _ : state) {
    std::fill(mix.begin(), mix.end(), 0);
    kit.Mix(mix.data(), mix.size());
    benchmark::DoNotOptimize(mix.data());
  }
}
BENCHMARK(BM_SongSecond)
    ->Arg(static_cast<int>(OplEmulator::kNuked))
    ->Arg(static_cast<int>(OplEmulator::kMame))
    ->Arg(static_cast<int>(OplEmulator::kKen))
    ->Arg(static_cast<int>(OplEmulator::kWoody))
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A headless run without --wav: the song goes on, unsynthesised.
void BM_SongSecondUnheard(benchmark::State& state) {
  Kit kit(OplEmulator::kSilent, kRate);
  kit.SetData(appgen_assets::kAppgenSong.data());
  kit.Start();
  for (auto _ : state) kit.Skip(kRate);
}
BENCHMARK(BM_SongSecondUnheard)->Unit(benchmark::kMicrosecond);

}  // namespace
