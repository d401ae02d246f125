// Small HSC modules made in the tests, cell by cell.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/audio/hsc_module.h"

namespace testing_support {

class TestModule {
 public:
  // patterns of empty cells; the order list holds order, then end markers.
  TestModule(size_t patterns, std::initializer_list<uint8_t> order)
      : bytes_(pc::hsc::ModuleBytes(patterns), 0) {
    for (size_t i = 0; i < pc::hsc::kOrderBytes; ++i) {
      bytes_[pc::hsc::kOrderOffset + i] = i < order.size() ? order.begin()[i] : 0xFF;
    }
  }
  void SetCell(size_t pattern, size_t row, size_t channel, uint8_t note, uint8_t effect = 0) {
    const size_t at =
        pc::hsc::kPatternOffset + pattern * pc::hsc::kPatternBytes + (row * 9 + channel) * 2;
    bytes_[at] = note;
    bytes_[at + 1] = effect;
  }
  // A steady sine on the carrier, the modulator silent: the level stays put while the key is down.
  void SetOrgan(size_t instrument) {
    uint8_t* record = &bytes_[instrument * pc::hsc::kInstrumentBytes];
    record[0] = 0x21;  // carrier: sustained, multiple 1
    record[1] = 0x21;
    record[2] = 0x00;  // carrier level: loudest
    record[3] = 0x3F;  // modulator level: silent
    record[4] = 0xF0;  // attack at once, no decay
    record[5] = 0xF0;
    record[6] = 0x0F;  // sustain at full level, fast release
    record[7] = 0x0F;
  }
  std::vector<uint8_t>& bytes() { return bytes_; }
  const uint8_t* data() const { return bytes_.data(); }

 private:
  std::vector<uint8_t> bytes_;
};

// Note bytes: semitone n - 1 counted from C-0; A-4 is 58.
inline constexpr uint8_t kA4 = 58;
inline constexpr uint8_t kKeyOff = 127;

}  // namespace testing_support
