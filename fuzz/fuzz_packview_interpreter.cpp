// packview's ANSI interpreter on any bytes, drawing on a canvas in memory: no file, no DOS, no
// text memory, no clock. Every cell it writes lies on the canvas, the beeps keep their budget
// and the state stays one of the three. The first call draws a known picture and checks it, so
// that a run shows this target reaches the interpreter.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "packview/ansi.h"

namespace {

constexpr int kScreenCells = 80 * 25;

class MemoryCanvas : public packview::AnsiOutput {
 public:
  uint8_t Attribute() override { return attribute; }
  void SetAttribute(uint8_t value) override { attribute = value; }
  void PutCell(int index, uint8_t character) override {
    if (index < 0 || index >= packview::kCanvasCells) __builtin_trap();
    cells[static_cast<size_t>(index) * 2] = character;
    cells[static_cast<size_t>(index) * 2 + 1] = attribute;
  }
  void ClearScreen() override {
    for (size_t i = 0; i < kScreenCells; ++i) {
      cells[i * 2] = ' ';
      cells[i * 2 + 1] = attribute;
    }
  }
  void Beep(uint16_t, uint32_t ms) override { beep_ms += ms; }

  uint8_t attribute = 0x07;
  uint32_t beep_ms = 0;
  std::array<uint8_t, packview::kCanvasCells * 2> cells{};
};

// One file's worth, as the viewer starts each: the cursor home, the budget of beeps new. The
// rest of the state carries over, as it does from file to file.
void Draw(packview::AnsiInterpreter& state, MemoryCanvas& canvas, std::string_view text) {
  state.column = 1;
  state.row = 1;
  state.max_row = 0;
  state.bell_ms = 0;
  canvas.beep_ms = 0;
  packview::AnsiWrite(state, canvas, text);
  if (state.state > 2 || state.bell_ms > packview::kBellBudgetMs + 75 ||
      canvas.beep_ms != state.bell_ms) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static packview::AnsiInterpreter state;
  static MemoryCanvas canvas;
  static const bool reached = [] {
    packview::AnsiInterpreter probe_state;
    MemoryCanvas probe;
    Draw(probe_state, probe, "\x1b[2;3H\x1b[1;34mP\x07");
    const size_t at = (80 + 2) * 2;
    if (probe.cells[at] != 'P' || probe.cells[at + 1] != 0x09 || probe.beep_ms != 75) {
      __builtin_trap();
    }
    std::fprintf(stderr, "fuzz_packview_interpreter: AnsiWrite drew its probe\n");
    return true;
  }();
  (void)reached;
  Draw(state, canvas, std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
