// The BIOS type-ahead buffer, the keyboard mask, and the runtime's ReadKey/KeyPressed on top.
#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "screen/text_screen.h"
#include "tests/machine_fixture.h"

namespace {

using testing_support::MachineTest;

// Press returns true only for a key it stores. Keys 1-15 are kept in order and keys 16-20 are
// dropped without disturbing them.
TEST(KeyboardBuffer, HoldsFifteenKeysAndLosesTheRest) {
  pc::Keyboard keyboard;
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(keyboard.Press({static_cast<uint8_t>('a' + i), 0x1E}), i < 15) << i;
  }
  for (int i = 0; i < 15; ++i) EXPECT_EQ(keyboard.Take()->character, 'a' + i);
  EXPECT_FALSE(keyboard.Take().has_value());
  // The ring goes on working after wrapping round.
  EXPECT_TRUE(keyboard.Press({'x', 0x2D}));
  EXPECT_EQ(keyboard.Take()->character, 'x');
}

TEST(KeyboardBuffer, KeysPressedWhileTheInterruptIsMaskedAreLost) {
  pc::Keyboard keyboard;
  // Bit 1 (0x02) of the mask blocks the keyboard. OR and AND change that bit alone and keep the
  // others as they were.
  keyboard.set_interrupt_mask(static_cast<uint8_t>(keyboard.interrupt_mask() | 0x02));
  EXPECT_FALSE(keyboard.Press({'a', 0x1E}));
  keyboard.set_interrupt_mask(static_cast<uint8_t>(keyboard.interrupt_mask() & ~0x02));
  EXPECT_TRUE(keyboard.Press({'b', 0x30}));
  EXPECT_EQ(keyboard.Take()->character, 'b');
  EXPECT_TRUE(keyboard.empty());
}

class RuntimeKeyboardTest : public MachineTest {};

TEST_F(RuntimeKeyboardTest, MaskPortBitOneControlsTheKeyboard) {
  const uint8_t mask = pc::PortIn(0x21);
  pc::PortOut(0x21, static_cast<uint8_t>(mask | 0x02));
  EXPECT_FALSE(machine().PressKey({'a', 0x1E}));
  // 0xFD clears only bit 1, like & ~0x02 above, so the original mask apart from that bit is kept.
  pc::PortOut(0x21, static_cast<uint8_t>(mask & 0xFD));
  EXPECT_TRUE(machine().PressKey({'a', 0x1E}));
}

// ReadKey gives such a key in two calls, 0 and then the scan code, here 0x48 = 72. KeyPressed
// stays true between the two calls although the buffer is empty.
TEST_F(RuntimeKeyboardTest, KeysWithoutACharacterArriveAsZeroThenTheScanCode) {
  machine().PressKey({0, 0x48});  // Up
  machine().PressKey({'q', 0x10});
  EXPECT_EQ(pc::ReadKey(), 0);
  EXPECT_TRUE(pc::KeyPressed());  // the scan code is still to come
  EXPECT_EQ(pc::ReadKey(), 72);
  EXPECT_EQ(pc::ReadKey(), 'q');
  EXPECT_FALSE(pc::KeyPressed());
}

// PeekKey leaves the key in the buffer. ReadKey takes character and scan code together, with no
// pending half.
TEST_F(RuntimeKeyboardTest, BiosReadGivesTheWholeKeyAtOnce) {
  machine().PressKey({0, 0x44});  // F10
  const auto peeked = pc::bios::PeekKey();
  ASSERT_TRUE(peeked.has_value());
  EXPECT_EQ(peeked->scan_code, 0x44);
  const pc::bios::Key key = pc::bios::ReadKey();
  EXPECT_EQ(key.character, 0);
  EXPECT_EQ(key.scan_code, 0x44);
  EXPECT_FALSE(pc::bios::PeekKey().has_value());
}

// After the first ReadKey the Down key's scan code 0x50 is still pending and 'a' waits in the
// buffer; Flush must drop both.
TEST_F(RuntimeKeyboardTest, FlushDiscardsWaitingKeysAndAPendingScanCode) {
  machine().PressKey({0, 0x50});
  EXPECT_EQ(pc::ReadKey(), 0);
  machine().PressKey({'a', 0x1E});
  screen::Flush();
  EXPECT_FALSE(pc::KeyPressed());
}

}  // namespace
