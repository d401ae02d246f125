// The closing screen: the title and credit lines slide in, a separator opens between them, the
// lines turn light blue letter by letter, and a prompt is typed below them.
#include <string>

#include "platform/pc.h"
#include "screen/cells.h"
#include "screen/effects.h"

namespace screen {
namespace {

constexpr uint8_t kLine = 0xC4;    // the separator's horizontal line
constexpr uint8_t kBullet = 0xFE;  // the square bullet between the credits
constexpr int kSeparatorLength = 67;
constexpr int kLetters = 77;  // letters of each line that are turned blue

// Character number n (1-based) of a line; a space past its end.
char CharacterOf(std::string_view line, int n) {
  return n >= 1 && static_cast<size_t>(n) <= line.size() ? line[static_cast<size_t>(n - 1)] : ' ';
}

}  // namespace

void ClosingScreen(const ClosingTexts& texts) {
  const std::string separator(kSeparatorLength, static_cast<char>(kLine));
  SetTextAttr(7);
  HideCursor();
  SetTextAttr(8);
  BannerSlide(texts.title_line, texts.credit_line, 2, 4, 10);
  CentreReveal(separator, 8, 8, 3, 10);

  constexpr LetterColours kBlue = {8, 1, 9, 9};
  constexpr LetterColours kBlueBullet = {8, 8, 1, 1};
  for (int i = 0; i < kLetters; ++i) {
    RiseLetter(CharacterOf(texts.title_line, i + 1), i + 1, 2, kBlue, 20);
    // The blue line grows from both ends of the separator and meets in its middle.
    if (i >= 7 && i <= 38) {
      SetTextAttr(1);
      cells::Put(i + 1, 3, kLine, 1);
    }
    if (i >= 4 && i <= 37) {
      SetTextAttr(1);
      cells::Put(77 - i, 3, kLine, 1);
    }
    const char credit = CharacterOf(texts.credit_line, kLetters - i);
    DropLetter(credit, kLetters - i, 4,
               static_cast<uint8_t>(credit) == kBullet ? kBlueBullet : kBlue, 20);
  }

  std::string prompt(pc::GetDir(0).view());
  prompt += '>';
  NoiseType(prompt, 0, 6, 35);
  GotoXY(1, 5);
  ShowCursor();
}

}  // namespace screen
