/*
 * Keeps the BIOS type-ahead ring: Press adds at tail_ unless masked or full, Peek reads and Take
 * removes at head_. One slot stays empty, so head_ == tail_ means empty.
 */
#include "platform/keyboard.h"

namespace pc {

bool Keyboard::Press(KeyStroke key) {
  if (masked()) return false;
  const int next = (tail_ + 1) % kSlots;
  if (next == head_) return false;  // full: the BIOS drops the key
  ring_[static_cast<size_t>(tail_)] = key;
  tail_ = next;
  return true;
}

std::optional<KeyStroke> Keyboard::Peek() const {
  if (empty()) return std::nullopt;
  return ring_[static_cast<size_t>(head_)];
}

std::optional<KeyStroke> Keyboard::Take() {
  if (empty()) return std::nullopt;
  const KeyStroke key = ring_[static_cast<size_t>(head_)];
  head_ = (head_ + 1) % kSlots;
  return key;
}

}  // namespace pc
