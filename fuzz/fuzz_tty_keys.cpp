// The terminal's key parser on any bytes, fed in pieces at any times: keys or nothing, a bounded
// buffer, never a crash or a hang.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/frontends/tty_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pc::TtyKeyParser parser;
  std::vector<pc::TtyInputEvent> events;
  int64_t now_ns = 0;
  size_t at = 0;
  while (at < size) {
    // The first byte of each piece says how long it is and how much time passed before it.
    const uint8_t control = data[at++];
    const size_t length = std::min<size_t>(control & 0x0F, size - at);
    now_ns += (control >> 4) * 5'000'000;
    parser.Feed(std::string_view(reinterpret_cast<const char*>(data + at), length), now_ns, events);
    if (auto deadline = parser.deadline_ns(); deadline && *deadline <= now_ns + 20'000'000) {
      parser.Expire(now_ns + 20'000'000, events);
    }
    at += length;
  }
  parser.Expire(now_ns + 1'000'000'000, events);
  return 0;
}
