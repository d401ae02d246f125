// The text view's ANSI loader on any file. After every input it checks that the loader itself
// ran: the picture is allocated and its rows in use are 1 to 800.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "artview/ansi_loader.h"
#include "fuzz/artview_fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz_support::ArtFileMachine machine;
  machine.WriteFile(data, size);
  static artview::FileReader reader;
  static artview::CellBuffer buffer;
  if (!artview::OpenReader(reader, "FUZZ.ANS")) std::abort();
  artview::InitBuffer(buffer);
  if (!artview::LoadAnsi(reader, buffer)) std::abort();
  if (buffer.allocated != 1 || buffer.rows < 1 || buffer.rows > 800) std::abort();
  artview::FreeBuffer(buffer);
  if (!artview::CloseReader(reader)) std::abort();
  return 0;
}
