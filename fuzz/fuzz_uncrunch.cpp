// The crunched-screen decoder on any stream at any destination: writes stay in the 64 KB segment.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "screen/crunch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const auto offset = static_cast<uint16_t>(data[0] | data[1] << 8);
  static std::vector<uint8_t> memory(65536);
  screen::UncrunchInto(std::span(data + 2, size - 2), memory, offset);
  return 0;
}
