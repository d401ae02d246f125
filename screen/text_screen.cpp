/*
 * Presents the page as a 4000-byte view of segment B800, and builds cell reads, whole-page copies,
 * colour changes, cursor shapes and key flushing on that view and on the pc console.
 */
#include "screen/text_screen.h"

#include <algorithm>

namespace screen {

std::span<uint8_t, kPageBytes> TextScreen() {
  return pc::Segment(0xB800).first<kPageBytes>();
}

Cell ReadCell(int column, int row) {
  const size_t offset = CellOffset(column, row);
  const auto page = TextScreen();
  return {page[offset], page[offset + 1]};
}

void SaveScreen(ScreenImage& image) {
  const auto page = TextScreen();
  std::copy(page.begin(), page.end(), image.begin());
}

void RestoreScreen(const ScreenImage& image) {
  std::copy(image.begin(), image.end(), TextScreen().begin());
}

void ClearScreen() { pc::ClrScr(); }

void SetForeground(uint8_t colour) {
  // Example: colour 20 becomes (20 AND 15) OR 0x80 = 0x84, colour 4 blinking.
  if (colour >= 16) colour = static_cast<uint8_t>((colour & 15) | 0x80);
  // The mask 0x70 keeps only the background, so an earlier blink bit is dropped unless the new
  // colour sets it.
  pc::SetTextAttr(static_cast<uint8_t>((pc::TextAttr() & 0x70) | colour));
}

void SetBackground(uint8_t colour) {
  pc::SetTextAttr(static_cast<uint8_t>((pc::TextAttr() & 0x8F) | ((colour & 7) << 4)));
}

void HideCursor() { pc::bios::SetCursorShape(0x2607); }
void ShowCursor() { pc::bios::SetCursorShape(0x0506); }
void CursorOff() { pc::bios::SetCursorShape(0xFFFF); }
void CursorOn() { pc::bios::SetCursorShape(0x0607); }

void Flush() {
  while (pc::KeyPressed()) pc::ReadKey();
}

}  // namespace screen
