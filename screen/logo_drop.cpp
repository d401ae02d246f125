#include "screen/logo_drop.h"

#include <algorithm>
#include <cstdlib>

#include "platform/pc.h"
#include "screen/scroll.h"

namespace screen {
namespace {

constexpr uint8_t kKeyboardLine = 0x02;  // interrupt line 1 in the controller's mask
constexpr size_t kClearedBytes = 32768;
constexpr int kBounces = 15;

}  // namespace

void LogoDrop(const CrunchedScreen& logo) {
  pc::bios::SetVideoMode(3);  // also the default colours and display start
  pc::PortOut(0x21, static_cast<uint8_t>(pc::PortIn(0x21) | kKeyboardLine));
  pc::bios::SetCursorShape(0x2000);
  auto memory = pc::Segment(0xB800);
  std::fill_n(memory.begin(), kClearedBytes, uint8_t{0});

  // The logo starts a screen above the page: the display shows the empty memory after it.
  int position = 400;
  SetScrollLine(static_cast<uint16_t>(position));
  UncrunchScreen(logo.data, 1, 3, logo.length);

  // Falling, the position drops faster every second frame; at 0 the logo bounces with two scan
  // lines per frame less than it landed with. These constants meet 0 exactly at every bounce.
  int velocity = -1;
  uint8_t frame = 0;
  int bounces = 0;
  while (bounces < kBounces) {
    ++frame;
    position += velocity;
    if (frame % 2 == 0) --velocity;
    if (position <= 0) {
      velocity = std::abs(-velocity - 2);
      ++bounces;
    }
    SetScrollLine(static_cast<uint16_t>(std::max(position, 0)));
  }
  pc::Delay(1000);
  pc::PortOut(0x21, static_cast<uint8_t>(pc::PortIn(0x21) & ~kKeyboardLine));
}

}  // namespace screen
