#include "screen/crunch.h"

#include <cstdio>
#include <cstdlib>

#include "platform/pc.h"

namespace screen {
namespace {

using namespace crunch_code;
constexpr uint16_t kRowBytes = 160;

// Stores one cell at a 16-bit offset; the attribute byte wraps on its own when the cell
// straddles the end of the segment.
inline void PutCell(uint8_t* memory, uint16_t& output, uint8_t character, uint8_t attribute) {
  memory[output] = character;
  memory[static_cast<uint16_t>(output + 1)] = attribute;
  output = static_cast<uint16_t>(output + 2);
}

inline void PutRun(uint8_t* memory, uint16_t& output, int count, uint8_t character,
                   uint8_t attribute) {
  for (int i = 0; i < count; ++i) PutCell(memory, output, character, attribute);
}

}  // namespace

void UncrunchInto(std::span<const uint8_t> stream, std::span<uint8_t> memory, uint16_t offset) {
  if (memory.size() != kSegmentBytes) {
    std::fprintf(stderr, "UncrunchInto: memory of %zu bytes is not a 64 KB segment\n",
                 memory.size());
    std::abort();
  }
  uint8_t* const base = memory.data();
  const uint8_t* next = stream.data();
  const uint8_t* const end = next + stream.size();
  uint8_t attribute = 0;
  uint16_t line_start = offset;
  uint16_t output = offset;
  while (next != end) {
    const uint8_t code = *next++;
    if (code >= kFirstCharacter) {
      PutCell(base, output, code, attribute);
    } else if (code <= kLastForeground) {
      attribute = static_cast<uint8_t>((attribute & 0xF0) | code);
    } else if (code <= kLastBackground) {
      attribute = static_cast<uint8_t>((attribute & 0x8F) | (code - kFirstBackground) << 4);
    } else if (code == kNewLine) {
      line_start = static_cast<uint16_t>(line_start + kRowBytes);
      output = line_start;
    } else if (code == kSpaceRun) {
      // A run cut off by the end of the stream writes nothing: its count was never stored.
      if (end - next < 1) return;
      PutRun(base, output, *next++ + 1, ' ', attribute);
    } else if (code == kCharacterRun) {
      if (end - next < 2) return;
      const int count = next[0] + 1;
      PutRun(base, output, count, next[1], attribute);
      next += 2;
    } else if (code == kBlinkToggle) {
      attribute ^= 0x80;
    }
    // 28-31 are spare codes and do nothing.
  }
}

void UncrunchScreen(const uint8_t* data, int column, int row, uint16_t length) {
  if (length == 0) return;
  const auto offset = static_cast<uint16_t>((row - 1) * kRowBytes + (column - 1) * 2);
  UncrunchInto(std::span(data, length), pc::Segment(0xB800), offset);
}

}  // namespace screen
