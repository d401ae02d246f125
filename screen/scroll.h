// Hardware scrolling: moving where the CRT controller starts reading text memory, one scan line
// per vertical retrace. Each character row is 16 scan lines; character row r starts at address
// r * 80 (in cells). Scroll position 0 shows the page, 400 the memory right after it.
#pragma once

#include <cstdint>

namespace screen {

// Start address (n div 16) * 80 at once, then at the retrace the preset row scan n mod 16.
void SetScrollLine(uint16_t scan_line);
void SetDisplayStart(uint16_t address);
void SetRowScan(uint8_t row_scan);
// An empty count-down loop of 250 turns: long enough that the next step waits for the next
// retrace instead of landing in the one just begun.
void ShortPause();
// The page drops into view from above: scan line 415 up to 0, one step per retrace (416).
void ScrollIn();
// The page moves up out of view: scan line 0 to 415, one step per retrace (416).
void ScrollOut();

}  // namespace screen
