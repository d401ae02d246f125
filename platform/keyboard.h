// The keyboard as the BIOS keeps it: a type-ahead buffer of (character, scan code) pairs.
//
// The BIOS buffer is a ring of 16 words that holds at most 15 keys; a key arriving when it is
// full is lost. While the keyboard interrupt is masked (bit 1 of the interrupt controller's mask
// at port 0x21), keys pressed are lost too: nobody reads them off the controller.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/key_script.h"

namespace pc {

class Keyboard {
 public:
  static constexpr int kCapacity = 15;

  // A key pressed on the keyboard. Returns false when it was lost.
  bool Press(KeyStroke key);

  std::optional<KeyStroke> Peek() const;
  std::optional<KeyStroke> Take();
  bool empty() const { return head_ == tail_; }
  int size() const { return (tail_ - head_ + kSlots) % kSlots; }

  uint8_t interrupt_mask() const { return interrupt_mask_; }
  void set_interrupt_mask(uint8_t mask) { interrupt_mask_ = mask; }
  bool masked() const { return (interrupt_mask_ & 0x02) != 0; }

 private:
  static constexpr int kSlots = kCapacity + 1;
  std::array<KeyStroke, kSlots> ring_{};
  int head_ = 0;
  int tail_ = 0;
  uint8_t interrupt_mask_ = 0xB8;  // as DOS leaves it: timer, keyboard, cascade, disks enabled
};

}  // namespace pc
