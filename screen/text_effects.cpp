// The generator's screen-wide and line effects.
#include <algorithm>
#include <array>

#include "platform/pc.h"
#include "screen/cells.h"
#include "screen/effects.h"

namespace screen {

void SlideColumnsIn(const ScreenImage& image, bool from_right, uint32_t delay_ms) {
  constexpr int kFirstRow = 8;
  constexpr int kLastRow = 21;
  HideCursor();
  auto page = TextScreen();
  for (int step = 0; step < kColumns; ++step) {
    const int column = from_right ? kColumns - step : step + 1;
    for (int row = kFirstRow; row <= kLastRow; ++row) {
      const size_t offset = CellOffset(column, row);
      page[offset] = image[offset];
      page[offset + 1] = image[offset + 1];
    }
    Delay(delay_ms);
  }
  ShowCursor();
}

void ShiftRight(int left, int top, int right, int bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, kColumns - 1);
  bottom = std::min(bottom, kRows - 1);
  if (left > right) return;
  for (int row = top; row <= bottom; ++row) {
    for (int column = right; column > left; --column) {
      cells::Put(column + 1, row + 1, ReadCell(column, row + 1));
    }
    cells::Put(left + 1, row + 1, ' ', 7);
  }
}

void Melt() {
  // The passes are spread over half a second: on the machines of the time a melt took about
  // that long, and done at once it would never be seen.
  constexpr uint32_t kMeltMs = 500;
  auto page = TextScreen();
  uint8_t highest = 0;
  for (size_t offset = 0; offset < page.size(); offset += 2)
    highest = std::max(highest, page[offset]);
  // After highest - 32 passes every character has reached a space; the passes after that
  // change nothing and take no time.
  const int changing_passes = std::max(highest - 32, 0);
  uint32_t waited_ms = 0;
  for (int pass = 1; pass <= highest; ++pass) {
    for (size_t offset = 0; offset < page.size(); offset += 2) {
      if (page[offset] > 32) --page[offset];
    }
    if (pass <= changing_passes) {
      const auto due_ms = static_cast<uint32_t>(kMeltMs * static_cast<uint32_t>(pass) /
                                                static_cast<uint32_t>(changing_passes));
      Delay(due_ms - waited_ms);
      waited_ms = due_ms;
    }
  }
}

void AnyKeyPrompt() {
  struct Pulse {
    uint8_t colour;
    uint32_t ms;
  };
  static constexpr std::array<Pulse, 6> kCycle = {
      {{8, 140}, {7, 140}, {15, 400}, {7, 140}, {8, 140}, {0, 400}}};
  Flush();
  GotoXY(35, 24);
  SetForeground(8);
  Write("(      )");
  do {
    for (const Pulse& pulse : kCycle) {
      GotoXY(36, 24);
      SetForeground(pulse.colour);
      Write("anykey");
      Delay(pulse.ms);
    }
  } while (!KeyPressed());
}

void BannerSlide(std::string_view text_a, std::string_view text_b, int row_a, int row_b,
                 uint32_t delay_ms) {
  const uint8_t attribute = TextAttr();
  for (int i = kColumns - 1; i >= 1; --i) {
    const auto shown = static_cast<size_t>(kColumns - i);
    // B from the right edge; the space after it clears the cell it just left.
    const std::string_view head = text_b.substr(0, std::min(shown, text_b.size()));
    cells::PutText(i, row_b, head, attribute);
    cells::Put(i + static_cast<int>(head.size()), row_b, ' ', attribute);
    cells::CursorAfter(i + static_cast<int>(head.size()) - 1, row_b);
    Delay(delay_ms);
    // A out of the left edge.
    const std::string_view tail = text_a.substr(text_a.size() - std::min(shown, text_a.size()));
    cells::PutText(1, row_a, tail, attribute);
    cells::CursorAfter(static_cast<int>(tail.size()), row_a);
    Delay(delay_ms);
  }
}

void CentreReveal(std::string_view text, uint8_t colour, int column, int row, uint32_t delay_ms) {
  SetTextAttr(colour);
  const int length = static_cast<int>(text.size());
  const int half = length / 2;
  // Character number n (1-based) belongs at column + n - 1. The loop never asks for character
  // number length; a one-character text asks for a character 0, which is skipped.
  auto draw = [&](int n) {
    if (n < 1 || n > length) return;
    cells::Put(column + n - 1, row, static_cast<uint8_t>(text[static_cast<size_t>(n - 1)]), colour);
    cells::CursorAfter(column + n - 1, row);
  };
  for (int k = 0; k <= length - half - 1; ++k) {
    draw(length - half - k);
    Delay(delay_ms);
    draw(half + k);
    Delay(delay_ms);
  }
}

void NoiseType(std::string_view text, int column_offset, int row, uint32_t delay_ms) {
  constexpr int kNoiseCharacters = 5;
  pc::Randomize();
  for (size_t k = 1; k <= text.size(); ++k) {
    const int column = column_offset + static_cast<int>(k);
    for (int i = 0; i < kNoiseCharacters; ++i) {
      const auto noise = static_cast<uint8_t>(34 + pc::Random(220));  // 34..253
      SetTextAttr(8);
      cells::Put(column, row, noise, 8);
      cells::CursorAfter(column, row);
      Delay(delay_ms);
    }
    SetTextAttr(7);
    cells::Put(column, row, static_cast<uint8_t>(text[k - 1]), 7);
    cells::CursorAfter(column, row);
  }
}

}  // namespace screen
