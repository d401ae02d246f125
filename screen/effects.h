// The generator's text effects: column slides, the right shift, the melt, the pulsing key
// prompt, banners, the centre reveal, noise typing, the letter animations, and the closing
// screen built from them. All of them draw on the text page (through the console or cell by
// cell), wait with Delay, and keep no state between calls. Columns and rows are 1-based unless
// an effect says otherwise; cells outside the 80x25 page are skipped, never written.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/text_screen.h"

namespace screen {

// Copies rows 8-21 of image into the page one column at a time (80 down to 1 when from_right,
// else 1 up to 80), waiting delay_ms after each column. Rows 1-7 and 22-25 stay as they are.
void SlideColumnsIn(const ScreenImage& image, bool from_right, uint32_t delay_ms);

// Columns and rows counted from 0: in every row top..bottom the cells left..right-1 move one
// to the right, the cell at right is lost and the one at left becomes a space in attribute 7.
// Callers repeat it 80 times with Delay(3) before each call.
void ShiftRight(int left, int top, int right, int bottom);

// Counts every character of the page above 32 down by one per pass until all are spaces
// (characters at or below 32 stay). The passes are paced so the melt takes about half a second.
void Melt();

// Flushes the keyboard, then pulses "anykey" in brackets at column 35, row 24 until a key is
// waiting (tested at the end of each 1.36 s cycle). The key is left unread.
void AnyKeyPrompt();

// In the current attribute, for i = 79 down to 1: the first 80 - i characters of text_b at
// column i of row_b (B slides in from the right edge), then the last 80 - i characters of
// text_a at column 1 of row_a (A grows out of the left edge); delay_ms after each.
void BannerSlide(std::string_view text_a, std::string_view text_b, int row_a, int row_b,
                 uint32_t delay_ms);

// Opens text from its middle towards both ends at columns column.., in colour, delay_ms after
// each character. The last character of the text is never drawn.
void CentreReveal(std::string_view text, uint8_t colour, int column, int row, uint32_t delay_ms);

// Types text at columns column_offset + 1.. of row: each position shows five random characters
// (34..253) in dark grey, delay_ms each, then the real one in light grey. Seeds the runtime's
// random generator from the clock.
void NoiseType(std::string_view text, int column_offset, int row, uint32_t delay_ms);

// The colours of a letter animation, from the level farthest from the letter's cell to the cell.
struct LetterColours {
  uint8_t level3 = 8;
  uint8_t level2 = 7;
  uint8_t level1 = 15;
  uint8_t level0 = 15;
};

// The letter falls into (column, row) from three rows above, one level per delay_ms, each cell
// it passes restored afterwards. A space is written at once in the level-0 colour.
void DropLetter(char letter, int column, int row, LetterColours colours, uint32_t delay_ms);
// As DropLetter, rising from three rows below.
void RiseLetter(char letter, int column, int row, LetterColours colours, uint32_t delay_ms);
// DropLetter for every character k of text at column column_offset + k; spaces are skipped.
void DropText(std::string_view text, int column_offset, int row, LetterColours colours,
              uint32_t delay_ms);
// A deleted letter falls out of its field at (column, row): white, light grey, then dark grey in
// the three rows below, delay_ms each, every cell restored. A space draws nothing.
void FallAway(char letter, int column, int row, uint32_t delay_ms);

// The program's two closing lines: the title line (79 characters, its first 77 turned blue
// letter by letter) and the credit line (77 characters, items separated by " \xFE ").
struct ClosingTexts {
  std::string_view title_line;
  std::string_view credit_line;
};

// The closing screen, drawn on a cleared page: the title slides in on row 2 and the credits on
// row 4, a separator opens on row 3, both lines turn light blue letter by letter while a blue
// line grows over the separator from both ends, and a prompt (the current directory and ">")
// is typed on row 6. Leaves the cursor visible at column 1, row 5.
void ClosingScreen(const ClosingTexts& texts);

}  // namespace screen
