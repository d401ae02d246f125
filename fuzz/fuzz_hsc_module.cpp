// The HSC module check and the music kit's load and playback on any bytes: as a module file of
// any size, and as a module in memory built from the input (so that most inputs are playable),
// held in a buffer exactly as long as the check says the player reads.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/hsc_kit.h"
#include "platform/audio/hsc_module.h"

namespace {

using namespace pc::hsc;

// The input as a module: byte 0 chooses the number of patterns, the next 51 bytes are the order
// list, the rest is laid over the patterns (and, from byte 0 of the input on, the instruments)
// again and again.
std::vector<uint8_t> ModuleFrom(const uint8_t* data, size_t size) {
  std::vector<uint8_t> module(kMaxModuleBytes, 0);
  if (size == 0) return module;
  const size_t patterns = data[0] % kMaxPatterns + 1;
  module.resize(ModuleBytes(patterns));
  std::copy_n(data + 1, std::min(size - 1, kOrderBytes), module.begin() + kOrderOffset);
  if (size > 1 + kOrderBytes) {
    const uint8_t* cells = data + 1 + kOrderBytes;
    const size_t count = size - 1 - kOrderBytes;
    for (size_t i = kPatternOffset; i < module.size(); ++i) {
      module[i] = cells[(i - kPatternOffset) % count];
    }
    std::copy_n(data, std::min(size, kOrderOffset), module.begin());
  }
  return module;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckModule(std::span<const uint8_t>(data, size));

  std::vector<uint8_t> module = ModuleFrom(data, size);
  const ModuleCheck as_file = CheckModule(module);
  if (!as_file.playable) return 0;
  // In memory the module tells its own size: keep exactly what it says the player reads.
  module.resize(std::max(module.size(), kMaxModuleBytes), 0);
  const size_t extent = CheckModuleInPlace(module.data()).extent_bytes;
  std::vector<uint8_t> exact(module.begin(), module.begin() + static_cast<std::ptrdiff_t>(extent));
  if (CheckModuleInPlace(exact.data()).extent_bytes != extent) __builtin_trap();

  static Kit kit(OplEmulator::kSilent, 44'100);
  kit.Init();
  kit.SetData(exact.data());
  kit.Start();
  if (!kit.playing()) __builtin_trap();
  kit.Skip(44'100 * 8);  // about 145 ticks: rows of every speed, pattern breaks, jumps
  kit.FadeOut();
  kit.Skip(44'100);
  kit.Done();
  return 0;
}
