// The graphics views' text-art renderer on any bytes, held in memory, into cells in memory: no
// file, no DOS, no XMS, no clock. Every cell it writes lies inside the virtual screen, and the
// line count is 0 to the rows. The first call renders a known picture and checks it, so that a
// run shows this target reaches the renderer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "artview/text_art_renderer.h"

namespace {

constexpr uint16_t kWidth = 80;
constexpr int32_t kRows = 2000;

class MemoryCells : public artview::TextArtCells {
 public:
  void Put(uint32_t offset, uint8_t character, uint8_t attribute) override {
    if (offset % 2 != 0 || offset + 1 >= bytes.size()) __builtin_trap();
    bytes[offset] = character;
    bytes[offset + 1] = attribute;
  }
  std::vector<uint8_t> bytes = std::vector<uint8_t>(size_t{kWidth} * kRows * 2);
};

int32_t Render(std::span<const uint8_t> input, bool black_guard) {
  static MemoryCells cells;
  int32_t line_count = -1;
  artview::RenderTextArt(input, cells, kWidth, kRows, line_count, black_guard);
  if (line_count < 0 || line_count > kRows) __builtin_trap();
  return line_count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool reached = [] {
    const uint8_t probe[] = "\x1b[3;5H\x1b[1;32mR";
    const int32_t lines = Render({probe, sizeof probe - 1}, false);
    MemoryCells check;
    int32_t line_count = 0;
    artview::RenderTextArt({probe, sizeof probe - 1}, check, kWidth, kRows, line_count, false);
    const size_t at = ((3 - 1) * size_t{kWidth} + (5 - 1)) * 2;
    if (lines != 3 || check.bytes[at] != 'R' || check.bytes[at + 1] != 0x0A) __builtin_trap();
    std::fprintf(stderr, "fuzz_text_renderer: RenderTextArt drew its probe\n");
    return true;
  }();
  (void)reached;
  Render({data, size}, size % 2 == 1);
  return 0;
}
