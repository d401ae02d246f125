// The graphics side of the emulated PC: composing a 256-colour frame, the terminal's half-block
// picture of it, pixels through the VESA kit's banked window, and XMS moves of one text row.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/composer.h"
#include "platform/frontends/tty_render.h"
#include "platform/machine.h"

namespace {

// A machine in mode `mode` with random pixels.
struct GraphicsMachine {
  explicit GraphicsMachine(uint16_t mode) : machine(pc::MachineSetup{}), scope(machine) {
    pc::bios::VbeSetMode(mode);
    std::mt19937 random(13);
    for (uint8_t& pixel : machine.vga().video_memory()) pixel = static_cast<uint8_t>(random());
  }
  pc::Machine machine;
  pc::MachineScope scope;
};

void BM_ComposeGraphicsFrame(benchmark::State& state) {
  GraphicsMachine graphics(static_cast<uint16_t>(state.range(0)));
  pc::RgbaImage image;
  for (auto _ : state) {
    pc::ComposeDisplay(graphics.machine.vga(), 0, image);
    benchmark::DoNotOptimize(image.pixels.data());
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComposeGraphicsFrame)->Arg(0x13)->Arg(0x101)->Arg(0x103);

// A 200x60 terminal on 800x600: the picture taken, then drawn unchanged (the idle case) or
// with one pixel changed.
void BM_TtyPicture(benchmark::State& state) {
  GraphicsMachine graphics(0x103);
  pc::TtyPictureRenderer renderer;
  renderer.Render(pc::PictureOfDisplay(graphics.machine.vga(), 200, 60));
  uint8_t colour = 0;
  for (auto _ : state) {
    if (state.range(0) != 0) graphics.machine.vga().video_memory()[400] = ++colour;
    const std::string bytes =
        renderer.Render(pc::PictureOfDisplay(graphics.machine.vga(), 200, 60));
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_TtyPicture)->Arg(0)->Arg(1);

// The preview's page in 800x600: 300 rows of 80 pixel pairs down the middle.
void BM_VesaPutPixelPage(benchmark::State& state) {
  GraphicsMachine graphics(0x103);
  pc::vesa::VesaOpenMode(0x103, true);
  for (auto _ : state) {
    for (int y = 0; y < 600; ++y) {
      for (int x = 360; x < 440; ++x) pc::vesa::VesaPutPixel(x, y, static_cast<uint8_t>(x ^ y));
    }
  }
  state.SetItemsProcessed(state.iterations() * 600 * 80);
}
BENCHMARK(BM_VesaPutPixelPage);

void BM_XmsMoveRow(benchmark::State& state) {
  pc::Machine machine(pc::MachineSetup{});
  pc::MachineScope scope(machine);
  const pc::xms::FarPointer entry = pc::xms::EntryPoint();
  const uint16_t handle = pc::xms::Call(entry, {pc::xms::kAllocate << 8, 0, 626}).dx;
  std::vector<uint8_t> row(160, 0x20);
  uint32_t offset = 0;
  for (auto _ : state) {
    pc::xms::MoveStruct move{
        .length = 160, .source_memory = row, .dest_handle = handle, .dest_offset = offset};
    benchmark::DoNotOptimize(pc::xms::Call(entry, {pc::xms::kMove << 8}, &move));
    offset = (offset + 160) % (2000 * 160);
  }
  state.SetBytesProcessed(state.iterations() * 160);
}
BENCHMARK(BM_XmsMoveRow);

}  // namespace
