// The key-script parser on any bytes: an error or steps, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  pc::ParseKeyScript(text, false);
  pc::ParseKeyScript(text, true);
  return 0;
}
