// The graphics views' text-art renderer on any file, into an extended-memory block. After every
// input it checks that the renderer itself ran: the line count, -1 before, is now 0 to 2000.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "artview/text_art_renderer.h"
#include "artview/xms.h"
#include "fuzz/artview_fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz_support::ArtFileMachine machine;
  static const uint16_t handle = [] {
    artview::XmsDetect();
    return artview::XmsAllocate(626);
  }();
  if (handle == 0) std::abort();
  machine.WriteFile(data, size);
  int32_t line_count = -1;
  artview::RenderTextArt({handle}, "FUZZ.ANS", 80, 2000, line_count, size % 2 == 1);
  if (line_count < 0 || line_count > 2000) std::abort();
  return 0;
}
