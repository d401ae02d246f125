// The text view's ANSI loader on any bytes, held in memory: no file, no DOS, no clock. After
// every input the picture is allocated and its rows in use are 1 to 800. The first call loads a
// known picture and checks it, so that a run shows this target reaches the loader.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "artview/ansi_loader.h"

namespace {

artview::CellBuffer& Buffer() {
  static artview::CellBuffer buffer;
  return buffer;
}

void Load(std::span<const uint8_t> bytes) {
  artview::CellBuffer& buffer = Buffer();
  if (!artview::LoadAnsi(bytes, buffer)) __builtin_trap();
  if (buffer.allocated != 1 || buffer.rows < 1 || buffer.rows > 800) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool reached = [] {
    const uint8_t probe[] = "\x1b[1;31mP\r\n\x1b[2CQ";
    Load({probe, sizeof probe - 1});
    const artview::CellBuffer& b = Buffer();
    if (b.characters[0] != 'P' || b.attributes[0] != 0x0C || b.characters[80 + 2] != 'Q' ||
        b.rows != 2) {
      __builtin_trap();
    }
    std::fprintf(stderr, "fuzz_text_loader: LoadAnsi drew its probe\n");
    return true;
  }();
  (void)reached;
  Load({data, size});
  return 0;
}
