// HSC-Tracker modules: the layout, and the checking pass every module goes through before the
// replayer sees it.
//
// Layout: 128 instrument records of 12 bytes, the order list of 51 bytes at 1536, then patterns of
// 1152 bytes (64 rows of 9 channels, a note byte and an effect byte per cell) from 1587.
// Order entries: 0-49 a pattern, 0x80-0xB1 a jump to order (entry & 0x7F), 0xFF the end (the song
// starts again at order 0). Note bytes: 0 nothing, 1-96 a note, 97-127 key off, bit 7 set an
// instrument change with the instrument in the effect byte.
//
// The replayer indexes its tables with these bytes unchecked: an order list that starts with a
// jump or an end marker, a jump landing on a jump or an end marker, or an instrument change to
// 128 or above would make it read outside its tables. The checking pass finds what the song can
// reach, how many patterns it needs, and the order list to play, with every such entry repaired.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace pc::hsc {

inline constexpr size_t kInstrumentCount = 128;
inline constexpr size_t kInstrumentBytes = 12;
inline constexpr size_t kOrderOffset = kInstrumentCount * kInstrumentBytes;  // 1536
inline constexpr size_t kOrderBytes = 51;
inline constexpr size_t kPatternOffset = kOrderOffset + kOrderBytes;  // 1587
inline constexpr size_t kRows = 64;
inline constexpr size_t kChannels = 9;
inline constexpr size_t kPatternBytes = kRows * kChannels * 2;  // 1152
inline constexpr size_t kMaxPatterns = 50;
inline constexpr size_t kMaxModuleBytes = kPatternOffset + kMaxPatterns * kPatternBytes;  // 59187
// Orders the replayer can reach: it counts positions modulo 50.
inline constexpr size_t kPlayableOrders = 50;
inline constexpr uint8_t kOrderEnd = 0xFF;

inline constexpr size_t ModuleBytes(size_t patterns) {
  return kPatternOffset + patterns * kPatternBytes;
}

struct ModuleCheck {
  bool playable = false;                     // false: the player stays silent
  size_t patterns = 0;                       // patterns the reachable song uses: 0 .. patterns - 1
  size_t extent_bytes = 0;                   // ModuleBytes(patterns): all the player ever reads
  std::array<uint8_t, kOrderBytes> order{};  // the order list to play, repaired
  int order_repairs = 0;                     // entries turned into end markers
  int instrument_repairs = 0;                // instrument changes to 128 or above, dropped
  std::string problem;                       // the first problem found, in words; empty when none
};

// Checks a module of known size (a file): patterns past its end do not exist, and order entries
// naming them end the song. Bytes past the last pattern are ignored.
ModuleCheck CheckModule(std::span<const uint8_t> bytes);

// Checks a module in memory whose size only the module itself tells: the header, then exactly
// the patterns its reachable order list names. Reads nothing past that extent.
ModuleCheck CheckModuleInPlace(const uint8_t* module);

// Whether a cell's note byte is an instrument change the replayer can take.
inline bool IsBadInstrumentChange(uint8_t note, uint8_t effect) {
  return (note & 0x80) != 0 && effect >= kInstrumentCount;
}

}  // namespace pc::hsc
