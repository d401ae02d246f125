/*
 * Checks HSC modules before the replayer sees them. The two public entry points turn away what
 * they can from the size or a null pointer, then hand the shared Check pass how many patterns may
 * be read. Check works in order: it repairs order entries on their own, then repairs jumps, then
 * walks the orders reachable from order 0 to find the highest pattern played. Last, it counts
 * instrument changes out of range. Only the first problem found is kept in words.
 */
#include "platform/audio/hsc_module.h"

#include <algorithm>
#include <bitset>
#include <limits>
#include <vector>

namespace pc::hsc {
namespace {

bool IsPattern(uint8_t entry) {
  return entry < 0x80;
}
bool IsJump(uint8_t entry) {
  // Accepts 0x80 to 0xB1, that is jumps to orders 0 to 49.
  return entry >= 0x80 && entry <= 0x80 + kPlayableOrders - 1;
}

// Later problems are dropped, so the message always describes the earliest one found.
void Note(ModuleCheck& check, std::string problem) {
  if (check.problem.empty()) check.problem = std::move(problem);
}

// The effect byte 0xDx jumps to order x + 1.
constexpr uint8_t kPositionJump = 0xD0;

// available_patterns: the patterns that exist (up to 50); size_known: they were counted from a
// size, so a module that ends early is noted.
ModuleCheck Check(const uint8_t* module, size_t available_patterns) {
  ModuleCheck check;
  const uint8_t* raw_order = module + kOrderOffset;

  // Entries on their own: patterns that exist, jumps within the playable orders, the end marker.
  for (size_t i = 0; i < kOrderBytes; ++i) {
    const uint8_t entry = raw_order[i];
    uint8_t played = entry;
    // Index 50 can never be played because positions count modulo 50. It is stored as an end
    // marker but, by the test below, not counted as a repair.
    if (i >= kPlayableOrders) {
      played = kOrderEnd;  // never reached
    } else if (IsPattern(entry)) {
      // For a file of 1587 + 2 * 1152 bytes, available_patterns is 2, so an entry of 2 or more
      // becomes an end marker.
      if (entry >= available_patterns) {
        played = kOrderEnd;
        Note(check, "order " + std::to_string(i) + " names pattern " + std::to_string(entry) +
                        ", which does not exist");
      }
    } else if (!IsJump(entry) && entry != kOrderEnd) {
      played = kOrderEnd;
      Note(check, "order " + std::to_string(i) + " holds " + std::to_string(entry) +
                      ", neither a pattern, a jump nor the end");
    }
    if (played != entry && i < kPlayableOrders) ++check.order_repairs;
    check.order[i] = played;
  }
  // A jump must land on a pattern: the replayer plays what it finds there without looking again.
  for (size_t i = 0; i < kPlayableOrders; ++i) {
    const uint8_t entry = check.order[i];
    // This runs after the first pass, so targets are tested in their repaired form: order 3 = 0x85
    // with order 5 turned to 0xFF becomes an end. Repairs only turn jumps into ends, so a jump
    // already accepted keeps a pattern as its target.
    if (IsJump(entry) && !IsPattern(check.order[entry & 0x7F])) {
      check.order[i] = kOrderEnd;
      ++check.order_repairs;
      Note(check, "order " + std::to_string(i) + " jumps to order " + std::to_string(entry & 0x7F) +
                      ", which is not a pattern");
    }
  }
  // With no pattern at order 0, playable stays false, patterns and extent_bytes stay 0, and the
  // repair count is cleared.
  if (!IsPattern(check.order[0])) {
    Note(check, "the order list does not start with a pattern");
    check.order_repairs = 0;
    return check;
  }

  // The orders the song can reach from order 0, and the patterns they play.
  std::bitset<kPlayableOrders> reached;
  // Depth-first walk; the reached set visits each order at most once, so loops in the song end the
  // walk.
  std::vector<size_t> to_visit = {0};
  size_t highest_pattern = 0;
  while (!to_visit.empty()) {
    const size_t position = to_visit.back();
    to_visit.pop_back();
    if (reached[position]) continue;
    reached[position] = true;
    const uint8_t entry = check.order[position];
    if (entry == kOrderEnd) {
      to_visit.push_back(0);
    } else if (IsJump(entry)) {
      to_visit.push_back(entry & 0x7F);
    } else {
      // Only the highest pattern is kept, so unreached patterns below it still count towards the
      // extent.
      highest_pattern = std::max<size_t>(highest_pattern, entry);
      to_visit.push_back((position + 1) % kPlayableOrders);
      const uint8_t* cells = module + kPatternOffset + entry * kPatternBytes;
      for (size_t cell = 0; cell < kRows * kChannels; ++cell) {
        const uint8_t note = cells[cell * 2];
        const uint8_t effect = cells[cell * 2 + 1];
        // With bit 7 clear the effect byte is an effect: 0xD3 leads to order 4, and 0xDF to order
        // 16.
        if ((note & 0x80) == 0 && (effect & 0xF0) == kPositionJump) {
          to_visit.push_back(((effect & 0x0F) + 1) % kPlayableOrders);
        }
      }
    }
  }
  // A highest pattern of 4 gives 5 patterns and an extent of 1587 + 5 * 1152 = 7347 bytes.
  check.patterns = highest_pattern + 1;
  check.extent_bytes = ModuleBytes(check.patterns);

  // Every pattern within the extent is scanned, reached or not, and each bad change is counted.
  for (size_t pattern = 0; pattern < check.patterns; ++pattern) {
    const uint8_t* cells = module + kPatternOffset + pattern * kPatternBytes;
    for (size_t cell = 0; cell < kRows * kChannels; ++cell) {
      if (IsBadInstrumentChange(cells[cell * 2], cells[cell * 2 + 1])) {
        if (check.instrument_repairs++ == 0) {
          Note(check, "pattern " + std::to_string(pattern) + " row " +
                          std::to_string(cell / kChannels) + " changes to instrument " +
                          std::to_string(cells[cell * 2 + 1]) + " (there are 128)");
        }
      }
    }
  }
  // A module with repairs is still playable.
  check.playable = true;
  return check;
}

}  // namespace

ModuleCheck CheckModule(std::span<const uint8_t> bytes) {
  // ModuleBytes(1) is 2739: a module must hold at least one whole pattern.
  if (bytes.size() < ModuleBytes(1)) {
    ModuleCheck check;
    check.problem = bytes.size() < kPatternOffset
                        ? "shorter than the instruments and the order list (" +
                              std::to_string(bytes.size()) + " bytes)"
                        : "holds no whole pattern (" + std::to_string(bytes.size()) + " bytes)";
    return check;
  }
  // For 4000 bytes, (4000 - 1587) / 1152 gives 2 patterns; the partial third is left out.
  const size_t available = std::min(kMaxPatterns, (bytes.size() - kPatternOffset) / kPatternBytes);
  ModuleCheck check = Check(bytes.data(), available);
  // These size notes come after Check, so they appear only when the order list and patterns gave
  // no problem.
  if (bytes.size() > kMaxModuleBytes) {
    Note(check, "longer than 50 patterns; the rest is ignored");
  } else if ((bytes.size() - kPatternOffset) % kPatternBytes != 0) {
    Note(check, "ends inside pattern " + std::to_string(available) + ", which is left out");
  }
  return check;
}

ModuleCheck CheckModuleInPlace(const uint8_t* module) {
  if (module == nullptr) {
    ModuleCheck check;
    check.problem = "no module";
    return check;
  }
  // All 50 patterns are taken to exist; only those up to the highest reached are read.
  return Check(module, kMaxPatterns);
}

}  // namespace pc::hsc
